// The turn clock's face: its place at a seat, and the seconds it shows.
#pragma once

#include <cstdint>

namespace jj {

struct TableFace;

inline constexpr std::uint32_t kGreen = 0x00FF00;
inline constexpr std::uint32_t kRed = 0xFF0000;

// The clock's face: the seconds left (red below 6), shown above the table, or hidden.
void ShowClockNumber(TableFace& client, int value);
void ShowClock(TableFace& client);
// A clock that starts: its first number in green whatever it is, shown.
void StartClockFace(TableFace& client, int value);
void HideClock(TableFace& client);

// Moves the clock to a seat.
void PlaceClock(TableFace& client, int seat);
// Places the clock at the seat that must act; for the own seat the turn opens.
void PlacePlayClock(TableFace& client, int seat);

}  // namespace jj
