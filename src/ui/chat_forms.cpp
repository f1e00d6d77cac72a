#include "ui/chat_forms.h"

#include "ui/dialogs.h"

namespace jj {

namespace {

void AddCloseLabel(Form& form, double left, double top) {
  Control& close = form.Add(ControlKind::kLabel, "Label1");
  close.SetCaption("关闭");
  close.SetForeColor(kDialogText);
  close.SetBackColor(0xE8D9A8);
  close.SetAlignment(Align::kCenter);
  close.SetCursor(Cursor::kHand);
  close.Move(left, top, 50, 20);
}

void StyleList(Control& list) {
  list.SetBackColor(kListBack);
  list.SetForeColor(kDialogText);
  list.SetFontSize(9);
}

}  // namespace

void CreateChatForms(TalkForm& talk, QuickPhraseForm& phrases) {
  // Wide enough for a wrapped history line of 44 columns at the list's font.
  SetUpDialog(talk.form, "聊天记录", 320, 262);
  talk.Text1 = &talk.form.Add(ControlKind::kListBox, "Text1");
  talk.Text1->Move(6, 6, 308, 222);
  StyleList(*talk.Text1);
  AddCloseLabel(talk.form, 264, 236);

  // Only one list is shown at a time, so both take the same place.
  SetUpDialog(phrases.form, "快捷语", 240, 252);
  for (int i = 0; i < 2; ++i) {
    phrases.List[i] = &phrases.form.Add(ControlKind::kListBox, "List", i);
    phrases.List[i]->Move(6, 6, 228, 214);
    phrases.List[i]->SetCursor(Cursor::kHand);
    StyleList(*phrases.List[i]);
  }
  phrases.List[1]->SetVisible(false);
  AddCloseLabel(phrases.form, 184, 226);
}

}  // namespace jj
