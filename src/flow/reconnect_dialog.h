// The reconnect dialog: after a lost connection during a game, an attempt every three seconds, up
// to 21, then the notice that the network is gone.
#pragma once

namespace jj {

class Client;

// Loaded (and kept hidden) by the connection watch when a game may be rejoined.
void frmReconnect_Load(Client& client);
void TimerReconnect_Timer(Client& client);
void TimerCount_Timer(Client& client);

inline constexpr int kMaxReconnectAttempts = 21;

}  // namespace jj
