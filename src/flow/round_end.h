// Round end and the next game: the ready countdown, the continue button, the seat shuffle.
#pragma once

#include "protocol/messages.h"

namespace jj {

class Client;

// Command 9: one of the round's four records; the fourth brings the results.
void OnRoundEnd(Client& client, const msg::RoundEnd& record);
void ReadyCountdownStep(Client& client);  // once a second between games
void ContinuePressed(Client& client);     // the continue button
void SendReady(Client& client);           // the ready action for the next game
// Arms the ready countdown from seconds (1 in hidden automatic play), shown in black.
void StartReadyCountdown(Client& client, int seconds);

void StartSeatShuffle(Client& client);
void StopSeatShuffle(Client& client);
void TimerShuffle_Timer(Client& client);

}  // namespace jj
