#include "session/reconnect.h"

#include "client.h"
#include "session/handlers.h"
#include "session/rings.h"
#include "protocol/wire.h"

namespace jj {

void TimerKeepAlive_Timer(Client& client) {
  Packet p(cmd::kKeepAlive);
  p.Put(off::kSeat, client.table.Players[0].seatMask);
  SendPacket(client, p);
}

// The watch and the silent reconnect come with reconnection; the pump already polls on time.
void ConnectionWatch(Client&) {}
void OnReconnectReply(Client&, const Packet&) {}

}  // namespace jj
