// The number tables that find a picture for a card, a button, a portrait or a mark, chosen for
// the table's size, and the loader that puts a picture into a control.
#pragma once

#include <array>

#include "ui/main_form.h"

namespace jj {

struct TableFace;
class Control;

inline constexpr int kNoEntry = -1;

// Entries of GameButtonPictures and PlayButtonPictures: each button's normal face, its highlighted
// face at the next entry (play, hint and pass have a disabled face after that).
inline constexpr int kHighlighted = 1;
inline constexpr std::array<int, toolbar::kCount> kToolbarFaces = {0, 2, 4, 8, 10, 12, 14, 16, 18};
// The continue button once pressed (继续); until then it shows 开始, its entry in kToolbarFaces.
inline constexpr int kContinuePressedFace = 6;
inline constexpr std::array<int, play_button::kCount> kPlayButtonFaces = {0, 3, 6, 9, 11, 13};

struct PictureTables {
  std::array<int, 64> CardPictures{};
  std::array<std::array<int, 10>, 3> FlashFrames{};  // FlashFrames1..3
  std::array<int, 20> GameButtonPictures{};
  std::array<int, 8> DialogButtonPictures{};
  std::array<int, 15> PlayButtonPictures{};
  std::array<int, 24> BidButtonPictures{};
  std::array<int, 39> SpeechPictures{};
  std::array<int, 20> PortraitPictures{};
  std::array<int, 4> ReadyPictures{};
  std::array<int, 3> FirstMarkPictures{};
};

// Fills the tables for the scale chosen at start-up.
void BuildPictureTables(TableFace& client);

// Puts the stored picture into the control; false (and the picture unchanged) when there is none.
bool LoadResourcePicture(TableFace& client, int identifier, Control& target);

// As LoadResourcePicture, and moves the control to a left edge and records a bid button's
// picture state when given.
bool SetButtonPicture(TableFace& client, int identifier, Control& target, int index = -1, int state = -1,
                      double left = -1);

}  // namespace jj
