// The own hand's choice: the cards raised for the next play.
#pragma once

namespace jj {

struct GameRecords;

// Whether slot k of the own hand holds a card raised for the next play.
bool IsRaised(const GameRecords& records, int slot);
// The slot of the own hand whose card a card control (0..9) shows, or -1.
int OwnSlotOfImage(const GameRecords& records, int imageIndex);

}  // namespace jj
