// The records taken back to empty: between games, and when the table session ends.
#pragma once

namespace jj {

struct GameRecords;

// The hands and the seats' card slots are empty and no game runs.
void ClearHands(GameRecords& records);
// What one game left behind: its declarations, the turn and its clocks, the cards on the table.
void ClearGameRecords(GameRecords& records);
// The people at the table and the session's counters: nobody seated, nothing dealt.
void ClearSessionRecords(GameRecords& records);

}  // namespace jj
