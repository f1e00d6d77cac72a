#include "cards/prompts.h"

#include <array>

#include "cards/cards_state.h"

namespace jj {

namespace {

struct Prompt {
  std::uint16_t mask;
  std::array<int, 3> codes;  // left to right; -1 = no button
  int defaultButton;         // pressed when the bidding clock runs out
};

// A time-out on a three-button prompt presses its 过: the default the table was given there
// pressed a button those prompts do not show, which surrendered for a player who only waited.
constexpr Prompt kPrompts[] = {
    {513, {9, 0, -1}, 1}, {129, {7, 0, -1}, 1}, {65, {6, 0, -1}, 1}, {257, {8, 0, -1}, 1},
    {33, {5, 0, -1}, 1},  {17, {4, 0, -1}, 1},  {9, {3, 0, -1}, 1},  {5, {2, 0, -1}, 1},
    {3, {1, 0, -1}, 1},   {25, {4, 3, 0}, 2},   {13, {2, 3, 0}, 2},  {11, {1, 3, 0}, 2},
};

}  // namespace

int TakePrompt(CardsState& c, std::uint16_t mask) {
  int shown = 0;
  for (const Prompt& prompt : kPrompts) {
    if (prompt.mask != mask) continue;
    for (int i = 0; i < 3 && prompt.codes[i] >= 0; ++i) {
      c.ButtonCodes[i] = prompt.codes[i];
      shown = i + 1;
    }
    c.BidDefaultButton = prompt.defaultButton;
  }
  return shown;
}

}  // namespace jj
