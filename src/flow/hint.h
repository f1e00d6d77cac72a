// The hint: proposes a play from the hand.
#pragma once

namespace jj {

class Client;

void ShowHint(Client& client);

}  // namespace jj
