// The table's face taken back to empty: between games, and when the table session ends.
#pragma once

namespace jj {

struct TableFace;

// What a game left on the table: the cards, fans, bubbles and marks, the play buttons and the
// clock, the details window's marks; the seats' play anchors back at their places.
void ClearTableFace(TableFace& face);
// What the session showed of the people: portraits, names, coins, levels and ready marks, the
// results and the history, the message lines, the chat, the dialogs; the window minimized.
void ClearSessionFace(TableFace& face);

}  // namespace jj
