/*
 * Turns a picture's family into the function that paints it, so that the generator's Draw can
 * handle every catalogue entry with the same call.
 */
#include "painters.h"

namespace jj::assets {

PaintRoutine RoutineFor(Family family) {
  switch (family) {
    case Family::kCardFace:
      return PaintCardFace;
    case Family::kCardBack:
      return PaintCardBack;
    case Family::kCardFan:
      return PaintCardFan;
    case Family::kButton:
      return PaintButton;
    case Family::kReadyMark:
      return PaintReadyMark;
    case Family::kPlaceMark:
      return PaintPlaceMark;
    case Family::kWordPlate:
      return PaintWordPlate;
    case Family::kBubble:
      return PaintBubble;
    case Family::kPortrait:
      return PaintPortrait;
    case Family::kFelt:
      return PaintFelt;
    // Only the family chooses the routine: the top and bottom bands both come here, and PaintBand
    // tells them apart by entry.variant.
    case Family::kBand:
      return PaintBand;
    case Family::kFrame:
      return PaintFrame;
    case Family::kWindowButton:
      return PaintWindowButton;
    case Family::kClock:
      return PaintClock;
    case Family::kWealth:
      return PaintWealth;
    case Family::kPlate:
      return PaintPlate;
    case Family::kBird:
      return PaintBird;
    case Family::kChatOpener:
      return PaintChatOpener;
    case Family::kSeal:
      return PaintSeal;
    case Family::kDealerMark:
      return PaintDealerMark;
  }
  // Reached only by a value with no case above. Draw calls the result at once, so a new family
  // needs its case here before the catalogue lists it.
  return nullptr;
}

}  // namespace jj::assets
