// The chat windows: the history `Talk` and the quick phrases `huifu`.
#pragma once

#include <array>

#include "platform/forms.h"
#include "ui/form_table.h"

namespace jj {

struct TalkForm {
  explicit TalkForm(Desktop& d) : form(d, "Talk") {}
  static FormTable<TalkForm> Table();
  Form form;
  Control* Text1 = nullptr;   // the history list
  Control* Label1 = nullptr;  // close
};

struct QuickPhraseForm {
  explicit QuickPhraseForm(Desktop& d) : form(d, "huifu") {}
  static FormTable<QuickPhraseForm> Table();
  Form form;
  std::array<Control*, 2> List{};  // the two phrase lists
  Control* Label1 = nullptr;       // close
};

// Creates the windows' controls (once, with the other forms).
void CreateChatForms(TalkForm& talk, QuickPhraseForm& phrases);

}  // namespace jj
