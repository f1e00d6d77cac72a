/*
 * Copies what messages say about a person into the table's records, converting the unsigned wire
 * values on the way. Counts pass through Count32, which throws rather than wrap to a negative
 * number, while amounts become doubles.
 */
#include "table/player_records.h"

#include <algorithm>
#include <stdexcept>

#include "protocol/messages.h"

namespace jj {

namespace {

std::int32_t Count32(std::uint32_t value) {
  if (value >= 0x80000000u) throw std::overflow_error("32-bit field out of range");
  return static_cast<std::int32_t>(value);
}

double Amount64(std::uint64_t value) { return static_cast<double>(value); }

}  // namespace

void FillPlayerInfo(PlayerInfo& info, const msg::PlayerInfo& p) {
  info.nickname = p.nickname;
  info.portraitCode = p.portrait;
  // PortraitNumber reads this fallback as portrait 0.
  if (info.portraitCode.empty()) info.portraitCode = "m1";
  info.sex = p.sex;
  info.location = p.location;
  info.points = Amount64(p.points);
  info.credit = Amount64(p.credit);
  info.coins = Amount64(p.coins);
  info.level = p.level;
  info.logins = Count32(p.logins);
  info.drops = Count32(p.drops);
  info.wins = Count32(p.wins);
  info.losses = Count32(p.losses);
  info.account = p.account;
  info.tag = p.tag;
  info.voiceSet = p.voiceSet;
  info.voiceNo = p.voiceNo;
}

std::int32_t WealthOf(const msg::PlayerInfo& p) { return Count32(p.wealth); }

int CoinClass(double coins) {
  if (coins >= 60000) return 2;
  if (coins >= 20000) return 1;
  return 0;
}

void RecordWealth(TableState& t, int seat, std::int32_t wealth) {
  t.WealthMultiplier = wealth;
  // A multiplier of 0 reaches only the table's value; the seat keeps the nonzero one it had.
  if (wealth != 0) t.SeatWealthMultipliers[seat] = wealth;
}

double TakeCoinChange(PlayerInfo& info, const msg::CoinChange& p) {
  double change = Amount64(p.amount);
  if (p.negative()) change = -change;
  // With 500 coins, a loss of 800 gives -300, which is stored as 0.
  info.coins = std::max(info.coins + change, 0.0);
  return info.coins;
}

int TakeVoiceSlot(std::array<bool, 4>& taken, int drawn) {
  // A draw outside 0..3 counts as 0. With slots 0 and 1 taken, a draw of 1 gives 2; with all four
  // taken, the drawn slot is shared.
  int k = drawn >= 0 && drawn <= 3 ? drawn : 0;
  if (taken[k]) {
    auto free = std::find(taken.begin(), taken.end(), false);
    if (free != taken.end()) k = static_cast<int>(free - taken.begin());
  }
  taken[k] = true;
  return k;
}

}  // namespace jj
