// Every picture of the table: its number, its size and what it shows. Plain C++, so that the index of
// numbers and sizes can be built where no toolkit is available.
#pragma once

#include <string_view>
#include <vector>

namespace jj::assets {

// Chooses the drawing routine; each routine reads only the fields it needs.
enum class Family {
  kCardFace,  // variant: card picture index (16 × suit row + face)
  kCardBack,
  kCardFan,    // variant: number of backs, 1 to 10
  kButton,     // tone, face, word
  kReadyMark,  // variant: coin class 0..2
  kPlaceMark,  // variant: finishing place 0..2, word
  kWordPlate,  // face, word
  kBubble,     // variant: Pointing, tone, word
  kPortrait,   // variant: 0..9 men, 10..19 women
  kFelt,       // variant: Cloth
  kBand,       // variant: 0 top, 1 bottom
  kFrame,
  kWindowButton,  // variant: 0 close, 1 minimise; face
  kClock,
  kWealth,
  kPlate,  // variant: 0 location plate, 1 counter plate
  kBird,
  kChatOpener,
  kSeal,        // word
  kDealerMark,  // word
};

enum class Face { kNormal, kHover, kPressed, kDisabled };

// Colour schemes of buttons and words.
enum class Tone {
  kToolbar,
  kPlay,
  kHint,
  kPass,
  kConfirm,
  kCancel,
  kDanger,
  kSwitchOn,
  kSwitchOff,
  kNeutral,
  kBank,
  kKick,
  kSurrender,
  kDeclare,
  kSeize,
  kOpening,
  kAlone,
};

// Where a speech bubble's tail points: at the own seat below, at a seat to the left or above, to the right.
enum class Pointing { kDown = 0, kLeft = 1, kRight = 2 };

// The table cloths.
enum class Cloth { kGreen = 0, kGreenSmall = 1, kBlue = 2 };

struct PictureEntry {
  int id = 0;
  int width = 0;
  int height = 0;
  Family family = Family::kButton;
  int variant = 0;
  Face face = Face::kNormal;
  Tone tone = Tone::kToolbar;
  std::string_view word;  // UTF-8
};

// All pictures, ordered by number.
const std::vector<PictureEntry>& Catalogue();

}  // namespace jj::assets
