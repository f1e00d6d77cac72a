#include "session/leave.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "client.h"
#include "session/ini_file.h"
#include "session/lobby.h"
#include "session/pump.h"
#include "session/rings.h"
#include "session/wire.h"
#include "ui/layout.h"

namespace jj {

namespace {

// Both ways out of the table end the same way when a lobby is there to go back to.
void BackToLobby(Client& client) {
  if (!LobbyWindowExists(client)) return;
  client.MainForm.form.SetWindowState(WindowState::kMinimized);
  RestoreLobby(client);
  EndProgram();
}

void ClearPlayers(Client& client, int historyEntries) {
  (void)historyEntries;  // the play history comes with the plays of the others
  for (auto& p : client.table.Players) {
    for (auto& slot : p.hand) slot.imageIndex = -1;
    p.handCount = 0;
  }
  client.table.GameRunning = false;
}

}  // namespace

void LeaveTable(Client& client) {
  auto& s = client.session;
  Packet leave(cmd::kTableStatus);
  leave.Put(off::kSeat, client.table.Players[0].seatMask);
  leave.Put(off::kResult, wire::seat_action::kLeave);
  DisarmAllSlots(client);
  client.TimerBong.Stop();
  client.TimerKeepAlive.Stop();
  if (s.Winsock1 && s.Winsock1->State() == kSocketConnected) WriteToSocket(client, leave);
  client.platform.Wait(s.Reconnected ? 800 : 300);
  s.ReconnectAllowed = false;
}

void EndSession(Client& client) {
  auto& s = client.session;
  auto& t = client.table;
  t.GameRunning = false;
  t.GameButtonPressed[2] = true;
  DisarmAllSlots(client);
  client.TimerBong.Stop();
  client.TimerKeepAlive.Stop();
  client.TimerKeepAlive.SetInterval(5000);
  s.HoldIncomingLeave = false;
  for (auto* list : client.MainForm.Sysmsg) list->ClearItems();

  if (s.Winsock1) {
    s.Winsock1->Close();
    // A socket that still reports a connection after its close gets a few event rounds to settle.
    for (int i = 0; i < 100 && s.Winsock1->State() == kSocketConnected; ++i) client.platform.Wait(10);
  }
  s.LoginSent = false;

  for (int r = 0; r < 4; ++r) {
    t.Players[r].name.clear();
    t.Players[r].seatMask = 0;
    ClearPlayerInfo(t.PlayerInfos[r]);
  }

  std::error_code ec;
  std::filesystem::remove(classIniFile::JoinPath(client.platform.ProgramFolder(), kInfoFileName), ec);

  t.PlayerCount = 0;
  t.GameRunning = false;
  t.GameCounter = 0;
  client.MainForm.form.SetWindowState(WindowState::kMinimized);
  client.cards.ConsecutiveTimeouts = 0;
  client.frmOtherExit.form.Unload();
  client.frmExit.form.Unload();
  RestoreContinueButton(client);
  client.plugin.ShutDown();
  client.MainForm.Chat->SetTextValue("");
}

void ClearRoundState(Client& client) { ClearPlayers(client, 6); }

void ClearMatchState(Client& client) {
  ClearPlayers(client, 20);
  client.table.GameCounter = 0;
}

void ResetTable(Client& client) {
  static constexpr int kAnchors[4][2] = {{500, 440}, {210, 310}, {400, 215}, {650, 310}};
  for (int r = 0; r < 4; ++r) {
    auto& p = client.table.Players[r];
    p.playAnchorX = static_cast<std::int16_t>(std::lround(kAnchors[r][0] * client.ui.ScaleX));
    p.playAnchorY = static_cast<std::int16_t>(std::lround(kAnchors[r][1] * client.ui.ScaleY));
    p.finishPlace = 4;
  }
  client.cards.turnCountdownStart = 8;
  client.cards.bidClockRunning = false;
  client.ui.lastSpeakingSeat = -1;
}

void frmOtherExit_imgOK_Click(Client& client) {
  client.plugin.ShutDown();
  client.table.NextGamePrepared = false;
  EndSession(client);
  ClearMatchState(client);
  ResetTable(client);
  client.frmOtherExit.form.Unload();
  BackToLobby(client);
}

void frmOtherExit_imgCancel_Click(Client& client) {
  client.plugin.ShutDown();
  client.table.StayAfterClose = true;
  client.frmOtherExit.form.Unload();
}

void ExitButton_Click(Client& client) {
  client.plugin.SetBankState(2);
  Form& dialog = client.frmExit.form;
  if (dialog.visible()) {
    dialog.Hide();
    return;
  }
  dialog.CenterOver(client.MainForm.form);
  client.frmExit.Label2->SetVisible(client.table.GameRunning && !client.table.SpectatorMode);
  dialog.Show();
}

void frmExit_pbCancel_Click(Client& client) { client.frmExit.form.Unload(); }

void frmExit_pbCloseMe_Click(Client& client) {
  auto& s = client.session;
  if (client.plugin.Loaded()) {
    client.plugin.UpdataMyProp(false);
    client.platform.Wait(250);
  }
  client.table.GameRunning = false;
  if (s.Winsock1 && s.Winsock1->State() == kSocketConnected) {
    s.slots[slot::kConnectionWatch].Disarm();
    LeaveTable(client);
  }
  client.table.NextGamePrepared = false;
  EndSession(client);
  ClearMatchState(client);
  ResetTable(client);
  BackToLobby(client);
  client.frmExit.form.Unload();
}

void MainForm_Unload(Client& client) {
  client.platform.windows().Unregister();
  client.plugin.ShutDown();
  EndProgram();
}

}  // namespace jj
