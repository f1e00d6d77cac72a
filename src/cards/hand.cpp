#include "cards/hand.h"

#include "table/game_records.h"

namespace jj {

bool IsRaised(const GameRecords& records, int slot) {
  const PlayerRecord& own = records.table.Players[0];
  return slot >= 0 && slot < own.handCount && slot < 10 && own.hand[static_cast<std::size_t>(slot)].raised;
}

int OwnSlotOfImage(const GameRecords& records, int imageIndex) {
  const PlayerRecord& own = records.table.Players[0];
  for (int k = 0; k < own.handCount && k < 10; ++k) {
    if (own.hand[static_cast<std::size_t>(k)].imageIndex == imageIndex) return k;
  }
  return -1;
}

}  // namespace jj
