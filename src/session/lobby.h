// The lobby window: restoring and minimizing it, posting it messages, and its messages to us.
#pragma once

#include <cstdint>

namespace jj {

class Client;

// Window messages exchanged with the lobby.
namespace lobby_msg {
inline constexpr std::uint32_t kConnecting = 22;    // to the lobby: connecting / refused; from it: reconnect
inline constexpr std::uint32_t kLoggedIn = 771;     // to the lobby: login sent / accepted; from it: query
inline constexpr std::uint32_t kIdle = 1024;        // reply: not playing; from it: leave
inline constexpr std::uint32_t kPlaying = 1125;     // reply: a game is running; from it: query
inline constexpr std::uint32_t kLoggingIn = 1126;   // reply: login sent, no answer yet
inline constexpr std::uint32_t kDealt = 1127;       // to the lobby: a hand was dealt
}  // namespace lobby_msg

bool LobbyWindowExists(Client& client);
// Each ends the program when the lobby window no longer exists.
void RestoreLobby(Client& client);
void MinimizeLobby(Client& client);
// Posts without waiting; a missing lobby is ignored.
void NotifyLobby(Client& client, std::uint32_t msg);

// The table window's hook: handles the lobby's messages 1125, 771, 1024 and 22.
std::int64_t MainForm_WindowMessage(Client& client, std::uint32_t msg, std::int64_t wParam, std::int64_t lParam);

}  // namespace jj
