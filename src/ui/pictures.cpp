/*
 * Fills the picture number tables for the table's scale and puts numbered pictures into controls.
 * BuildPictureTables reads ScaleX, so the scale must be set first; below 1 it swaps in the small
 * cards and toolbar faces, while the other tables are the same at both sizes. SetButtonPicture
 * builds on LoadResourcePicture and changes nothing when the number is not stored.
 */
#include "ui/pictures.h"

#include "ui/picture_ids.h"
#include "ui/picture_store.h"
#include "ui/table_face.h"

namespace jj {

namespace {

void CardTable(std::array<int, 64>& cards, bool small) {
  // Indices without a card stay kNoEntry. The jokers and the back fit at 16 to 18 because the
  // second suit row's faces only begin at 16 + 3 = 19.
  cards.fill(kNoEntry);
  for (int s = 0; s < 4; ++s) {
    for (int r = 3; r <= 15; ++r) {
      int p = 16 * s + r;
      if (!small) {
        cards[p] = p;
      } else {
        // Faces 14 (A) and 15 (2) come first in a suit's small run.
        cards[p] = kPictureSmallCards + 13 * s + (r <= 13 ? r - 1 : r - 14);
      }
    }
  }
  cards[16] = small ? kPictureSmallJokers : 16;
  cards[17] = small ? kPictureSmallJokers + 1 : 17;
  cards[kPictureCardBack] = kPictureCardBack;
}

template <std::size_t N>
void Sequence(std::array<int, N>& table, int first) {
  for (std::size_t i = 0; i < N; ++i) table[i] = first + static_cast<int>(i);
}

}  // namespace

void BuildPictureTables(TableFace& client) {
  PictureTables& t = client.ui.pictures;
  bool small = client.ui.ScaleX < 1;
  CardTable(t.CardPictures, small);
  for (auto& frames : t.FlashFrames) Sequence(frames, kPictureFans);
  Sequence(t.GameButtonPictures, kPictureGameButtons);
  if (small) {
    // The send button keeps its one size.
    for (int i = 2; i < 20; ++i) t.GameButtonPictures[i] = kPictureSmallToolbar + i - 2;
  }
  Sequence(t.DialogButtonPictures, kPictureDialogButtons);
  Sequence(t.PlayButtonPictures, kPicturePlayButtons);
  Sequence(t.BidButtonPictures, kPictureDeclareButtons);
  Sequence(t.SpeechPictures, kPictureDeclareBubbles);
  Sequence(t.PortraitPictures, kPicturePortraits);
  t.ReadyPictures = {kPictureReadyMarks, kPictureReadyMarks + 1, kPictureReadyMarks + 2, kPictureReadyMarks};
  Sequence(t.FirstMarkPictures, kPicturePlaceMarks);
}

bool LoadResourcePicture(TableFace&, int identifier, Control& target) {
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

bool SetButtonPicture(TableFace& client, int identifier, Control& target, int index, int state, double left) {
  if (!LoadResourcePicture(client, identifier, target)) return false;
  if (left >= 0) target.SetLeft(left);
  // The default of -1 for either value records nothing, and the upper bound keeps the write inside
  // the array.
  if (state >= 0 && index >= 0 && index < static_cast<int>(client.ui.bidButtonStates.size())) {
    client.ui.bidButtonStates[index] = state;
  }
  return true;
}

}  // namespace jj
