// The treasure-box round between a game's end and its results: five boxes for each taking-part
// seat, five seconds to choose, the boxes opening and the prizes counting up.
#pragma once

namespace jj {

class Client;

// Run by the results step when the plug-in's score information arrived in plug-in state 2.
void StartBoxRound(Client& client);
// The own choice (a box 0-4), or -1 to open the other seats' chosen boxes.
void OpenBoxes(Client& client, int choice);
// One TimerProp tick of the reveal; false when the reveal is over (the timer stays stopped).
bool RevealStep(Client& client);

}  // namespace jj
