/*
 * A double click on a row of the history loads the board saved for that round and shows it.
 */
#include "flow/results_events.h"

#include "flow/client.h"
#include "ui/results_forms.h"
#include "ui/round_boards.h"

namespace jj {

namespace {

void LookBack(Client& client, const Control& clicked) {
  const int line = clicked.listIndex();
  if (line < 0) return;
  // Rows count from 0 and rounds from 1, so row 0 loads round 1; a negative index leaves the board
  // alone.
  LoadRoundBoard(client, line + 1);
  ShowScoreBoard(client);
}

}  // namespace

void Hero_Num_DblClick(Client& client) { LookBack(client, *client.Hero.Num); }

void Hero_Grade_DblClick(Client& client, int index) { LookBack(client, *client.Hero.Grade.at(index)); }

}  // namespace jj
