// Opening the connection the lobby's command line names, and opening it again when the lobby asks.
#pragma once

#include "session/launch.h"

namespace jj {

struct Session;

// Takes the launch parameters, builds the login packet (the only place the password lives from
// now on) and opens the connection.
void StartSession(Session& session, ParsedLaunch launch);

// Opens the connection the launch parameters name (direct or through the proxy).
void OpenConnection(Session& session);

// The lobby's message 22: connect again.
void ReconnectForLobby(Session& session);

}  // namespace jj
