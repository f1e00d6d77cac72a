// The declaration prompt and its buttons.
#pragma once

#include "protocol/messages.h"

namespace jj {

class Client;

// A click on a declaration button (also the bidding clock's default when it runs out).
void PressBidButton(Client& client, int index);
// Command 2: the own seat must choose among the prompt's bits.
void OnDeclarePrompt(Client& client, const msg::DeclarePrompt& prompt);
void HideBidButtons(Client& client);
void btnJiaofen_MouseMove(Client& client, int index);
// The canvas puts the hovered button's normal picture back.
void RestoreBidHover(Client& client);

}  // namespace jj
