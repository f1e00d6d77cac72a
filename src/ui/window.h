// The table window's own events: restore, the hide key, and the painted frame's buttons and strip.
#pragma once

#include <cstdint>

namespace jj {

class Client;

void MainForm_Resize(Client& client);
// The table window's hook: handles the lobby's messages 1125, 771, 1024 and 22.
std::int64_t MainForm_WindowMessage(Client& client, std::uint32_t msg, std::int64_t wParam, std::int64_t lParam);
void MainForm_KeyDown(Client& client, int& keyCode, int shift);
// Hidden mode: the table and the lobby out of sight.
void HideTable(Client& client);
// Wires the frame's buttons and the caption strip.
void WireWindowFrame(Client& client);

}  // namespace jj
