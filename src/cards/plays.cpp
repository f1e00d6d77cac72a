#include "client.h"
#include "session/handlers.h"

namespace jj {

void OnDeclarePrompt(Client&, const Packet&) {}
void OnTurn(Client&, const Packet&) {}

}  // namespace jj
