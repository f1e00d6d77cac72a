#include "ui/card_view.h"

#include <utility>

#include "cards/card.h"
#include "table/seats.h"
#include "ui/pictures.h"

#include "ui/table_face.h"

namespace jj {

Control* CardControl(const TableFace& client, int seat, int imageIndex) {
  if (!IsSeat(seat) || imageIndex < 0 || imageIndex > 9) return nullptr;
  return client.MainForm.cardImage[seat][imageIndex];
}

void ShowCardPicture(TableFace& client, int seat, int imageIndex, int pictureIndex) {
  if (!IsValidCardPicture(pictureIndex)) {
    client.AbandonOnCorruptData();
    return;
  }
  if (Control* card = CardControl(client, seat, imageIndex)) {
    LoadResourcePicture(client, client.ui.pictures.CardPictures[pictureIndex], *card);
  }
}

bool IsOwnCardImage(const TableFace& client, int imageIndex) {
  const PlayerRecord& own = client.table.Players[0];
  for (int k = 0; k < own.handCount && k < 10; ++k) {
    if (own.hand[k].imageIndex == imageIndex) return true;
  }
  return false;
}

void SortHand(TableFace& client, int seat, int count) {
  if (!IsSeat(seat)) return;
  PlayerRecord& record = client.table.Players[seat];
  if (count > 10) count = 10;
  auto control = [&](int k) { return CardControl(client, seat, record.hand[k].imageIndex); };
  if (seat == 0) {
    for (int k = 0; k < count; ++k) {
      if (Control* c = control(k)) c->SetVisible(false);
    }
  }
  auto& hand = record.hand;
  for (int i = 0; i + 1 < count; ++i) {
    for (int j = i + 1; j < count; ++j) {
      if (CardValue(hand[i].code) < CardValue(hand[j].code)) std::swap(hand[i].code, hand[j].code);
    }
  }
  for (int i = 0; i + 1 < count; ++i) {
    for (int j = i + 1; j < count; ++j) {
      if (CardValue(hand[i].code) == CardValue(hand[j].code) && CardSuitMask(hand[i].code) < CardSuitMask(hand[j].code)) {
        std::swap(hand[i].code, hand[j].code);
      }
    }
  }
  Form& form = client.MainForm.form;
  for (int k = 0; k < count; ++k) {
    Control* c = control(k);
    if (!c) continue;
    ShowCardPicture(client, seat, hand[k].imageIndex, CardPictureIndex(hand[k].code));
    if (seat != 0) {
      c->SetVisible(false);
      double left = record.playAnchorX - (count * 0.11 + 0.39) * 90 * client.ui.ScaleX +
                    k * 0.22 * client.MainForm.cardImage[seat][0]->width();
      if (seat >= 2) left += 100 * client.ui.ScaleX;
      c->Move(left, record.playAnchorY);
    }
    form.BringToFront(*c);
    c->SetVisible(true);
  }
}

Control* OwnCardControl(const TableFace& client, int slot) {
  const PlayerRecord& own = client.table.Players[0];
  if (slot < 0 || slot >= own.handCount || slot >= 10) return nullptr;
  return CardControl(client, 0, own.hand[slot].imageIndex);
}

}  // namespace jj
