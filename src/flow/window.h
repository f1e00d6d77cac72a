// The table window's own events: restore, the hide key, the painted frame's buttons and strip,
// and the toolbar.
#pragma once

#include <cstdint>
#include <optional>

namespace jj {

class Client;
struct MouseEvent;

void MainForm_Resize(Client& client);
// The table window's hook: handles the lobby's messages 1125, 771, 1024 and 22 and answers 0; any
// other message is left to the window (empty).
std::optional<std::int64_t> MainForm_WindowMessage(Client& client, std::uint32_t msg, std::int64_t wParam,
                                                   std::int64_t lParam);
void MainForm_KeyDown(Client& client, int& keyCode, int shift);
// Hidden mode: the table and the lobby out of sight.
void HideTable(Client& client);
// The chat box takes the keyboard whenever the window is activated.
void MainForm_Activate(Client& client);
// A key in one of the table's dialogs: the table's keys work there as they do on the canvas, and
// the plug-in's F2 to F6 reach it once.
void TableDialog_KeyDown(Client& client, int& keyCode);
// Off the window buttons: both show their normal faces again.
void MainForm_MouseMove(Client& client);

// The painted frame's close and minimise buttons: hover, pressed and normal faces, and their clicks
// (close asks to leave).
void ImgClose_MouseMove(Client& client);
void ImgClose_MouseDown(Client& client);
void ImgClose_MouseUp(Client& client);
void ImgClose_Click(Client& client);
void ImgMin_MouseMove(Client& client);
void ImgMin_MouseDown(Client& client);
void ImgMin_MouseUp(Client& client);
void ImgMin_Click(Client& client);
// The caption strip: a press with the left button moves the window.
void LbMove_MouseMove(Client& client);
void LbMove_MouseDown(Client& client, const MouseEvent& e);

// The details window and the cards that come up under the pointer, and the plates that light up.
void imgJishu_MouseMove(Client& client);
// The bottom band: the hovered game and play buttons go back to normal; the details and the player card hide.
void imgDilan_MouseMove(Client& client);
// The top band hides the player card.
void imgDinglan_MouseMove(Client& client);
// Imgwealth and lbwealth: the multiplier as a tooltip while wealth doubling is in force.
void Wealth_MouseMove(Client& client);
// imgword1 (list 0) and imgword2 (list 1) light up under the pointer, as does Bank; the canvas
// and imgLocation put them back to normal.
void imgword_MouseMove(Client& client, int list);
void Bank_MouseMove(Client& client);

}  // namespace jj
