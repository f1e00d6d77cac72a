// The information card shown when the pointer rests on a player's portrait.
#pragma once

#include <array>

#include "platform/forms.h"
#include "ui/form_table.h"

namespace jj {

struct TableFace;

struct InformationForm {
  explicit InformationForm(Desktop& d) : form(d, "Information") {}
  static FormTable<InformationForm> Table();
  Form form;
  std::array<Control*, 9> Inf{};    // the values: nickname, sex, location, points, credit, logins, drops, wins, losses
  std::array<Control*, 9> Title{};  // their fixed titles
};

// Creates the card's controls (once, with the other forms).
void CreateInformationForm(InformationForm& information);

}  // namespace jj
