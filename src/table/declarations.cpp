#include "client.h"
#include "session/handlers.h"

namespace jj {

void OnDeclaration(Client&, const Packet&) {}

}  // namespace jj
