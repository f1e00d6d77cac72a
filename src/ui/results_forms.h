// The two windows of the results: the score board `Score` of the last round and the table
// history `Hero` with one column per seat and one line per round.
#pragma once

#include <array>

#include "platform/forms.h"
#include "ui/form_table.h"

namespace jj {

struct TableFace;

struct ScoreForm {
  explicit ScoreForm(Desktop& d) : form(d, "Score") {}
  static FormTable<ScoreForm> Table();
  Form form;
  // State(s): the detail lines of relative seat s; State(s + 4): its final-result line.
  std::array<Control*, 8> State{};
  std::array<Control*, 4> Tou{};
  std::array<Control*, 4> ID{};
  Control* Image1 = nullptr;  // close
};

struct HeroForm {
  explicit HeroForm(Desktop& d) : form(d, "Hero") {}
  static FormTable<HeroForm> Table();
  Form form;
  std::array<Control*, 4> Grade{};     // per seat, one line per round
  Control* Num = nullptr;              // the round numbers
  std::array<Control*, 4> sunScore{};  // per seat, the running total
  std::array<Control*, 4> Tou{};
  std::array<Control*, 4> ID{};
  Control* Image1 = nullptr;  // close
};

// Creates both windows' controls (once, with the other forms).
void CreateResultsForms(ScoreForm& score, HeroForm& hero);

// Both boards are dragged by a press anywhere and closed by Image1.
void Score_MouseDown(TableFace& client, const MouseEvent& e);
void Score_Image1_Click(TableFace& client);
void Hero_MouseDown(TableFace& client, const MouseEvent& e);
void Hero_Image1_Click(TableFace& client);
// A click on a history list chooses that line in every list; a double click brings back the board
// of that round.
void Hero_Num_Click(TableFace& client);
void Hero_Grade_Click(TableFace& client, int index);

// Shows the score board without blocking, centred over the table the first time.
void ShowScoreBoard(TableFace& client);
// Shows the table history (centred over the table the first time), every column at its last line.
void ShowTableHistory(TableFace& client);
// The toolbar's table-history button: shows the history when hidden, hides it when shown.
void ToggleTableHistory(TableFace& client);
// Empties a seat's name and portrait on both windows.
void ClearSeatOnResults(TableFace& client, int seat);
// Forgets every round of the table: the history's lines, its totals and the round count.
void ClearTableHistory(TableFace& client);

}  // namespace jj
