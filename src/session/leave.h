// Leaving the table and ending a session: the few procedures every way out funnels into.
#pragma once

namespace jj {

class Client;

void LeaveTable(Client& client);       // tells the server the client leaves
void EndSession(Client& client);       // back to an idle, disconnected table
void ClearRoundState(Client& client);  // the hands and per-round values
void ClearMatchState(Client& client);  // as above, plus running totals and the game counter
void ResetTable(Client& client);       // every per-game control back to its idle look
// Tells the server the client leaves, when the connection is up.
void LeaveTableIfConnected(Client& client);
// The end of every way out: the next game unprepared, then EndSession, ClearMatchState and ResetTable.
void CloseTableSession(Client& client);

// The notice dialog's buttons.
void frmOtherExit_imgOK_Click(Client& client);
void frmOtherExit_imgCancel_Click(Client& client);
// The leave confirmation and its buttons.
void ExitButton_Click(Client& client);
void frmExit_pbCloseMe_Click(Client& client);
void frmExit_pbCancel_Click(Client& client);

// The table window is closed by any means.
void MainForm_Unload(Client& client);

inline constexpr const char* kInfoFileName = "info.mv";

}  // namespace jj
