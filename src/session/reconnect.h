// Keep-alive, the connection watch and the reconnect request.
#pragma once

#include "protocol/messages.h"

namespace jj {

struct Session;

void TimerKeepAlive_Timer(Session& session);
// Pump slot 5, armed once the login is written: notices a socket that is no longer connected.
void ConnectionWatch(Session& session);
// Turns the login packet into the reconnect request (for the rest of the session) and opens the
// connection again; the login task or the proxy handshake writes it once connected.
void SendReconnectRequest(Session& session);
// Command 29 accepted: the session is back.
void ReconnectAccepted(Session& session);

}  // namespace jj
