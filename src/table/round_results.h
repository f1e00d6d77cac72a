// What a round's end does to the records: the side that earned a side line, each seat's result
// taken into its totals, coins and counts of wins and losses. Seats are relative: 0 is the
// player's own.
#pragma once

#include <array>
#include <string>

#include "table/table_state.h"

namespace jj {

namespace msg {
struct RoundEnd;
}

// Which seats share the side line, and its text; none when no side earned one.
struct SideLine {
  std::array<bool, 4> members{};
  const char* text = nullptr;
};

// The side of the key fives, or the other, when its places add up to a full or half catch; none
// when a player went alone or the holders are not two seats.
SideLine EvaluateSides(const TableState& table);

// One seat's result as the records took it.
struct SeatResult {
  bool won = false;
  double total = 0;       // the round's total, before the box prize
  double result = 0;      // what the seat won or lost
  double finalScore = 0;  // a win with the box prize
};

// Takes a seat's round-end record into the session's totals, the player's coins (never below 0)
// and the counts of wins and losses.
SeatResult RecordSeatResult(TableState& table, const msg::RoundEnd& record, int seat);

// "第一级" .. "第四十级"; empty outside 1..99.
std::string LevelName(int level);

}  // namespace jj
