// Seats: the server names one by a one-bit mask; the table shows it relative to the own seat.
#pragma once

#include <cstdint>

namespace jj {

struct GameRecords;

// A seat index, relative or in server order.
constexpr bool IsSeat(int seat) { return seat >= 0 && seat <= 3; }

// How often the mask halves while above 1: 1 → 0, 2 → 1, 4 → 2, 8 → 3; 0 → 0.
int MaskToIndex(std::uint32_t mask);
// 0 own seat (bottom), 1 left, 2 opposite, 3 right.
int RelativeSeat(const GameRecords& records, std::uint8_t seatByte);
// For per-seat arrays in server seat order.
int SeatOfIndex(const GameRecords& records, int serverSeat);

}  // namespace jj
