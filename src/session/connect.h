// Opening the connection the lobby's command line names, and opening it again when the lobby asks.
#pragma once

#include "session/launch.h"

namespace jj {

struct Session;

// Takes the launch parameters, builds the login packet (the only place the password lives from
// now on) and opens the connection.
void StartSession(Session& session, ParsedLaunch launch);

// Opens the connection the launch parameters name (direct or through the proxy). A reconnect
// attempt's proxy failure shows no message box: the next attempt follows.
void OpenConnection(Session& session, bool reconnectAttempt = false);

// The lobby's message 22: connect again.
void ReconnectForLobby(Session& session);

}  // namespace jj
