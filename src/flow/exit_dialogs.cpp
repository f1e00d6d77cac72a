/*
 * Handles the ways out of the table: the notice's buttons, the leave question and the closing
 * window. Where a lobby window exists, leaving minimizes the table, restores the lobby and ends
 * the program; without one, BackToLobby does nothing.
 */
#include "flow/exit_dialogs.h"

#include "flow/client.h"
#include "flow/props_plugin.h"
#include "flow/reset.h"
#include "session/lobby.h"
#include "ui/dialogs.h"
#include "ui/notice_view.h"
#include "ui/sound.h"

namespace jj {

namespace {

// Both ways out of the table end the same way when a lobby is there to go back to.
void BackToLobby(Client& client) {
  if (!LobbyWindowExists(client.session)) return;
  MinimizeTable(client);
  RestoreLobby(client.session);
  EndProgram();
}

}  // namespace

void frmOtherExit_imgOK_Click(Client& client) {
  ExitPlugin(client, 0);
  CloseTableSession(client);
  client.frmOtherExit.form.Unload();
  BackToLobby(client);
}

void frmOtherExit_imgCancel_Click(Client& client) {
  ExitPlugin(client, 0);
  client.table.StayAfterClose = true;
  client.frmOtherExit.form.Unload();
}

void ExitButton_Click(Client& client) {
  client.plugin.SetBankState(2);
  Form& dialog = client.frmExit.form;
  // A press while the question is showing takes it back instead of asking again.
  if (dialog.visible()) {
    dialog.Hide();
    return;
  }
  // The flag is true for a player in a running game and false for a spectator, even while that
  // game runs.
  ShowLeaveQuestion(client, client.table.GameRunning && !client.table.SpectatorMode);
}

void frmExit_pbCancel_Click(Client& client) { client.frmExit.form.Unload(); }

void frmExit_pbCloseMe_Click(Client& client) {
  if (client.plugin.Loaded()) {
    client.plugin.UpdataMyProp(false);
    // Leaves a pause between the props update and the closing of the session.
    client.platform.Wait(250);
  }
  client.table.GameRunning = false;
  LeaveTableIfConnected(client);
  CloseTableSession(client);
  BackToLobby(client);
  // Matters when BackToLobby found no lobby and returned: the dialog must still go.
  client.frmExit.form.Unload();
}

void MainForm_Unload(Client& client) {
  client.platform.windows().Unregister();
  ExitPlugin(client, 1);
  StopSoundForClose(client);
  EndProgram();
}

}  // namespace jj
