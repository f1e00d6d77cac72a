/*
 * Takes the program from its command line to a shown window and opens the connection to the
 * server. MainForm_Load prepares window, table and pump slots, then hands the parsed line to
 * Connect, which fills session and table and builds the login packet. OpenConnection picks the
 * direct or the proxy route from the stored launch parameters, so ReconnectForLobby can use it
 * again once Connect has stored them.
 */
#include "session/startup.h"

#include "client.h"
#include "session/launch.h"
#include "session/lobby.h"
#include "session/proxy.h"
#include "table/round_end.h"
#include "ui/layout.h"
#include "ui/pictures.h"

namespace jj {

namespace {

constexpr const char* kInstanceName = "jinjiu";

void ConnectDirect(Client& client) {
  auto& s = client.session;
  s.Winsock1->SetRemoteHost(s.launch.host);
  s.Winsock1->SetRemotePort(s.launch.port);
  // A repeated connect may find the socket still open or half closed, so it is closed before the
  // new attempt.
  if (s.Winsock1->State() != kSocketClosed) s.Winsock1->Close();
  s.Winsock1->Connect();
  client.TimerBong.Start();
  // The login slot is armed here for the direct route; the proxy route disarms it before its
  // handshake starts.
  s.slots[slot::kLogin].Arm();
}

// Everything after the command line was read; any failure here ends start-up.
void Connect(Client& client, ParsedLaunch launch) {
  auto& s = client.session;
  auto& t = client.table;
  s.launch = std::move(launch.params);
  t.SpectatorMode = s.launch.spectator;
  t.Players[0].name = s.launch.account;
  t.PlayerInfos[0].spectatorNumber = s.launch.spectatorNumber;
  s.LobbyTitle = s.launch.lobbyTitle;
  ShowRoomCaption(client, s.launch.room);

  client.MainForm.Sysmsg[0]->ClearItems();
  client.MainForm.Sysmsg[0]->AddItem("正在连接服务器...");

  client.TimerBong.Stop();
  s.DirectToServer = true;
  s.LoginPacket = BuildLoginPacket(s.launch.account, launch.password);
  // The volatile writes keep the compiler from dropping the wipe as dead stores; clear() alone
  // need not overwrite the characters. The login packet has to be built before this.
  for (auto& ch : launch.password) const_cast<volatile char&>(ch) = 0;
  launch.password.clear();

  OpenConnection(client);
}

}  // namespace

void OpenConnection(Client& client) {
  auto& s = client.session;
  if (s.launch.connectMode == kConnectDirect) {
    ConnectDirect(client);
  } else if (s.launch.connectMode == kConnectProxy) {
    s.slots[slot::kLogin].Disarm();
    StartProxyHandshake(client);
  }
}

void MainForm_Load(Client& client, std::string_view commandLine) {
  auto& s = client.session;
  auto& t = client.table;
  auto& platform = client.platform;

  if (!platform.AcquireSingleInstance(kInstanceName)) {
    platform.MessageBox("锦九已经运行！", "警告");
    RestoreLobby(client);
    EndProgram();
  }

  t.TableHidden = false;
  t.CountdownReload = 10;
  t.HiddenAutoPlay = false;

  LayOutWindow(client);

  // Has to come before Connect, which arms the login slot on the direct route; a reset after it
  // would lose the login.
  for (auto& slot : s.slots) slot = TaskSlot{};
  s.LoginSent = false;
  s.ReceiveWatchdog = 0;
  BuildPictureTables(client);
  BuildSeatControls(client);

  StopSeatShuffle(client);
  t.ShuffleCaptions = {"正在随机换座中..", "正在随机换座中...", "正在随机换座中....", "正在随机换座中....."};

  // The trimmed view serves just the test for an empty line; ReadCommandLine gets the line
  // untrimmed.
  std::string_view trimmed = commandLine;
  while (!trimmed.empty() && (trimmed.front() == ' ' || trimmed.front() == '\t')) trimmed.remove_prefix(1);
  while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t')) trimmed.remove_suffix(1);
  if (trimmed.empty()) {
    platform.MessageBox("本游戏需从游戏大厅中启动！", "警告");
    EndProgram();
  }

  try {
    Connect(client, ReadCommandLine(commandLine));
  } catch (const ProgramEnd&) {
    // A program end raised inside Connect passes through unchanged instead of being handled as a
    // failed start below.
    throw;
  } catch (...) {
    RestoreLobby(client);
    EndProgram();
  }

  RestoreLobby(client);
  client.MainForm.form.Show();

  if (s.launch.autoLaunch) {
    client.MainForm.form.SetCaption(s.launch.caption);
    t.CountdownReload = 1;
    t.TableHidden = true;
    s.LobbyTitle = s.launch.lobbyTitle;
  } else {
    s.LobbyTitle = kDefaultLobbyTitle;
  }

  BuildPlayControls(client);
  t.Players[0].seatMask = 0;
  s.Reconnected = false;
  if (t.SpectatorMode) t.GameCounter = 0;

  // Registered after the caption may have changed above, so the window is known by its final
  // title.
  platform.windows().Register(client.MainForm.form.caption(),
                              [&client](std::uint32_t msg, std::int64_t wParam, std::int64_t lParam) {
                                return MainForm_WindowMessage(client, msg, wParam, lParam);
                              });
}

void ReconnectForLobby(Client& client) {
  client.session.DirectToServer = true;
  OpenConnection(client);
}

}  // namespace jj
