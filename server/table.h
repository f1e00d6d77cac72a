// A table of four seats. Seats are numbered 0..3 and named on the wire by masks 1, 2, 4, 8.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace jj::server {

inline constexpr int kSeatCount = 4;

constexpr std::uint8_t SeatMask(int seat) { return static_cast<std::uint8_t>(1u << seat); }

struct Seat {
  std::uint64_t connection = 0;  // 0: empty
  std::string account;
  bool empty() const { return connection == 0; }
};

class Table {
 public:
  // Seats the connection at the first empty seat; empty when the table is full. A connection
  // already seated keeps its seat.
  std::optional<int> Join(std::uint64_t connection, const std::string& account);

  // Hands an account's seat to a new connection (a second login of the same account).
  std::optional<int> Replace(const std::string& account, std::uint64_t connection);

  // Empties the connection's seat, if it has one; returns that seat.
  std::optional<int> Leave(std::uint64_t connection);

  std::optional<int> SeatOf(std::uint64_t connection) const;
  std::optional<int> SeatOfAccount(const std::string& account) const;
  const Seat& seat(int index) const { return seats_.at(static_cast<std::size_t>(index)); }
  int occupied() const;
  // Mask of the occupied seats.
  std::uint8_t mask() const;

 private:
  std::array<Seat, kSeatCount> seats_{};
};

}  // namespace jj::server
