// The declaration prompt and its buttons.
#pragma once

namespace jj {

class Client;

// A click on a declaration button (also the bidding clock's default when it runs out).
void PressBidButton(Client& client, int index);
void HideBidButtons(Client& client);
void btnJiaofen_MouseMove(Client& client, int index);
// The canvas puts the hovered button's normal picture back.
void RestoreBidHover(Client& client);

}  // namespace jj
