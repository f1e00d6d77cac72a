// The declaration prompt and its buttons.
#pragma once

namespace jj {

class Client;

// A click on a declaration button (also the bidding clock's default when it runs out).
void PressBidButton(Client& client, int index);

}  // namespace jj
