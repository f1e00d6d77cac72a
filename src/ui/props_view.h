// The props plug-in's face: the prop pictures in a row above the own seat, the plug-in's label, the
// bank button, and the treasure boxes' round (the props' members serve as the boxes).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ui/plugin_api.h"

namespace jj {

class Control;
struct GameRecords;
struct TableFace;

// Members up to this count, each new one hidden and disabled.
void AddPropMembers(TableFace& face, std::size_t count);
void HidePropMembers(TableFace& face);
// The plug-in's label, made hidden on first use.
Control& PropLabel(TableFace& face);
void ClearPropLabel(TableFace& face);
// The label where and as the plug-in asks: geometry is width, height, left, top; values may carry
// the font size, colour and alignment after the label's timing.
void ShowPluginLabel(TableFace& face, std::string_view text, const JjPluginNumbers& geometry,
                     const JjPluginNumbers& values);
// A prop's picture in its place in the row; the prop must have a member and a picture.
void ShowOwnProp(TableFace& face, std::size_t prop);
void ShowBankButton(TableFace& face);

// The box with this number, or null when the plug-in set up fewer.
Control* BoxMember(TableFace& face, int box);
// A closed box at its place; only the player's own boxes are enabled.
void ShowClosedBox(TableFace& face, int box, bool enabled);
// The round's prompt, centred on the plug-in's anchor, with the seconds left under it.
void ShowBoxPrompt(TableFace& face, const std::string& text, int seconds);
void ShowBoxText(TableFace& face, const std::string& text);
// A box opens in two steps. First the other boxes of its five go and it slides to the target
// point, where it is hidden; then it shows open at the prize point and slides to its final point.
// Each slide lets the window handle events; false when the round was cleared away meanwhile.
bool OpenBoxFirstStep(TableFace& face, int box);
bool OpenBoxSecondStep(TableFace& face, int box);
// Each seat's prize as far as the count has got (share 0 to 1), a line per seat with one.
std::string BoxPrizeText(const GameRecords& records, double share);

}  // namespace jj
