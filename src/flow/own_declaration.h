// The declaration prompt and its buttons.
#pragma once

#include "protocol/messages.h"

namespace jj {

class Client;

// A declaration button pressed: by a click, or by the bidding clock when it runs out.
void PressBidButton(Client& client, int index);
// Command 2: the own seat must choose among the prompt's bits.
void OnDeclarePrompt(Client& client, const msg::DeclarePrompt& prompt);
void btnJiaofen_Click(Client& client, int index);
void btnJiaofen_MouseMove(Client& client, int index);

}  // namespace jj
