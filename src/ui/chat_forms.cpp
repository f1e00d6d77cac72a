#include "ui/chat_forms.h"

#include "ui/dialogs.h"

namespace jj {

namespace {

using enum ControlKind;
using T = TalkForm;
using Q = QuickPhraseForm;

constexpr Look kList{.color = kDialogText, .backColor = kListBack};
constexpr Look kPhraseList{.color = kDialogText, .backColor = kListBack, .cursor = Cursor::kHand};
constexpr Look kClose{
    .caption = "关闭", .color = kDialogText, .backColor = 0xE8D9A8, .align = Align::kCenter, .cursor = Cursor::kHand};

// Wide enough for a wrapped history line of 44 columns at the list's font.
// clang-format off
constexpr ControlRow<T> kTalk[] = {
    {"Text1", kSingle, kListBox, kOnForm, At(6, 6, 308, 222), kNoPicture, kShown, kList, Into<&T::Text1>},
    {"Label1", kSingle, kLabel, kOnForm, At(264, 236, 50, 20), kNoPicture, kShown, kClose, Into<&T::Label1>},
};
// clang-format on

// Only one list is shown at a time, so both take the same place.
// clang-format off
constexpr ControlRow<Q> kQuickPhrases[] = {
    {"List", Element(0), kListBox, kOnForm, At(6, 6, 228, 214), kNoPicture, kShown, kPhraseList, Into<&Q::List>},
    {"List", Element(1), kListBox, kOnForm, At(6, 6, 228, 214), kNoPicture, kHidden, kPhraseList, Into<&Q::List>},
    {"Label1", kSingle, kLabel, kOnForm, At(184, 226, 50, 20), kNoPicture, kShown, kClose, Into<&Q::Label1>},
};
// clang-format on

}  // namespace

FormTable<TalkForm> TalkForm::Table() { return kTalk; }
FormTable<QuickPhraseForm> QuickPhraseForm::Table() { return kQuickPhrases; }

void CreateChatForms(TalkForm& talk, QuickPhraseForm& phrases) {
  CreateDialog(talk, "聊天记录", 320, 262);
  CreateDialog(phrases, "快捷语", 240, 252);
}

}  // namespace jj
