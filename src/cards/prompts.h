// The declaration prompts: which declarations a prompt's mask offers on which button, and which
// button the bidding clock presses when it runs out.
#pragma once

#include <cstdint>

namespace jj {

struct CardsState;

// Takes the prompt of a mask into the records: the code of each button shown, left to right, and
// the default button. The number of buttons shown; 0 for a mask no prompt has.
int TakePrompt(CardsState& cards, std::uint16_t mask);

}  // namespace jj
