/*
 * Wipes the table in layers that callers combine: the hands, the match totals, the table's face
 * and game records, and the whole session. CloseTableSession runs them all, starting with the
 * session.
 */
#include "flow/reset.h"

#include "flow/client.h"
#include "flow/props_plugin.h"
#include "flow/round_end.h"
#include "session/leave.h"
#include "session/pump.h"
#include "session/rings.h"
#include "table/clear_records.h"
#include "ui/clear_view.h"
#include "ui/round_boards.h"

namespace jj {

void LeaveTable(Client& client) {
  WriteLeave(client.session);
  StopSeatShuffle(client);
}

void LeaveTableIfConnected(Client& client) {
  if (!SocketConnected(client.session)) return;
  // The connection watch is disarmed before the leave is written, so that it is not armed while
  // the client is going on purpose.
  DisarmTask(client.session, slot::kConnectionWatch);
  LeaveTable(client);
}

void CloseTableSession(Client& client) {
  // Left false so that GetReady, which ContinuePressed calls after this, prepares the table anew.
  client.table.NextGamePrepared = false;
  EndSession(client);
  ClearMatchState(client);
  ResetTable(client);
}

void EndSession(Client& client) {
  ClearSessionRecords(client);
  StopSession(client.session);
  ClearSessionFace(client);
  // The archive the history's rounds come back from goes with the session.
  RemoveRoundBoards(client);
  ExitPlugin(client, 0);
}

void ClearRoundState(Client& client) { ClearHands(client); }

void ClearMatchState(Client& client) {
  ClearHands(client);
  client.table.SessionTotals.fill(0);
  client.table.gameCounter = 0;
}

void ResetTable(Client& client) {
  ClearTableFace(client);
  ClearGameRecords(client);
}

}  // namespace jj
