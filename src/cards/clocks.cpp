#include "cards/clocks.h"

#include "client.h"

namespace jj {

// The clocks' steps come with the turn prompt; the pump already runs them on time.
void PlayCountdownStep(Client&) {}
void BidCountdownStep(Client&) {}

}  // namespace jj
