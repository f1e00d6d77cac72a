// The turn clocks: the play countdown and the bidding countdown.
#pragma once

namespace jj {

class Client;

void PlayCountdownStep(Client& client);  // once a second while the play clock runs
void BidCountdownStep(Client& client);   // once a second while the bidding clock runs

}  // namespace jj
