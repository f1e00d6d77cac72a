#include "table/seat_texts.h"

#include <charconv>

#include "platform/codepage.h"

namespace jj {

std::string Decimal(double v) {
  char buffer[400];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

std::string CoinCaption(double coins) { return Decimal(coins) + "金币"; }

int PortraitNumber(std::string_view code) {
  const auto chars = codepage::Chars(code);
  // The text of one character read as a number: its digit, or 0.
  auto digit = [&](std::size_t i) {
    const std::string_view c = chars[i].utf8;
    return c.size() == 1 && c[0] >= '0' && c[0] <= '9' ? c[0] - '0' : 0;
  };
  int n = 0;
  if (chars.size() == 2) {
    n = digit(1) - 1;
  } else if (chars.size() == 3) {
    n = 10 * digit(1) + digit(2) - 1;
  }
  // A number outside 1..10 ("m0", "m11") falls back to the kind's first portrait.
  if (n > 9 || n < 0) n = 0;
  if (!chars.empty() && chars[0].utf8 == "w") n += 10;
  return n;
}

std::int32_t LowestWealthMultiplier(const TableState& table) {
  std::int32_t lowest = 0;
  for (std::int32_t w : table.SeatWealthMultipliers) {
    if (w > 0 && (lowest == 0 || w < lowest)) lowest = w;
  }
  return lowest;
}

}  // namespace jj
