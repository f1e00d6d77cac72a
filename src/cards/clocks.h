// The turn clocks: the bidding clock and the play clock, and what happens when one runs out.
#pragma once

#include <cstdint>

namespace jj {

class Client;

inline constexpr std::uint32_t kGreen = 0x00FF00;
inline constexpr std::uint32_t kRed = 0xFF0000;

// The clock's face: the seconds left (red below 6), shown above the table, or hidden.
void ShowClockNumber(Client& client, int value);
void ShowClock(Client& client);
void HideClock(Client& client);

void StartBidClock(Client& client);
// Stops the bidding clock and hides its face.
void StopBidClock(Client& client);
// Places the clock at the seat that must act; for the own seat the turn opens.
void PlacePlayClock(Client& client, int seat);
// Starts counting from the seconds byte (20 when it is below 2, 1 in hidden automatic play).
void RunPlayClock(Client& client, int seconds);
void StartPlayClock(Client& client, int seat, int seconds);
void StopPlayClock(Client& client);

void PlayCountdownStep(Client& client);  // once a second while the play clock runs
void BidCountdownStep(Client& client);   // once a second while the bidding clock runs

}  // namespace jj
