/*
 * Finds the lobby by its window title, worked out afresh on each call, and drives it with window
 * messages; restoring and minimizing insist on the window, notifications do not.
 */
#include "session/lobby.h"

#include <string>

#include "session/session.h"

namespace jj {

namespace {

// Win32's WM_SYSCOMMAND with its SC_RESTORE and SC_MINIMIZE commands.
constexpr std::uint32_t kWmSysCommand = 0x0112;
constexpr std::int64_t kScRestore = 0xF120;
constexpr std::int64_t kScMinimize = 0xF020;

// An empty title can never name the lobby; look for the default one instead.
std::string Title(const Session& s) { return s.LobbyTitle.empty() ? std::string(kDefaultLobbyTitle) : s.LobbyTitle; }

void SysCommand(Session& s, std::int64_t command) {
  auto& windows = s.platform.windows();
  std::string title = Title(s);
  // Checked first: without a lobby the program ends instead of sending the command.
  if (!windows.FindWindow(title)) EndProgram();
  windows.SendMessage(title, kWmSysCommand, command, 0);
}

}  // namespace

bool LobbyWindowExists(Session& s) { return s.platform.windows().FindWindow(Title(s)); }

void RestoreLobby(Session& s) { SysCommand(s, kScRestore); }

void MinimizeLobby(Session& s) { SysCommand(s, kScMinimize); }

void NotifyLobby(Session& s, std::uint32_t msg) { s.platform.windows().PostMessage(Title(s), msg, 0, 0); }

}  // namespace jj
