// Everything the client knows of the game: the seats and their players, the hands and the plays,
// the turn and its clocks. The rules read and write these; the table's face only draws them.
#pragma once

#include "cards/cards_state.h"
#include "table/seating_state.h"
#include "table/table_state.h"

namespace jj {

struct GameRecords {
  TableState table;
  SeatingState seating;
  CardsState cards;
};

}  // namespace jj
