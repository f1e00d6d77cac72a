/*
 * Classifies a set of cards by its size and compares two sets of the same type by first value.
 */
#include "cards/rules.h"

namespace jj {

int ClassifyPlay(std::span<const CardCode> codes) {
  const std::size_t n = codes.size();
  if (n == 0) return 0;
  if (n == 1) return 1;
  // The two jokers differ in value, so the loop below would refuse them.
  if (n == 2 && CardValue(codes[0]) > order::kKeyFive && CardValue(codes[1]) > order::kKeyFive) return 2;
  for (CardCode c : codes) {
    if (CardValue(c) != CardValue(codes[0])) return 0;
  }
  return n <= 4 ? static_cast<int>(n) : 0;
}

bool PlayBeats(int typeA, int firstValueA, int typeB, int firstValueB) {
  return typeA == typeB && firstValueB < firstValueA;
}

}  // namespace jj
