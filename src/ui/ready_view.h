// The face of getting ready for the next game: the continue button once pressed, the clock of the
// next-game countdown, and the seat shuffle's mark.
#pragma once

#include <string_view>

namespace jj {

struct TableFace;

// The continue button shows it was pressed and reads 继续 from now on.
void PressContinueButton(TableFace& face);
// The next-game countdown's seconds, in black, on the clock.
void ShowReadyClock(TableFace& face, int seconds);
// The clock and the seat shuffle's mark above the wealth ingot, and the shuffle's panel under it:
// where they stand once a table has started.
void PlaceShuffleMark(TableFace& face);
// The seat shuffle's mark and its panel, with the first of its captions.
void ShowShuffleMark(TableFace& face, std::string_view caption);
void ShowShuffleCaption(TableFace& face, std::string_view caption);
void HideShuffleMark(TableFace& face);

}  // namespace jj
