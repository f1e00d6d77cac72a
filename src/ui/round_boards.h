// The archive of the round's score boards: one INI section per round in "info.mv" in the data
// folder (beside the program when the user may write there), kept while the table session lasts.
#pragma once

namespace jj {

struct TableFace;

inline constexpr const char* kInfoFileName = "info.mv";

// Writes the board now shown as the section of the round.
void SaveRoundBoard(TableFace& face, int round);
// Deletes the archive, with every round in it.
void RemoveRoundBoards(TableFace& face);
// Fills the board from the section of the round; round 0 changes nothing.
void LoadRoundBoard(TableFace& face, int round);

}  // namespace jj
