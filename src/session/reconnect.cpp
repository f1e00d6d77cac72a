#include "session/reconnect.h"

#include "client.h"
#include "session/rings.h"

namespace jj {

void TimerKeepAlive_Timer(Client& client) {
  SendPacket(client, msg::KeepAlive{client.table.Players[0].seatMask}.Encode());
}

// The watch and the silent reconnect come with reconnection; the pump already polls on time.
void ConnectionWatch(Client&) {}
void OnReconnectReply(Client&, const msg::ReconnectReply&) {}

}  // namespace jj
