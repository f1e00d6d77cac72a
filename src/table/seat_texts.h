// What a seat shows as text or number: the coin captions, the portrait's number, the wealth mark.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "table/table_state.h"

namespace jj {

// "m1".."m10" → 0..9, "w1".."w10" → 10..19; any other code gets the first portrait of its kind.
int PortraitNumber(std::string_view code);
// The smallest per-seat wealth multiplier above 0, or 0 when no seat has one.
std::int32_t LowestWealthMultiplier(const TableState& table);
// A coin amount as the Cash labels show it: plain decimal digits and "金币".
std::string CoinCaption(double coins);
// Plain decimal digits; whole values carry no decimals and no exponent.
std::string Decimal(double v);

}  // namespace jj
