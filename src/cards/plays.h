// The others' plays and passes, the turn hand-over, and the last-round view.
#pragma once

namespace jj {

class Client;

void ShowLastRound(Client& client);
void Timerformer_Timer(Client& client);

}  // namespace jj
