// The table window's own events: restore, the hide key, the painted frame's buttons and strip,
// and the toolbar.
#pragma once

#include <cstdint>

namespace jj {

class Client;
struct MouseEvent;

void MainForm_Resize(Client& client);
// The table window's hook: handles the lobby's messages 1125, 771, 1024 and 22.
std::int64_t MainForm_WindowMessage(Client& client, std::uint32_t msg, std::int64_t wParam, std::int64_t lParam);
void MainForm_KeyDown(Client& client, int& keyCode, int shift);
// Hidden mode: the table and the lobby out of sight.
void HideTable(Client& client);
// The chat box takes the keyboard whenever the window is activated.
void MainForm_Activate(Client& client);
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

// The toolbar (index: toolbar::Button). The sound, hide and information buttons do nothing on a click.
void AnNiu_Click(Client& client, int index);
// The bottom band hides the information card.
void imgDilan_MouseMove(Client& client);

}  // namespace jj
