// The declaration prompt and its buttons.
#pragma once

#include "protocol/messages.h"

namespace jj {

class Client;

// How long after a prompt came a key acts on none of its buttons: a key pressed then was meant for
// the prompt before it, or for the play.
inline constexpr int kPromptKeysSettleMs = 500;

// A declaration button pressed: by a click, or by the bidding clock when it runs out.
void PressBidButton(Client& client, int index);
// Command 2: the own seat must choose among the prompt's bits.
void OnDeclarePrompt(Client& client, const msg::DeclarePrompt& prompt);
void btnJiaofen_Click(Client& client, int index);
void btnJiaofen_MouseMove(Client& client, int index);
// The prompt's keys act from now on.
void TimerPromptKeys_Timer(Client& client);
// Whether a key may press a declaration button now.
bool PromptKeysLive(const Client& client);

}  // namespace jj
