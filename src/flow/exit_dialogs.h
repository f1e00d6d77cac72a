// The notice dialog, the leave confirmation and the table window closing.
#pragma once

#include <string_view>

namespace jj {

class Client;

// The notice dialog's buttons.
void frmOtherExit_imgOK_Click(Client& client);
void frmOtherExit_imgCancel_Click(Client& client);
// The leave confirmation and its buttons.
void ExitButton_Click(Client& client);
void frmExit_pbCloseMe_Click(Client& client);
void frmExit_pbCancel_Click(Client& client);

// The table window is closed by any means.
void MainForm_Unload(Client& client);

}  // namespace jj
