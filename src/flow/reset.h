// Leaving the table and the reset procedures: the few places every way out funnels into, and the
// only ones that wipe the table's state wholesale.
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

}  // namespace jj
