// The archive of the round's score boards: one INI section per round in "info.mv" in the data
// folder (beside the program when the user may write there), kept while the table session lasts.
#pragma once

namespace jj {

class Client;

// Writes the board now shown as the section of the round.
void SaveRoundBoard(Client& client, int round);
// Deletes the archive, with every round in it.
void RemoveRoundBoards(Client& client);
// Fills the board from the section of the round; round 0 changes nothing.
void LoadRoundBoard(Client& client, int round);
// The toolbar's score-board button: hides the board, or refills it with the last round and shows it.
void ScoreBoardButton_Click(Client& client);

}  // namespace jj
