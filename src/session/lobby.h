// The lobby window: restoring and minimizing it, and posting it messages.
#pragma once

#include <cstdint>

namespace jj {

struct Session;

// The lobby's title when the command line names none (and always outside automatic launch).
inline constexpr const char* kDefaultLobbyTitle = "墨瓦棋苑";

// Window messages exchanged with the lobby.
namespace lobby_msg {
inline constexpr std::uint32_t kConnecting = 22;   // to the lobby: connecting / refused; from it: reconnect
inline constexpr std::uint32_t kLoggedIn = 771;    // to the lobby: login sent / accepted; from it: query
inline constexpr std::uint32_t kIdle = 1024;       // reply: not playing; from it: leave
inline constexpr std::uint32_t kPlaying = 1125;    // reply: a game is running; from it: query
inline constexpr std::uint32_t kLoggingIn = 1126;  // reply: login sent, no answer yet
inline constexpr std::uint32_t kDealt = 1127;      // to the lobby: a hand was dealt
}  // namespace lobby_msg

bool LobbyWindowExists(Session& session);
// Each ends the program when the lobby window no longer exists.
void RestoreLobby(Session& session);
void MinimizeLobby(Session& session);
// Posts without waiting; a missing lobby is ignored.
void NotifyLobby(Session& session, std::uint32_t msg);

}  // namespace jj
