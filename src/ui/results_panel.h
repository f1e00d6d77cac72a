// The results panel after a round.
#pragma once

namespace jj {

class Client;

// The pump's results step; false when the rest of the tick is to be skipped.
bool ResultsStep(Client& client);

}  // namespace jj
