// The four seats of the table, numbered 0..3 and named on the wire by masks 1, 2, 4, 8, and which
// connection is attached to each. Who sits where is the room's decision; this only maps
// connections to seats for the network side.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "protocol/wire.h"

namespace jj::server {

inline constexpr int kSeatCount = 4;

constexpr std::uint8_t SeatMask(int seat) { return static_cast<std::uint8_t>(1u << seat); }

// The seat of a one-bit mask in the low nibble, or -1 for anything else.
constexpr int SeatOfMask(std::uint8_t byte) {
  switch (byte & kSeatMaskBits) {
    case 1:
      return 0;
    case 2:
      return 1;
    case 4:
      return 2;
    case 8:
      return 3;
    default:
      return -1;
  }
}

// Play goes counter-clockwise on the client's screen: after mask 1 comes 8, then 4, then 2.
constexpr int NextSeat(int seat) { return (seat + kSeatCount - 1) % kSeatCount; }

struct Seat {
  std::uint64_t connection = 0;  // 0: nobody attached
  std::string account;
  bool empty() const { return connection == 0; }
};

class Table {
 public:
  // Attaches the connection to the seat, replacing whatever was attached there.
  void Attach(int seat, std::uint64_t connection, const std::string& account);

  // Detaches the connection from its seat, if it has one; returns that seat.
  std::optional<int> Leave(std::uint64_t connection);
  void Clear(int seat);

  std::optional<int> SeatOf(std::uint64_t connection) const;
  std::optional<int> SeatOfAccount(const std::string& account) const;
  const Seat& seat(int index) const { return seats_.at(static_cast<std::size_t>(index)); }
  // Seats with a connection attached.
  int occupied() const;
  std::uint8_t mask() const;

 private:
  std::array<Seat, kSeatCount> seats_{};
};

}  // namespace jj::server
