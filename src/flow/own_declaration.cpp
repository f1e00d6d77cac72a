/*
 * Takes a declaration prompt from its arrival to the answer sent back. A prompt for the own seat
 * starts the bid clock, shows the buttons and restarts TimerPromptKeys; until that timer fires,
 * PromptKeysLive is false and the keyboard's Press ignores these buttons, while mouse clicks still
 * count.
 */
#include "flow/own_declaration.h"

#include <vector>

#include "cards/prompts.h"
#include "flow/client.h"
#include "flow/clocks.h"
#include "protocol/wire.h"
#include "session/rings.h"
#include "ui/declaration_view.h"
#include "ui/spoken.h"

namespace jj {

void OnDeclarePrompt(Client& client, const msg::DeclarePrompt& p) {
  auto& c = client.cards;
  if (!LocalSeatActs(client.table) || (p.seat & kSeatMaskBits) != client.table.Players[0].seatMask) return;
  StartBidClock(client);
  const int shown = TakePrompt(c, p.mask);
  ShowBidButtons(client, shown);
  client.TimerPromptKeys.Stop();
  client.TimerPromptKeys.Start();
  Say(client, [&] {
    std::vector<int> bits;
    for (int i = 0; i < shown; ++i) bits.push_back(1 << c.ButtonCodes[static_cast<std::size_t>(i)]);
    return PromptText(bits);
  });
}

void PressBidButton(Client& client, int index) {
  auto& c = client.cards;
  if (!client.session.SessionActive || index < 0 || index >= static_cast<int>(c.ButtonCodes.size())) return;
  const int code = c.ButtonCodes[index];
  if (code >= 0 && code <= 9) {
    HideBidButtons(client);
    // The answer is a single bit: code 3 goes out as 1 << 3 = 8. A code outside 0 to 9 sends
    // nothing and leaves the buttons up, but the clock below stops either way.
    const msg::DeclareChoice choice{client.table.Players[0].seatMask, static_cast<std::uint16_t>(1u << code)};
    SendPacket(client.session, choice.Encode());
  }
  StopBidClock(client);
}

void btnJiaofen_Click(Client& client, int index) { PressBidButton(client, index); }

void TimerPromptKeys_Timer(Client& client) {
  client.TimerPromptKeys.Stop();
  ShowDeclarationKeys(client);
}

bool PromptKeysLive(const Client& client) { return !client.TimerPromptKeys.enabled(); }

void btnJiaofen_MouseMove(Client& client, int index) { HoverBidButton(client, index); }

}  // namespace jj
