#include "flow/clocks.h"

#include <string>

#include "cards/card.h"
#include "cards/rules.h"
#include "flow/client.h"
#include "flow/own_declaration.h"
#include "flow/play_action.h"
#include "flow/selection.h"
#include "session/pump.h"
#include "ui/card_view.h"
#include "ui/declaration_view.h"
#include "ui/sound.h"
#include "ui/spoken.h"
#include "ui/turn_view.h"

namespace jj {

namespace {

// Raises the card the clock plays when it leads: the eight of hearts when the first lead needs
// it, else the lowest card.
bool RaiseTimeoutLead(Client& client) {
  PlayerRecord& own = client.table.Players[0];
  int chosen = own.handCount - 1;
  if (client.cards.MustPlayHeartEight) {
    // Anywhere in the hand: a turn that cannot be played would otherwise be lost.
    chosen = -1;
    for (int k = own.handCount - 1; k >= 0; --k) {
      if (CardValue(own.hand[k].code) == 8 && CardSuitMask(own.hand[k].code) == suit::kHearts) {
        chosen = k;
        break;
      }
    }
  }
  if (chosen < 0) return false;
  Control* card = OwnCardControl(client, chosen);
  if (!card) return false;
  SetRaised(client, chosen, true, 0.2 * card->height());
  return true;
}

}  // namespace

void StartBidClock(Client& client) {
  auto& c = client.cards;
  DisarmTask(client.session, slot::kReadyCountdown);
  RestartTaskCount(client.session, slot::kReadyCountdown);
  c.BidClockOn = true;
  RestartTaskCount(client.session, slot::kBidClock);
  c.Countdown = client.table.HiddenAutoPlay ? 1 : 8;
  PlaceClock(client, 0);
  StartClockFace(client, c.Countdown);
}

void StopBidClock(Client& client) {
  client.cards.BidClockOn = false;
  HideClock(client);
}

void RunPlayClock(Client& client, int seconds) {
  auto& c = client.cards;
  // A bidding clock still running means the server ended the bidding without the player's answer;
  // the two clocks count one number, and a choice pressed now would come in the middle of the play.
  if (c.BidClockOn) {
    HideBidButtons(client);
    StopBidClock(client);
  }
  ArmTask(client.session, slot::kPlayCountdown);
  c.Countdown = client.table.HiddenAutoPlay ? 1 : (seconds < 2 ? 20 : seconds);
  StartClockFace(client, c.Countdown);
}

void StartPlayClock(Client& client, int seat, int seconds) {
  PlacePlayClock(client, seat);
  RunPlayClock(client, seconds);
}

void StopPlayClock(Client& client) {
  client.cards.Countdown = client.table.CountdownReload;
  DisarmTask(client.session, slot::kPlayCountdown);
  HideClock(client);
}

void PlayCountdownStep(Client& client) {
  auto& c = client.cards;
  if (c.Countdown >= 1) {
    --c.Countdown;
    ShowClockNumber(client, c.Countdown);
    if (c.Countdown < 6) PlayClockWarning(client);
    if (c.MyTurn && c.MayAct && c.Countdown >= 1 && c.Countdown <= 5) {
      Say(client, [&] { return std::to_string(c.Countdown); });
    }
    RestartTaskCount(client.session, slot::kPlayCountdown);
    return;
  }
  HideTurnButtons(client);
  if (c.TimeoutActs) {
    if (!c.HidByUser) {
      ++c.ConsecutiveTimeouts;
      if (client.table.AutoHideAfter > 0 && c.ConsecutiveTimeouts >= client.table.AutoHideAfter) {
        // As if the player pressed F1 on the canvas: the plug-in hears it too.
        int key = vk::kF1;
        Pic1_KeyDown(client, key);
      }
    }
    if (c.FreeLead && client.table.Players[0].handCount > 0) {
      LowerAllCards(client);
      if (RaiseTimeoutLead(client)) PlaySelected(client);
    } else if (!c.FreeLead) {
      SendPassPacket(client);
    }
  }
  c.MayAct = false;
  StopPlayClock(client);
  RestartTaskCount(client.session, slot::kPlayCountdown);
}

void BidCountdownStep(Client& client) {
  auto& c = client.cards;
  if (c.Countdown > 0) {
    --c.Countdown;
    ShowClockNumber(client, c.Countdown);
    if (c.Countdown >= 1 && c.Countdown <= 5) Say(client, [&] { return std::to_string(c.Countdown); });
    return;
  }
  HideBidButtons(client);
  PressBidButton(client, c.BidDefaultButton);
  StopBidClock(client);
}

}  // namespace jj
