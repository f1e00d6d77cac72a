// The session's side of leaving: the leave packet, and the connection wound down.
#pragma once

namespace jj {

struct Session;

// Tells the server the client leaves: the pump stops, the leave packet is written at once when the
// socket is connected, and the server gets a moment to take it.
void WriteLeave(Session& session);
// The pump and the keep-alive stopped, the socket closed, the login to be sent again.
void StopSession(Session& session);
// The server put the player off the table: the pump stops and the socket closes; two seconds later
// whatever was still on its way either way is dropped.
void DropConnection(Session& session);

}  // namespace jj
