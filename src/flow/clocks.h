// The turn clocks: the bidding clock and the play clock, and what happens when one runs out.
#pragma once

#include <cstdint>

#include "ui/clock_view.h"

namespace jj {

class Client;

void StartBidClock(Client& client);
// Stops the bidding clock and hides its face.
void StopBidClock(Client& client);
// Starts counting from the seconds byte (20 when it is below 2, 1 in hidden automatic play).
void RunPlayClock(Client& client, int seconds);
void StartPlayClock(Client& client, int seat, int seconds);
void StopPlayClock(Client& client);

void PlayCountdownStep(Client& client);  // once a second while the play clock runs
void BidCountdownStep(Client& client);   // once a second while the bidding clock runs

}  // namespace jj
