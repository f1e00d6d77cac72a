// Keep-alive and the connection watch.
#pragma once

#include "protocol/messages.h"

namespace jj {

struct Session;

void TimerKeepAlive_Timer(Session& session);
void ConnectionWatch(Session& session);                                     // pump slot 5
void OnReconnectReply(Session& session, const msg::ReconnectReply& reply);  // command 29

}  // namespace jj
