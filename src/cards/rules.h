// The rule check of a play and the play action command 7.
#pragma once

#include <cstdint>
#include <span>

#include "cards/card.h"

namespace jj {

class Client;

// 0 = not a valid set; otherwise the number of cards (the two jokers together: 2).
int ClassifyPlay(std::span<const CardCode> codes);
// A beats B when both have the same type and A's first value is higher; a tie does not beat.
bool PlayBeats(int typeA, int firstValueA, int typeB, int firstValueB);

// Plays the raised cards when they pass the rules; otherwise shows "不符合规则！".
void PlaySelected(Client& client);
// The 过 button's pass.
void SendPass(Client& client);
// The pass packet alone (the clock's automatic pass, the hint's pass).
void SendPassPacket(Client& client);
// The rule notice.
void ShowRuleNotice(Client& client);
// The notice's 知道了 hides it.
void ChuPai_Label1_Click(Client& client);

}  // namespace jj
