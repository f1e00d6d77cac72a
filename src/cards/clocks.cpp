/*
 * Drives the bidding clock and the play clock, which share one Countdown field and one pair of
 * controls. Starting either one places the face, loads Countdown and shows it. The step functions
 * then take one off per call and, on the call that finds it at zero, act for the own seat where
 * needed and stop the clock. Bidding falls back on BidDefaultButton, play on a lead or a pass.
 */
#include "cards/clocks.h"

#include <string>

#include "cards/card.h"
#include "cards/declare.h"
#include "cards/rules.h"
#include "cards/selection.h"
#include "client.h"
#include "ui/sound.h"

namespace jj {

namespace {

void PlaceClock(Client& client, int seat) {
  auto& m = client.MainForm;
  const double sx = client.ui.ScaleX, sy = client.ui.ScaleY;
  Control& clock = *m.Time_Img;
  double left = 0, top = 0;
  switch (seat) {
    case 0: left = 800 * sx, top = 550 * sy; break;
    case 1: left = 0.2 * clock.width(), top = 210 * sy; break;
    case 2: left = 600, top = 100; break;
    case 3: left = 1024 * sx - 1.2 * clock.width(), top = 210 * sy; break;
    // Any other seat number leaves the clock where it stood.
    default: return;
  }
  clock.Move(left, top);
  m.Number->Move(left + 48 * sx, top + 5 * sy);
}

// Raises the card the clock plays when it leads: the eight of hearts when the first lead needs
// it, else the lowest card.
bool RaiseTimeoutLead(Client& client) {
  PlayerRecord& own = client.table.Players[0];
  // The hand is sorted highest first, so the last slot holds the lowest card; an empty hand gives
  // -1 and fails below.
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
  // A top above HandBaseY is what IsRaised tests, so moving the control is what selects the card.
  card->SetTop(client.ui.HandBaseY - 0.2 * card->height());
  return true;
}

}  // namespace

void ShowClockNumber(Client& client, int value) {
  Control& number = *client.MainForm.Number;
  number.SetCaption(std::to_string(value));
  number.SetForeColor(value < 6 ? kRed : kGreen);
}

void ShowClock(Client& client) {
  auto& m = client.MainForm;
  for (Control* c : {m.Time_Img, m.Number}) {
    c->SetVisible(true);
    m.form.BringToFront(*c);
  }
}

void HideClock(Client& client) {
  client.MainForm.Time_Img->SetVisible(false);
  client.MainForm.Number->SetVisible(false);
}

void StartBidClock(Client& client) {
  auto& c = client.cards;
  client.session.slots[slot::kReadyCountdown].Disarm();
  client.session.slots[slot::kReadyCountdown].counter = 0;
  c.bidClockRunning = true;
  client.session.bidTicks = 0;
  c.Countdown = client.table.HiddenAutoPlay ? 1 : 8;
  PlaceClock(client, 0);
  ShowClockNumber(client, c.Countdown);
  // ShowClockNumber paints values below 6 red, so a clock starting at 1 in hidden play would open
  // red without this.
  client.MainForm.Number->SetForeColor(kGreen);
  ShowClock(client);
}

void StopBidClock(Client& client) {
  client.cards.bidClockRunning = false;
  client.session.bidTicks = 0;
  HideClock(client);
}

void PlacePlayClock(Client& client, int seat) {
  PlaceClock(client, seat);
  // Only the own seat opens the turn flags; for another seat they keep the values they had.
  if (seat == 0 && LocalSeatActs(client.table)) {
    auto& c = client.cards;
    c.TimeoutActs = c.MyTurn = c.MayAct = true;
  }
}

void RunPlayClock(Client& client, int seconds) {
  auto& c = client.cards;
  client.session.slots[slot::kPlayCountdown].Arm();
  c.Countdown = client.table.HiddenAutoPlay ? 1 : (seconds < 2 ? 20 : seconds);
  ShowClockNumber(client, c.Countdown);
  client.MainForm.Number->SetForeColor(kGreen);
  ShowClock(client);
}

void StartPlayClock(Client& client, int seat, int seconds) {
  PlacePlayClock(client, seat);
  RunPlayClock(client, seconds);
}

void StopPlayClock(Client& client) {
  client.cards.Countdown = client.table.CountdownReload;
  client.session.slots[slot::kPlayCountdown].Disarm();
  HideClock(client);
}

void PlayCountdownStep(Client& client) {
  auto& c = client.cards;
  auto& m = client.MainForm;
  // Zero is shown for one step before anything happens: from 2 the calls show 1, then 0, and the
  // third one acts.
  if (c.Countdown >= 1) {
    --c.Countdown;
    ShowClockNumber(client, c.Countdown);
    if (c.Countdown < 6) PlayClockWarning(client);
    client.session.slots[slot::kPlayCountdown].counter = 0;
    return;
  }
  for (int b : play_button::kTurn) m.Operation[b]->SetVisible(false);
  if (c.TimeoutActs) {
    if (!c.HidByUser) {
      ++c.ConsecutiveTimeouts;
      // An AutoHideAfter of 0 turns this off; with 3, the third timeout in a row hides the table.
      if (client.table.AutoHideAfter > 0 && c.ConsecutiveTimeouts >= client.table.AutoHideAfter) HideByUser(client);
    }
    if (c.FreeLead && client.table.Players[0].handCount > 0) {
      // Cards the player had half chosen must go down first, or they would still count as raised
      // beside the card chosen here.
      LowerAllCards(client);
      if (RaiseTimeoutLead(client)) PlaySelected(client);
    } else if (!c.FreeLead) {
      SendPassPacket(client);
    }
  }
  c.MayAct = false;
  StopPlayClock(client);
  client.session.slots[slot::kPlayCountdown].counter = 0;
}

void BidCountdownStep(Client& client) {
  auto& c = client.cards;
  if (c.Countdown > 0) {
    --c.Countdown;
    ShowClockNumber(client, c.Countdown);
    return;
  }
  HideBidButtons(client);
  PressBidButton(client, c.BidDefaultButton);
  StopBidClock(client);
}

}  // namespace jj
