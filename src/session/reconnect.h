// Keep-alive and the connection watch.
#pragma once

#include "protocol/messages.h"

namespace jj {

class Client;

void TimerKeepAlive_Timer(Client& client);
void ConnectionWatch(Client& client);  // pump slot 5
void OnReconnectReply(Client& client, const msg::ReconnectReply& reply);  // command 29

}  // namespace jj
