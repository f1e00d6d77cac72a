#include "ui/information.h"

namespace jj {

void CreateInformationForm(InformationForm& information) {
  information.form.SetCaption("玩家信息");
  information.form.Resize(220, 230);
  information.form.SetOpacity(200);
}

}  // namespace jj
