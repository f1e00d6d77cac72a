#include "session/reconnect.h"

#include "session/rings.h"
#include "session/session.h"

namespace jj {

void TimerKeepAlive_Timer(Session& s) { SendPacket(s, msg::KeepAlive{s.events.OwnSeatMask()}.Encode()); }

// The watch and the silent reconnect come with reconnection; the pump already polls on time.
void ConnectionWatch(Session&) {}
void OnReconnectReply(Session&, const msg::ReconnectReply&) {}

}  // namespace jj
