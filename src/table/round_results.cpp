/*
 * Works out a finished round from the table's records. EvaluateSides only reads them, but
 * RecordSeatResult adds to running totals, so it must run once per seat and round.
 */
#include "table/round_results.h"

#include <algorithm>
#include <string>

#include "protocol/messages.h"
#include "table/seats.h"

namespace jj {

SideLine EvaluateSides(const TableState& t) {
  const auto [a, b] = t.KeyFiveHolders;
  SideLine line;
  if (t.LoneDeclared || !IsSeat(a) || !IsSeat(b) || a == b) return line;
  std::array<bool, 4> keySide{};
  keySide[a] = keySide[b] = true;
  for (const bool key : {true, false}) {
    int places = 0;
    for (int s = 0; s < 4; ++s) {
      if (keySide[s] == key) places += t.Players[s].finishPlace;
    }
    // With places 1 to 4, a pair adds up to 3 only as first and second, and to 4 only as first and
    // third.
    const char* text = places == 3 ? "全捕 ×4" : places == 4 ? "半捕 ×2" : nullptr;
    if (!text) continue;
    for (int s = 0; s < 4; ++s) line.members[s] = keySide[s] == key;
    line.text = text;
    return line;
  }
  return line;
}

SeatResult RecordSeatResult(TableState& t, const msg::RoundEnd& p, int s) {
  SeatResult r;
  r.won = p.sign == wire::round_end::kWon;
  r.total = static_cast<double>(p.total);
  r.result = static_cast<double>(p.result);
  PlayerInfo& info = t.PlayerInfos[s];
  if (r.won) {
    // A result of 500 with a box prize of 200 gives 700, which goes into both the session total
    // and the coins.
    r.finalScore = r.result + t.BoxPrizes[s];
    t.SessionTotals[s] += r.finalScore;
    ++info.wins;
    info.coins += r.finalScore;
  } else {
    t.SessionTotals[s] -= r.result;
    if (p.sign == wire::round_end::kLost) {
      ++info.losses;
      info.coins -= r.result;
    }
  }
  // Only the coins stop at 0; the session total may go negative.
  info.coins = std::max(info.coins, 0.0);
  return r;
}

std::string LevelName(int level) {
  static constexpr const char* kDigits[10] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
  if (level < 1 || level > 99) return {};
  const int tens = level / 10, ones = level % 10;
  std::string numeral;
  // The tens digit is written from 20 on: 10 gives "十", 15 "十五" and 21 "二十一".
  if (tens > 1) numeral += kDigits[tens];
  if (tens > 0) numeral += "十";
  numeral += kDigits[ones];
  return "第" + numeral + "级";
}

}  // namespace jj
