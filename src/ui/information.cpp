#include "ui/information.h"

#include <string>

#include "ui/dialogs.h"

namespace jj {

namespace {

using I = InformationForm;

constexpr const char* kTitles[9] = {"玩家昵称", "性    别", "所 在 地", "积    分", "信 用 度",
                                    "登录次数", "掉线次数", "胜场次数", "败场次数"};

// Card geometry in pixels: a title column and a value column, one row per line.
constexpr double kWidth = 250;
constexpr double kHeight = 250;
constexpr double kTop = 14;
constexpr double kRowHeight = 25;
constexpr double kLineHeight = 22;
constexpr double kTitleLeft = 12;
constexpr double kTitleWidth = 84;
constexpr double kValueLeft = 100;
constexpr double kValueWidth = kWidth - kValueLeft - 8;
constexpr double kFontSize = 12;
constexpr std::uint32_t kTitleColor = 0x7A5A2A;

// One line per field: its title, then its value.
// clang-format off
constexpr ControlRow<I> kInformation[] = {
    {"Title", Array(9), ControlKind::kLabel, kOnForm,
     Stepped(kTitleLeft, kTop, kTitleWidth, kLineHeight, 0, kRowHeight), kNoPicture, kShown,
     {.captions = kTitles, .color = kTitleColor, .fontSize = kFontSize}, Into<&I::Title>, kInterleaved},
    {"Inf", Array(9), ControlKind::kLabel, kOnForm,
     Stepped(kValueLeft, kTop, kValueWidth, kLineHeight, 0, kRowHeight), kNoPicture, kShown,
     {.color = kDialogText, .fontSize = kFontSize}, Into<&I::Inf>, kInterleaved},
};
// clang-format on

}  // namespace

FormTable<InformationForm> InformationForm::Table() { return kInformation; }

void CreateInformationForm(InformationForm& information) {
  CreateDialog(information, "玩家信息", kWidth, kHeight);
  // A card that follows the pointer has no title bar to get in its way.
  information.form.SetBorderless(true);
  information.form.SetPassive(true);
}

}  // namespace jj
