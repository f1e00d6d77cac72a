// A card as a person says it, suit then rank: "红桃 8", "黑桃 10", "方块 5", "小王". The screen
// reader, the spoken mode and the server's protocol description say cards this one way.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "protocol/card_code.h"

namespace jj {

// A code that names no card of the deck says "未知的牌" (an unknown card); the card back "暗牌".
std::string CardName(CardCode code);
// Names joined by the separator, in the order given.
std::string CardNames(std::span<const CardCode> codes);
inline constexpr std::string_view kCardNameSeparator = "、";

}  // namespace jj
