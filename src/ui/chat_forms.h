// The chat windows: the history `Talk` and the quick phrases `huifu`.
#pragma once

#include <array>

#include "platform/forms.h"

namespace jj {

struct TalkForm {
  explicit TalkForm(Desktop& d) : form(d, "Talk") {}
  Form form;
  Control* Text1 = nullptr;  // the history list
};

struct QuickPhraseForm {
  explicit QuickPhraseForm(Desktop& d) : form(d, "huifu") {}
  Form form;
  std::array<Control*, 2> List{};  // the two phrase lists
};

// Creates the windows' controls (once, with the other forms).
void CreateChatForms(TalkForm& talk, QuickPhraseForm& phrases);

}  // namespace jj
