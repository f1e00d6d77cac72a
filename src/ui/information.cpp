#include "ui/information.h"

#include <string>

#include "ui/dialogs.h"

namespace jj {

namespace {

using I = InformationForm;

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
}

}  // namespace jj
