// The table's side of the connection's own messages: the welcome after the login, the window's
// duties when a game is dealt, and the server closing the session.
#pragma once

#include "protocol/messages.h"

namespace jj {

class Client;

// Command 1, before the hand itself and after the session released its holds: the window brought
// up, the names of the last game kept, the game number taken, the props cleared, the lobby told,
// the clocks stopped.
void OnDealArrived(Client& client, const msg::Deal& deal);
void OnLoginReply(Client& client, const msg::LoginReply& reply);    // command 18
void OnServerClose(Client& client, const msg::ServerClose& close);  // command 22
void OnReconnectReply(Client& client, const msg::ReconnectReply& reply);  // command 29

// The platform's site, shown after the welcome line.
inline constexpr const char* kSiteAddress = "www.mowa.example";

}  // namespace jj
