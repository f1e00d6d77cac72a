// Round end and the next game: the ready countdown, the continue button, the seat shuffle.
#pragma once

namespace jj {

class Client;

void ReadyCountdownStep(Client& client);  // once a second between games
void ContinuePressed(Client& client);     // the continue button
void SendReady(Client& client);           // the ready action for the next game
// Arms the ready countdown from seconds (1 in hidden automatic play), shown in black.
void StartReadyCountdown(Client& client, int seconds);

void StartSeatShuffle(Client& client);
void StopSeatShuffle(Client& client);
void TimerShuffle_Timer(Client& client);

}  // namespace jj
