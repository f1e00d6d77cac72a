/*
 * Table status packets have no effect: the handler's body is empty.
 */
#include "client.h"
#include "session/handlers.h"

namespace jj {

void OnTableStatus(Client&, const Packet&) {}

}  // namespace jj
