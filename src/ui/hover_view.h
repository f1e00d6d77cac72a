// What the pointer lights up: the window's own buttons, the play and toolbar buttons, the phrase
// plates and the bank, the details window and the wealth tip; and all of it back to normal once the
// pointer leaves.
#pragma once

#include <array>

namespace jj {

class Control;
struct TableFace;

// The window's close and minimise buttons: [0] is shown, [1] to [3] hold the normal, hover and
// pressed pictures.
enum WindowButtonFace { kWindowButtonNormal = 1, kWindowButtonHover = 2, kWindowButtonPressed = 3 };
void ShowWindowButtonFace(std::array<Control*, 4>& button, WindowButtonFace face);
// The pointer came onto a window button, or left both.
void HoverWindowButton(TableFace& face, std::array<Control*, 4>& button);
void RestoreWindowButtons(TableFace& face);

// A play button's and a toolbar button's highlighted face, until their Restore.
void HoverPlayButton(TableFace& face, int index);
void RestorePlayButtonFaces(TableFace& face);
void HoverToolbarButton(TableFace& face, int index);
void RestoreToolbarFaces(TableFace& face);

// The phrase plates (list 0 the common phrases, 1 the quick ones) and the bank button.
void HoverPhrasePlate(TableFace& face, int list);
void HoverBankButton(TableFace& face);
void RestoreTablePlates(TableFace& face);

// The details window opens over the table at this place (pixels at the full size), wherever the
// window was dragged to.
inline constexpr double kDetailsLeft = 320;
inline constexpr double kDetailsTop = 220;
void ShowDetailsOverTable(TableFace& face);
// The multiplier as a tooltip on the ingot and its number while wealth doubling is in force.
void ShowWealthTip(TableFace& face);

}  // namespace jj
