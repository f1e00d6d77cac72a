// The client's rule check of a play. The reference server judges every play again with its own
// code, on purpose: a client is never trusted, and two independent checks find each other's faults.
#pragma once

#include <cstdint>
#include <span>

#include "cards/card.h"

namespace jj {

// 0 = not a valid set; otherwise the number of cards (the two jokers together: 2).
int ClassifyPlay(std::span<const CardCode> codes);
// A beats B when both have the same type and A's first value is higher; a tie does not beat.
bool PlayBeats(int typeA, int firstValueA, int typeB, int firstValueB);

}  // namespace jj
