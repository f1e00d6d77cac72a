// Round end and the next game.
#pragma once

namespace jj {

class Client;

void ReadyCountdownStep(Client& client);  // once a second between games

}  // namespace jj
