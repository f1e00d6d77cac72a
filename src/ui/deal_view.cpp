#include "ui/deal_view.h"

#include <algorithm>

#include "cards/card.h"
#include "table/seats.h"
#include "ui/card_view.h"
#include "ui/picture_store.h"
#include "ui/pictures.h"
#include "ui/sound.h"
#include "ui/spoken.h"
#include "ui/table_face.h"

namespace jj {

namespace {

// Card spacing as a fraction of the card width.
double Spacing(const TableFace& client) { return client.ui.ScaleX == 1.0 ? 0.22 : 0.3; }

// The small table shows the same fans scaled down with it, so that they keep to their places.
void ShowDealFan(TableFace& client, int i, int picture) {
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

void ShowDealtCard(TableFace& client, int s) {
  auto& m = client.MainForm;
  const PlayerRecord& own = client.table.Players[0];
  const int before = own.handCount;  // the cards in hand before this one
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
  for (int i = 0; i < 3; ++i) ShowDealFan(client, i, client.ui.pictures.FlashFrames[i][std::min(before, 9)]);
}

void SlideCard(TableFace& client, int seat, int imageIndex, double fromX, double fromY, double toX, double toY) {
  if (!IsSeat(seat) || imageIndex < 0 || imageIndex > 9) return;
  Control& card = *client.MainForm.cardImage[seat][seat == 0 ? imageIndex : 0];
  for (int i = 0; i <= 10; ++i) {
    card.Move(fromX + (toX - fromX) * i / 10, fromY + (toY - fromY) * i / 10);
    client.platform.Wait(20);
  }
}

}  // namespace jj
