/*
 * Maps connections to seats by scanning a fixed array, where connection id 0 marks a free seat.
 * Attach does not look for the same connection or account at another seat, and lookups return the
 * lowest match.
 */
#include "table.h"

namespace jj::server {

void Table::Attach(int seat, std::uint64_t connection, const std::string& account) {
  if (seat < 0 || seat >= kSeatCount) return;
  auto& s = seats_[static_cast<std::size_t>(seat)];
  s.connection = connection;
  s.account = account;
}

std::optional<int> Table::Leave(std::uint64_t connection) {
  const auto seat = SeatOf(connection);
  if (seat) seats_[static_cast<std::size_t>(*seat)] = Seat{};
  return seat;
}

void Table::Clear(int seat) {
  if (seat >= 0 && seat < kSeatCount) seats_[static_cast<std::size_t>(seat)] = Seat{};
}

std::optional<int> Table::SeatOf(std::uint64_t connection) const {
  for (int i = 0; i < kSeatCount; ++i) {
    // An id of 0 matches nothing; without this test it would find the first free seat, and Leave
    // would report it as left.
    if (connection != 0 && seats_[static_cast<std::size_t>(i)].connection == connection) return i;
  }
  return std::nullopt;
}

std::optional<int> Table::SeatOfAccount(const std::string& account) const {
  for (int i = 0; i < kSeatCount; ++i) {
    const auto& s = seats_[static_cast<std::size_t>(i)];
    if (!s.empty() && s.account == account) return i;
  }
  return std::nullopt;
}

int Table::occupied() const {
  int n = 0;
  for (const auto& s : seats_) n += s.empty() ? 0 : 1;
  return n;
}

std::uint8_t Table::mask() const {
  std::uint8_t m = 0;
  for (int i = 0; i < kSeatCount; ++i) {
    // Seats 0 and 2 attached give 1 | 4 = 5.
    if (!seats_[static_cast<std::size_t>(i)].empty()) m |= SeatMask(i);
  }
  return m;
}

}  // namespace jj::server
