#include "cards/declare.h"

#include "client.h"
#include "session/handlers.h"

namespace jj {

// The declaration prompt comes with the declarations; its clock already runs on time.
void OnDeclarePrompt(Client&, const Packet&) {}
void PressBidButton(Client&, int) {}

}  // namespace jj
