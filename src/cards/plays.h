// The plays of the other seats as the server reports them: what lies on the table and what the
// seat still holds.
#pragma once

#include <vector>

#include "cards/hand.h"
#include "protocol/messages.h"

namespace jj {

struct GameRecords;

// The cards a turn report says were played, in its order.
std::vector<CardCode> PlayedCards(const msg::Turn& turn);
// Another seat (1..3) played: its cards go onto its next unused card controls, which it has ten of.
CardsOnTable RecordOthersPlay(GameRecords& records, const msg::Turn& turn, int seat);
// The watched player played (a spectator's seat 0): the last cards of the hand held face down turn
// up.
CardsOnTable RecordWatchedPlay(GameRecords& records, const msg::Turn& turn);

}  // namespace jj
