#include "ui/information.h"

#include <string>

#include "ui/dialogs.h"

namespace jj {

namespace {

constexpr const char* kTitles[9] = {"玩家昵称", "性    别", "所 在 地", "积    分", "信 用 度",
                                    "登录次数", "掉线次数", "胜场次数", "败场次数"};

// Card geometry in pixels: a title column and a value column, one row per line.
constexpr double kWidth = 220;
constexpr double kHeight = 230;
constexpr double kTop = 16;
constexpr double kRowHeight = 22;
constexpr double kLineHeight = 18;
constexpr double kTitleLeft = 14;
constexpr double kTitleWidth = 72;
constexpr double kValueLeft = 94;
constexpr double kValueWidth = kWidth - kValueLeft - 12;
constexpr double kFontSize = 10;
constexpr std::uint32_t kTitleColor = 0x7A5A2A;

Control& AddLine(Form& form, const char* name, int index, double left, double top, double width, std::uint32_t color) {
  Control& c = form.Add(ControlKind::kLabel, name, index);
  c.Move(left, top, width, kLineHeight);
  c.SetForeColor(color);
  c.SetFontSize(kFontSize);
  return c;
}

}  // namespace

void CreateInformationForm(InformationForm& information) {
  Form& form = information.form;
  SetUpDialog(form, "玩家信息", kWidth, kHeight);
  // A card that follows the pointer has no title bar to get in its way.
  form.SetBorderless(true);
  for (int i = 0; i < 9; ++i) {
    const double top = kTop + kRowHeight * i;
    information.Title[i] = &AddLine(form, "Title", i, kTitleLeft, top, kTitleWidth, kTitleColor);
    information.Title[i]->SetCaption(kTitles[i]);
    information.Inf[i] = &AddLine(form, "Inf", i, kValueLeft, top, kValueWidth, kDialogText);
  }
}

}  // namespace jj
