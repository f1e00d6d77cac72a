// The one way in for packets: the session stamp, the routing by command, the error trap.
#pragma once

#include "protocol/messages.h"

namespace jj {

class Client;

void DispatchPacket(Client& client, const Packet& packet);

// Handlers of this file's own commands.
void OnDealSessionDuties(Client& client, const msg::Deal& deal);      // command 1, before the deal itself
void OnLoginReply(Client& client, const msg::LoginReply& reply);      // command 18
void OnServerClose(Client& client, const msg::ServerClose& close);    // command 22

// Shows the notice dialog with a text, centred over the table and topmost.
void ShowNotice(Client& client, std::string_view text);
// The same with the text the dialog already holds.
void ShowNoticeOverTable(Client& client);

// The platform's site, shown after the welcome line.
inline constexpr const char* kSiteAddress = "www.mowa.example";

}  // namespace jj
