#include "session/lobby.h"

#include <string>

#include "client.h"
#include "session/leave.h"
#include "session/pump.h"
#include "session/startup.h"
#include "ui/layout.h"

namespace jj {

namespace {

constexpr std::uint32_t kWmSysCommand = 0x0112;
constexpr std::int64_t kScRestore = 0xF120;
constexpr std::int64_t kScMinimize = 0xF020;

// An empty title can never name the lobby; look for the default one instead.
std::string Title(const Client& client) {
  return client.session.LobbyTitle.empty() ? std::string(kDefaultLobbyTitle) : client.session.LobbyTitle;
}

void SysCommand(Client& client, std::int64_t command) {
  auto& windows = client.platform.windows();
  std::string title = Title(client);
  if (!windows.FindWindow(title)) EndProgram();
  windows.SendMessage(title, kWmSysCommand, command, 0);
}

// The lobby's "leave" request: tell the server when connected, then end the session.
void LeaveForLobby(Client& client) {
  LeaveTableIfConnected(client);
  EndSession(client);
}

}  // namespace

bool LobbyWindowExists(Client& client) { return client.platform.windows().FindWindow(Title(client)); }

void RestoreLobby(Client& client) { SysCommand(client, kScRestore); }

void MinimizeLobby(Client& client) { SysCommand(client, kScMinimize); }

void NotifyLobby(Client& client, std::uint32_t msg) { client.platform.windows().PostMessage(Title(client), msg, 0, 0); }

std::int64_t MainForm_WindowMessage(Client& client, std::uint32_t msg, std::int64_t, std::int64_t) {
  auto& s = client.session;
  auto& t = client.table;
  switch (msg) {
    case lobby_msg::kPlaying:
      NotifyLobby(client, t.GameRunning ? lobby_msg::kPlaying : lobby_msg::kIdle);
      return 0;
    case lobby_msg::kLoggedIn:
      if (s.LoginSent) {
        NotifyLobby(client, lobby_msg::kLoggingIn);
      } else if (t.GameRunning) {
        NotifyLobby(client, lobby_msg::kPlaying);
      } else {
        LeaveForLobby(client);
        NotifyLobby(client, lobby_msg::kIdle);
      }
      return 0;
    case lobby_msg::kIdle:
      LeaveForLobby(client);
      return 0;
    case lobby_msg::kConnecting:
      ReconnectForLobby(client);
      t.GameButtonPressed[2] = false;
      RestoreContinueButton(client);
      return 0;
    default:
      // Anything else is the window's own business; the default handling answers 0.
      return 0;
  }
}

}  // namespace jj
