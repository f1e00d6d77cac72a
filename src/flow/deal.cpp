#include "flow/deal.h"

#include "cards/card.h"
#include "flow/client.h"
#include "flow/players.h"
#include "flow/reset.h"
#include "protocol/wire.h"
#include "table/seats.h"
#include "ui/card_view.h"
#include "ui/picture_store.h"
#include "ui/pictures.h"
#include "ui/sound.h"

namespace jj {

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

void SlideCard(Client& client, int seat, int imageIndex, double fromX, double fromY, double toX, double toY) {
  if (!IsSeat(seat) || imageIndex < 0 || imageIndex > 9) return;
  Control& card = *client.MainForm.cardImage[seat][seat == 0 ? imageIndex : 0];
  for (int i = 0; i <= 10; ++i) {
    card.Move(fromX + (toX - fromX) * i / 10, fromY + (toY - fromY) * i / 10);
    client.platform.Wait(20);
  }
}

void DealCards(Client& client, const msg::Deal& deal) {
  auto& t = client.table;
  auto& m = client.MainForm;
  auto& cards = client.cards;
  const int n = deal.count;
  // A deal past the tenth card is malformed; refuse it before touching the hand.
  if (cards.DealtSoFar + n > 10) throw PacketRangeError("deal beyond the tenth card");
  PlayerRecord& own = t.Players[0];
  const auto& pictures = client.ui.pictures;
  for (int k = 0; k < n; ++k) {
    const int s = cards.DealtSoFar + k;
    own.hand[s].code = deal.cards[static_cast<std::size_t>(k)];
    own.hand[s].imageIndex = static_cast<std::int16_t>(s);
    own.hand[s].raised = false;
    Control& card = *m.cardImage[0][s];
    card.SetStretch(true);
    ShowCardPicture(client, 0, s, CardPictureIndex(own.hand[s].code));
    card.Move(client.ui.DealStartX, client.ui.HandBaseY);
    card.SetVisible(true);
    m.form.BringToFront(card);
    const double target = client.ui.HandOriginX + own.handCount * Spacing(client) * m.cardImage[0][0]->width();
    SlideCard(client, 0, s, client.ui.DealStartX, client.ui.HandBaseY, target, client.ui.HandBaseY);
    PlaySoundEffect(client, "voices/sys010.wav");
    for (int i = 0; i < 3; ++i) ShowFan(client, i, pictures.FlashFrames[i][std::min<int>(own.handCount, 9)]);
    for (auto& record : t.Players) ++record.handCount;
  }
  SortHand(client, 0, own.handCount);
  for (int seat = 1; seat < 4; ++seat) {
    for (int i = 0; i < 10; ++i) t.Players[seat].hand[i].imageIndex = static_cast<std::int16_t>(i);
  }
  cards.DealtSoFar += n;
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
}

void LayoutHand(Client& client) {
  const PlayerRecord& own = client.table.Players[0];
  const double sx = client.ui.ScaleX;
  for (int k = 0; k < own.handCount && k < 10; ++k) {
    const int index = own.hand[k].imageIndex;
    if (index < 0 || index > 9) continue;
    Control& card = *client.MainForm.cardImage[0][index];
    const double left = sx == 1.0 ? 340 + 90 * 0.22 * k : 340 * sx + 90 * 0.3 * k * sx;
    card.SetVisible(false);
    card.SetLeft(left);
    card.SetVisible(true);
  }
}

}  // namespace jj
