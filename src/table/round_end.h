// Round end and the next game.
#pragma once

namespace jj {

class Client;

void ReadyCountdownStep(Client& client);  // once a second between games
void ContinuePressed(Client& client);     // the continue button
void SendReady(Client& client);           // the ready action for the next game

}  // namespace jj
