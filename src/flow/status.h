// The table's status messages: a game starts, the advertisement closes, the coin check after a
// game removes players without enough coins.
#pragma once

#include "protocol/messages.h"

namespace jj {

class Client;

// Command 16 from the server.
void OnTableStatus(Client& client, const msg::TableStatus& status);
// The own seat is gone: the others emptied, the connection closed, the notice shown.
void DropFromTable(Client& client);

}  // namespace jj
