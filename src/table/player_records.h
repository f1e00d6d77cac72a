// What the table keeps of a person from the messages about them: the information that seats
// them, their coins, their wealth mark and their voice.
#pragma once

#include <array>
#include <cstdint>

#include "table/table_state.h"

namespace jj {

namespace msg {
struct PlayerInfo;
struct CoinChange;
}  // namespace msg

// The information of a person from their message. A 32-bit count with its top bit set overflows
// the signed arithmetic it feeds: std::overflow_error, with the fields before it taken.
void FillPlayerInfo(PlayerInfo& info, const msg::PlayerInfo& message);
// The message's wealth multiplier as the table counts it, checked as the counts are.
std::int32_t WealthOf(const msg::PlayerInfo& message);
// Which ready picture a seat shows: 0 below 20000 coins, 1 below 60000, else 2.
int CoinClass(double coins);
// The table's wealth multiplier from a person's message, and the seat's own when there is one.
void RecordWealth(TableState& table, int seat, std::int32_t wealth);
// A coin change added to the coins, never below 0; the coins after it.
double TakeCoinChange(PlayerInfo& info, const msg::CoinChange& change);
// A free slot for a new voice: the drawn one, or else the lowest free one.
int TakeVoiceSlot(std::array<bool, 4>& taken, int drawn);

}  // namespace jj
