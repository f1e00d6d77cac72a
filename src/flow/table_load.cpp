/*
 * Starts the table from the command line the lobby passes. Only one instance may run, so that is
 * settled before anything is built; then state, pictures and seat controls are set up, and only
 * after that does Connect parse the launch data into the table and start the session. The lobby is
 * restored on success and on most failures. Play controls, web panels and the window message hook
 * come last, once the window is shown.
 */
#include "flow/table_load.h"

#include <exception>
#include <string>

#include "flow/client.h"
#include "flow/round_end.h"
#include "flow/window.h"
#include "session/connect.h"
#include "session/launch.h"
#include "session/lobby.h"
#include "ui/keyboard_focus.h"
#include "ui/layout.h"
#include "ui/pictures.h"
#include "ui/sound.h"
#include "ui/spoken.h"
#include "ui/web_panels.h"

namespace jj {

namespace {

// Each start must ask for this same name, or a second copy would not notice the first.
constexpr const char* kInstanceName = "jinjiu";

// Everything after the command line was read; any failure here ends start-up.
void Connect(Client& client, ParsedLaunch launch) {
  auto& t = client.table;
  const LaunchParams& p = launch.params;
  t.SpectatorMode = p.spectator;
  t.Players[0].name = p.account;
  t.PlayerInfos[0].spectatorNumber = p.spectatorNumber;
  ShowRoomCaption(client, p.room);

  ShowFirstMessageLine(client, "正在连接服务器...");

  // This must stay the last use of the launch data: p refers into launch, and the move hands its
  // contents to the session.
  StartSession(client.session, std::move(launch));
}

}  // namespace

void MainForm_Load(Client& client, std::string_view commandLine) {
  auto& s = client.session;
  auto& t = client.table;
  auto& platform = client.platform;

  if (!platform.AcquireSingleInstance(kInstanceName)) {
    platform.MessageBox("锦九已经运行！", "警告");
    RestoreLobby(s);
    EndProgram();
  }

  t.TableHidden = false;
  t.CountdownReload = 10;
  t.HiddenAutoPlay = false;

  StartSound(client);
  LayOutWindow(client);

  // The slots are cleared before Connect, as a later reset would wipe any task armed while
  // connecting.
  for (auto& slot : s.slots) slot = TaskSlot{};
  s.LoginSent = false;
  s.ReceiveWatchdog = 0;
  BuildPictureTables(client);
  BuildSeatControls(client);

  StopSeatShuffle(client);
  // TimerShuffle_Timer steps through these modulo 4, so there must be four captions.
  t.shuffleCaptions = {"正在随机换座中..", "正在随机换座中...", "正在随机换座中....", "正在随机换座中....."};

  // The trimmed copy only tests for a blank line; ReadCommandLine gets the text as it came.
  std::string_view trimmed = commandLine;
  while (!trimmed.empty() && (trimmed.front() == ' ' || trimmed.front() == '\t')) trimmed.remove_prefix(1);
  while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t')) trimmed.remove_suffix(1);
  if (trimmed.empty()) {
    platform.MessageBox("本游戏需从游戏大厅中启动！", "警告");
    platform.ReportError("no command line: the table is started by the lobby");
    EndProgram(kBadCommandLine);
  }

  // A line the table cannot use ends it without a dialog, the lobby restored; the reason still
  // reaches whoever started it, and the exit status says it failed even with no lobby to restore.
  const auto refuse = [&](std::string_view reason) {
    // The colon appears only with a reason: an empty one gives just "bad command line".
    platform.ReportError(std::string("bad command line") + (reason.empty() ? "" : ": ") + std::string(reason));
    // A ProgramEnd thrown while restoring the lobby is swallowed, so that the program ends with
    // kBadCommandLine and not with that exception's status.
    try {
      RestoreLobby(s);
    } catch (const ProgramEnd&) {
    }
    EndProgram(kBadCommandLine);
  };
  try {
    Connect(client, ReadCommandLine(commandLine));
  } catch (const ProgramEnd&) {
    // A deliberate end passes through unchanged; it must not be reported as a bad command line.
    throw;
  } catch (const std::exception& e) {
    refuse(e.what());
  } catch (...) {
    refuse({});
  }

  RestoreLobby(s);
  client.MainForm.form.Show();

  // An automatic launch starts hidden and replaces the countdown reload of 10 set above with 1.
  // The values come from the session's copy, since the local one was moved away.
  if (s.launch.autoLaunch) {
    client.MainForm.form.SetCaption(s.launch.caption);
    t.CountdownReload = 1;
    t.TableHidden = true;
    s.LobbyTitle = s.launch.lobbyTitle;
  } else {
    s.LobbyTitle = kDefaultLobbyTitle;
  }

  BuildPlayControls(client);
  NameButtons(client);
  NameKeys(client);
  PlaceWebPanels(client);
  t.Players[0].seatMask = 0;
  s.reconnected = false;
  if (t.SpectatorMode) t.gameCounter = 0;

  // Registration uses the window's caption, so it has to follow the SetCaption above. The callback
  // holds client by reference, so client must outlive it.
  platform.windows().Register(client.MainForm.form.caption(),
                              [&client](std::uint32_t msg, std::int64_t wParam, std::int64_t lParam) {
                                return MainForm_WindowMessage(client, msg, wParam, lParam);
                              });
}

}  // namespace jj
