#include "session/proxy.h"

#include "session/session.h"

namespace jj {

// The handshake itself comes with proxy support; until then a proxy launch stays unconnected.
void StartProxyHandshake(Session& s) { s.DirectToServer = false; }

void ProxyReplyArrived(Session&) {}

}  // namespace jj
