/*
 * Gives dialog windows their shared look, and separately centres a notice over the table and makes
 * it topmost before showing it.
 */
#include "ui/dialogs.h"

#include "platform/forms.h"

namespace jj {

void SetUpDialog(Form& form, std::string_view caption, double width, double height) {
  form.SetCaption(caption);
  form.Resize(width, height);
  form.SetOpacity(200);
  form.SetBackColor(kDialogBack);
}

void ShowOverTable(Form& dialog, const Form& table) {
  dialog.CenterOver(table);
  dialog.SetTopmost(true);
  dialog.Show();
}

}  // namespace jj
