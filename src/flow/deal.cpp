#include "flow/deal.h"

#include "cards/card.h"
#include "cards/hand.h"
#include "flow/client.h"
#include "flow/keyboard.h"
#include "flow/players.h"
#include "flow/reset.h"
#include "protocol/wire.h"
#include "table/seats.h"
#include "ui/card_view.h"
#include "ui/deal_view.h"
#include "ui/keyboard_focus.h"
#include "ui/layout.h"
#include "ui/sound.h"
#include "ui/spoken.h"
#include "ui/turn_view.h"

namespace jj {

namespace {
// A whole hand: the deal comes in one packet or two.
constexpr int kHandSize = 10;
}  // namespace

void DealCards(Client& client, const msg::Deal& deal) {
  const int n = deal.count;
  CheckDealFits(client.cards, n);
  const int first = client.cards.DealtSoFar;
  for (int k = 0; k < n; ++k) {
    RecordDealtCard(client, first + k, deal.cards[static_cast<std::size_t>(k)]);
    ShowDealtCard(client, first + k);
    CountDealtCard(client);
  }
  FinishDeal(client, n);
  DrawHand(client, 0, client.table.Players[0].handCount);
}

void SortHand(Client& client, int seat, int count) {
  if (!IsSeat(seat)) return;
  SortHandCodes(client.table.Players[seat], count);
  DrawHand(client, seat, count);
}

void OnDeal(Client& client, const msg::Deal& deal) {
  auto& t = client.table;
  auto& cards = client.cards;
  const int first = cards.DealtSoFar;
  if (!cards.dealtSinceReset) {
    cards.dealtSinceReset = true;
    ResetTable(client);
    for (auto& record : t.Players) record.handCount = 0;
  } else if (!LocalSeatActs(t) && cards.DealtSoFar == 0) {
    // A player's table is cleared between games when it says ready; a spectator never does.
    ResetTable(client);
    ClearRoundState(client);
  }
  for (int r = 0; r < 4; ++r) SetReady(client, r, false);
  cards.SortToggle = true;
  t.LoneDeclared = false;
  t.KeyFiveHolders = {4, 4};
  DealCards(client, deal);
  t.GameRunning = true;
  cards.LastRoundAllowed = true;
  cards.FreeLead = false;
  cards.MyTurn = false;
  ShowRoundButtons(client);
  SetWealthLabelVisible(client, t.WealthMultiplier != 0);
  t.RoundEndCount = 0;
  const PlayerRecord& own = t.Players[0];
  if (own.handCount >= kHandSize) {
    Say(client, [&] { return DealText(HeldCodes(own)); });
  }
  NameSeats(client);
  if (first == 0) {
    // The last game's board would keep the keyboard from the new hand of a player who plays by keys.
    if (AtKeyboard(client) || Listening(client)) client.Score.form.Hide();
    KeyboardToNewHand(client);
  } else {
    KeepKeyboardPlace(client);
  }
}

}  // namespace jj
