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
#include "ui/layout.h"
#include "ui/picture_store.h"
#include "ui/pictures.h"
#include "ui/sound.h"
#include "ui/spoken.h"

namespace jj {

namespace {
// A whole hand: the deal comes in one packet or two.
constexpr int kHandSize = 10;
}  // namespace

namespace {

// Card spacing as a fraction of the card width.
double Spacing(const Client& client) { return client.ui.ScaleX == 1.0 ? 0.22 : 0.3; }

// The small table shows the same fans scaled down with it, so that they keep to their places.
void ShowFan(Client& client, int i, int picture) {
  Control& fan = *client.MainForm.shanImage[i];
  LoadResourcePicture(client, picture, fan);
  if (client.ui.ScaleX < 1) {
    if (auto size = PictureSizeOf(picture)) {
      fan.SetStretch(true);
      fan.SetWidth(size->width * client.ui.ScaleX);
      fan.SetHeight(size->height * client.ui.ScaleY);
    }
  }
  client.MainForm.form.BringToFront(fan);
  fan.SetVisible(true);
}

}  // namespace

namespace {

// The card just dealt into slot s slides from the deck to its place in the hand; the fans of the
// other seats grow with it.
void ShowDealtCard(Client& client, int s) {
  auto& m = client.MainForm;
  const PlayerRecord& own = client.table.Players[0];
  const int before = own.handCount - 1;  // the cards in hand before this one
  Control& card = *m.cardImage[0][static_cast<std::size_t>(s)];
  card.SetStretch(true);
  // A card played in the last game was made smaller on the table; in the hand it has the hand's size.
  card.SetWidth(kHandCardWidth * client.ui.ScaleX);
  card.SetHeight(kHandCardHeight * client.ui.ScaleY);
  ShowCardPicture(client, 0, s, CardPictureIndex(own.hand[static_cast<std::size_t>(s)].code));
  NameHandCard(card, own.hand[static_cast<std::size_t>(s)].code, false);
  card.Move(client.ui.DealStartX, client.ui.HandBaseY);
  card.SetVisible(true);
  m.form.BringToFront(card);
  const double target = client.ui.HandOriginX + before * Spacing(client) * m.cardImage[0][0]->width();
  SlideCard(client, 0, s, client.ui.DealStartX, client.ui.HandBaseY, target, client.ui.HandBaseY);
  PlaySoundEffect(client, "voices/sys010.wav");
  for (int i = 0; i < 3; ++i) ShowFan(client, i, client.ui.pictures.FlashFrames[i][std::min(before, 9)]);
}

}  // namespace

void SlideCard(Client& client, int seat, int imageIndex, double fromX, double fromY, double toX, double toY) {
  if (!IsSeat(seat) || imageIndex < 0 || imageIndex > 9) return;
  Control& card = *client.MainForm.cardImage[seat][seat == 0 ? imageIndex : 0];
  for (int i = 0; i <= 10; ++i) {
    card.Move(fromX + (toX - fromX) * i / 10, fromY + (toY - fromY) * i / 10);
    client.platform.Wait(20);
  }
}

void DealCards(Client& client, const msg::Deal& deal) {
  const int n = deal.count;
  CheckDealFits(client.cards, n);
  const int first = client.cards.DealtSoFar;
  for (int k = 0; k < n; ++k) {
    RecordDealtCard(client, first + k, deal.cards[static_cast<std::size_t>(k)]);
    ShowDealtCard(client, first + k);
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
  auto& m = client.MainForm;
  auto& cards = client.cards;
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
  for (int b : play_button::kRound) {
    m.Operation[b]->SetVisible(true);
    m.Operation[b]->SetEnabled(true);
  }
  SetWealthLabelVisible(client, t.WealthMultiplier != 0);
  t.RoundEndCount = 0;
  const PlayerRecord& own = t.Players[0];
  if (own.handCount >= kHandSize) {
    Say(client, [&] { return DealText(HeldCodes(own)); });
  }
  NameSeats(client);
  KeepKeyboardPlace(client);
}

}  // namespace jj
