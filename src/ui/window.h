// The table window's own events: restore, the hide key, and the painted frame's buttons and strip.
#pragma once

namespace jj {

class Client;

void MainForm_Resize(Client& client);
void MainForm_KeyDown(Client& client, int& keyCode, int shift);
// Hidden mode: the table and the lobby out of sight.
void HideTable(Client& client);
// Wires the frame's buttons and the caption strip.
void WireWindowFrame(Client& client);

}  // namespace jj
