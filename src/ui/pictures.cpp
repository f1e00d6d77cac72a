#include "ui/pictures.h"

#include "client.h"
#include "ui/picture_store.h"

namespace jj {

namespace {

void CardTable(std::array<int, 64>& cards, bool small) {
  cards.fill(kNoEntry);
  for (int s = 0; s < 4; ++s) {
    for (int r = 3; r <= 15; ++r) {
      int p = 16 * s + r;
      if (!small) {
        cards[p] = p;
      } else {
        // A suit's small faces are stored from 301 + 13 s in the order 14, 15, 3 .. 13.
        cards[p] = r <= 13 ? 300 + 13 * s + r : 287 + 13 * s + r;
      }
    }
  }
  cards[16] = small ? 353 : 16;
  cards[17] = small ? 354 : 17;
  cards[18] = 18;
}

template <std::size_t N>
void Sequence(std::array<int, N>& table, int first) {
  for (std::size_t i = 0; i < N; ++i) table[i] = first + static_cast<int>(i);
}

}  // namespace

void BuildPictureTables(Client& client) {
  PictureTables& t = client.ui.pictures;
  bool small = client.ui.ScaleX < 1;
  CardTable(t.CardPictures, small);
  for (auto& frames : t.FlashFrames) Sequence(frames, 260);
  Sequence(t.GameButtonPictures, 150);
  if (small) {
    for (int i = 2; i < 20; ++i) t.GameButtonPictures[i] = 281 + i;
  }
  Sequence(t.DialogButtonPictures, 170);
  Sequence(t.PlayButtonPictures, 178);
  Sequence(t.BidButtonPictures, 430);
  Sequence(t.SpeechPictures, 470);
  Sequence(t.PortraitPictures, 240);
  t.ReadyPictures = {280, 281, 282, 280};
  Sequence(t.FirstMarkPictures, 360);
}

bool LoadResourcePicture(Client&, int identifier, Control& target) {
  auto size = PictureSizeOf(identifier);
  if (!size) return false;
  target.SetPicture(identifier);
  // An image that does not stretch takes its picture's size.
  if (target.kind() == ControlKind::kImage && !target.stretch()) {
    target.SetWidth(size->width);
    target.SetHeight(size->height);
  }
  return true;
}

bool SetButtonPicture(Client& client, int identifier, Control& target, int index, int state, double left) {
  if (!LoadResourcePicture(client, identifier, target)) return false;
  if (left >= 0) target.SetLeft(left);
  if (state >= 0 && index >= 0 && index < static_cast<int>(client.ui.bidButtonStates.size())) {
    client.ui.bidButtonStates[index] = state;
  }
  return true;
}

}  // namespace jj
