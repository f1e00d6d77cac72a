/*
 * Turns card records into what the table shows. A hand slot or a played card carries an image
 * index; CardControl maps it, with the seat, to a control, and ShowCardPicture gives that control
 * its face. Slot and image index are separate numbers: the slot sets the place in the row, the
 * image index picks the control. DrawHand (for seat 0), LayoutHand, ShowOwnPlay and HideOwnSlots
 * end with ListHand, which reads visibility and so must run after it is set.
 */
#include "ui/card_view.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "cards/card.h"
#include "table/seats.h"
#include "ui/pictures.h"
#include "ui/spoken.h"
#include "ui/table_face.h"

namespace jj {

Control* CardControl(const TableFace& client, int seat, int imageIndex) {
  if (!IsSeat(seat) || imageIndex < 0 || imageIndex > 9) return nullptr;
  return client.MainForm.cardImage[seat][imageIndex];
}

void ShowCardPicture(TableFace& client, int seat, int imageIndex, int pictureIndex) {
  // Checked before the picture table is indexed, and before the control is looked up, so a bad
  // index ends the session even when the seat has no such control.
  if (!IsValidCardPicture(pictureIndex)) {
    client.AbandonOnCorruptData();
    return;
  }
  if (Control* card = CardControl(client, seat, imageIndex)) {
    LoadResourcePicture(client, client.ui.pictures.CardPictures[pictureIndex], *card);
  }
}

void DrawHand(TableFace& client, int seat, int count) {
  if (!IsSeat(seat)) return;
  const PlayerRecord& record = client.table.Players[seat];
  // A seat has ten card controls; a count of zero or less draws nothing.
  if (count > 10) count = 10;
  auto control = [&](int k) { return CardControl(client, seat, record.hand[k].imageIndex); };
  // The own cards are all hidden before the first is redrawn, so the old and the new order are not
  // seen mixed.
  if (seat == 0) {
    for (int k = 0; k < count; ++k) {
      if (Control* c = control(k)) c->SetVisible(false);
    }
  }
  const auto& hand = record.hand;
  Form& form = client.MainForm.form;
  for (int k = 0; k < count; ++k) {
    Control* c = control(k);
    if (!c) continue;
    ShowCardPicture(client, seat, hand[k].imageIndex, CardPictureIndex(hand[k].code));
    if (seat == 0) {
      NameHandCard(*c, hand[k].code, hand[k].raised);
    } else {
      NameTableCard(client, *c, seat, hand[k].code);
      c->SetVisible(false);
      // The row starts left of the anchor by an amount that grows with the count: at scale 1, five
      // cards give (0.55 + 0.39) * 90 = 84.6 pixels. Each further card stands 0.22 of a card width
      // to the right, 17.6 pixels for a width of 80.
      double left = record.playAnchorX - (count * 0.11 + 0.39) * 90 * client.ui.ScaleX +
                    k * 0.22 * client.MainForm.cardImage[seat][0]->width();
      if (seat >= 2) left += 100 * client.ui.ScaleX;
      c->Move(left, record.playAnchorY);
    }
    // Raised in slot order, so each card overlaps the one before it and leaves that one's left
    // edge showing.
    form.BringToFront(*c);
    c->SetVisible(true);
  }
  if (seat == 0) ListHand(client);
}

void ListHand(TableFace& face) {
  std::vector<Control*> items;
  const PlayerRecord& own = face.table.Players[0];
  for (int k = 0; k < own.handCount && k < 10; ++k) {
    Control* card = OwnCardControl(face, k);
    // Hidden cards are left out, and two slots with the same image index give one entry, since
    // both lead to the same control.
    if (card && card->visible() && std::find(items.begin(), items.end(), card) == items.end()) items.push_back(card);
  }
  face.MainForm.HandList->SetAccessItems(items);
}

Control* OwnCardControl(const TableFace& client, int slot) {
  const PlayerRecord& own = client.table.Players[0];
  if (slot < 0 || slot >= own.handCount || slot >= 10) return nullptr;
  return CardControl(client, 0, own.hand[slot].imageIndex);
}

void LayoutHand(TableFace& client) {
  const PlayerRecord& own = client.table.Players[0];
  const double sx = client.ui.ScaleX;
  for (int k = 0; k < own.handCount && k < 10; ++k) {
    const int index = own.hand[k].imageIndex;
    // Checked here because the control is taken from the array directly, not through CardControl;
    // such a slot is skipped, but its place in the row stays empty.
    if (index < 0 || index > 9) continue;
    Control& card = *client.MainForm.cardImage[0][index];
    // The place follows the slot k, not the control's number. Slot 3 stands at 340 + 59.4 = 399.4
    // at full scale; at 0.5 the wider 0.3 spacing gives 170 + 40.5 = 210.5.
    const double left = sx == 1.0 ? 340 + 90 * 0.22 * k : 340 * sx + 90 * 0.3 * k * sx;
    card.SetVisible(false);
    card.SetLeft(left);
    card.SetVisible(true);
  }
  ListHand(client);
}

void ShowOwnPlay(TableFace& client, const CardsOnTable& play) {
  auto& m = client.MainForm;
  const PlayerRecord& own = client.table.Players[0];
  const int n = static_cast<int>(play.codes.size());
  const double sx = client.ui.ScaleX;
  // Another seat's card serves as the measure for the played cards. The own controls keep this
  // smaller size until ShowDealtCard sets the hand's size again.
  const Control& tableCard = *m.cardImage[1][0];
  for (int i = 0; i < n; ++i) {
    const auto at = static_cast<std::size_t>(i);
    // play.images must hold an entry from 0 to 9 for each code, as it is used as an index
    // directly.
    Control& card = *m.cardImage[0][static_cast<std::size_t>(play.images[at])];
    card.SetVisible(false);
    card.SetWidth(tableCard.width());
    card.SetHeight(tableCard.height());
    card.SetTop(own.playAnchorY);
    // Uses the width set just above, so the size must be changed first. Three cards at scale 1
    // start 0.72 * 90 = 64.8 pixels left of the anchor.
    card.SetLeft(own.playAnchorX - (n * 0.11 + 0.39) * 90 * sx + i * 0.22 * card.width() * sx);
    card.SetVisible(true);
    ShowCardPicture(client, 0, play.images[at], CardPictureIndex(play.codes[at]));
    NameTableCard(client, card, 0, play.codes[at]);
    m.form.BringToFront(card);
  }
  ListHand(client);
}

void ShowFinishingPlace(TableFace& client, int seat, int place) {
  auto& m = client.MainForm;
  Control& mark = *m.first.at(static_cast<std::size_t>(seat));
  // Places count from 1 and the pictures from 0, so place 1 takes entry 0; a place below 1 has no
  // picture.
  LoadResourcePicture(client, client.ui.pictures.FirstMarkPictures[static_cast<std::size_t>(place - 1)], mark);
  mark.SetVisible(true);
  m.form.BringToFront(mark);
}

void ShowOthersPlay(TableFace& client, int s, int count, const CardsOnTable& play) {
  auto& m = client.MainForm;
  const PlayerRecord& record = client.table.Players[static_cast<std::size_t>(s)];
  const double sx = client.ui.ScaleX, sy = client.ui.ScaleY;
  for (std::size_t i = 0; i < play.images.size(); ++i) {
    Control* card = CardControl(client, s, play.images[i]);
    // The first image index without a control ends the play's drawing; cards already placed stay.
    if (!card) break;
    ShowCardPicture(client, s, play.images[i], CardPictureIndex(play.codes[i]));
    NameTableCard(client, *card, s, play.codes[i]);
    const double width0 = m.cardImage[s][0]->width();
    card->Move(record.playAnchorX + 90 * sx * (0.39 + 0.11 * count) + 0.22 * static_cast<double>(i) * width0 * sx,
               record.playAnchorY, kTableCardWidth * sx, kTableCardHeight * sy);
    card->SetVisible(true);
    m.form.BringToFront(*card);
  }
}

void ShowCards(TableFace& client, int seat, const SeatCards& cards, bool show) {
  for (int i = 0; i < cards.count && i < kTableCardsMax; ++i) {
    // Unlike in ShowOthersPlay, an index without a control is skipped and the rest are still
    // handled.
    if (Control* c = CardControl(client, seat, cards.images[i])) {
      c->SetVisible(show);
      if (show) client.MainForm.form.BringToFront(*c);
    }
  }
}

void HideSeatCards(TableFace& client, int seat) {
  if (!IsSeat(seat)) return;
  for (Control* c : client.MainForm.cardImage[seat]) c->SetVisible(false);
}

void HideOwnSlots(TableFace& client, int from) {
  const PlayerRecord& own = client.table.Players[0];
  // A negative start counts as slot 0; a start past the hand hides nothing, but the list is still
  // rebuilt.
  for (int k = std::max(from, 0); k < own.handCount && k < static_cast<int>(own.hand.size()); ++k) {
    if (Control* c = CardControl(client, 0, own.hand[k].imageIndex)) c->SetVisible(false);
  }
  ListHand(client);
}

}  // namespace jj
