// The results panel after a round.
#pragma once

namespace jj {

class Client;

// Shows the round's results from the four round-end records and starts the next-game countdown.
void ShowRoundResults(Client& client);
// The pump's results step; false when the rest of the tick is to be skipped.
bool ResultsStep(Client& client);

}  // namespace jj
