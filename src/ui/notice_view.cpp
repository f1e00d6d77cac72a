/*
 * Fills and shows the table's dialogs, setting a dialog's text before it appears and placing it
 * over the main window.
 */
#include "ui/notice_view.h"

#include <string>

#include "ui/dialogs.h"
#include "ui/table_face.h"

namespace jj {

void ShowNotice(TableFace& face, std::string_view text) {
  SetNoticeText(face, text);
  ShowNoticeOverTable(face);
}

// Changes label and accessible description together, so a screen reader gets the same text as the
// eye.
void SetNoticeText(TableFace& face, std::string_view text) {
  face.frmOtherExit.Label1->SetCaption(text);
  face.frmOtherExit.form.SetAccessDescription(text);
}

void ShowNoticeOverTable(TableFace& face) { ShowOverTable(face.frmOtherExit.form, face.MainForm.form); }

void ShowRuleNotice(TableFace& face) { ShowOverTable(face.ChuPai.form, face.MainForm.form); }

void ShowLeaveQuestion(TableFace& face, bool warnOfPenalty) {
  Form& dialog = face.frmExit.form;
  dialog.CenterOver(face.MainForm.form);
  // Set on every call, because the reused dialog would otherwise keep the previous question's
  // state.
  face.frmExit.Label2->SetVisible(warnOfPenalty);
  // Read whole as it opens: the question and, in a running game, its warning.
  std::string text = face.frmExit.Label1->caption();
  // Joined without a separator, and only when the warning is visible.
  if (warnOfPenalty) text += face.frmExit.Label2->caption();
  dialog.SetAccessDescription(text);
  dialog.Show();
}

void ShowReconnectCountdown(TableFace& face, int seconds) {
  face.frmReconnect.lbTime->SetCaption(std::to_string(seconds) + " 秒后自动重连");
}

void MinimizeTable(TableFace& face) { face.MainForm.form.SetWindowState(WindowState::kMinimized); }

}  // namespace jj
