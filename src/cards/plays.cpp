/*
 * Turns a server's turn report into table records for the seats this client does not play itself.
 * Both recorders write the play to beat into TablePlay, the card controls into TableCards, and
 * lower the seat's handCount. They differ in the slots they use: another seat's are taken from the
 * front, counted by UsedImages, a watched player's from the end of the hand.
 */
#include "cards/plays.h"

#include <algorithm>
#include <cstddef>

#include "table/game_records.h"
#include "table/seats.h"

namespace jj {

namespace {

bool HasControl(int seat, int image) { return IsSeat(seat) && image >= 0 && image <= 9; }

// Only the suit bits of the byte are kept, so other bits in it cannot reach MakeCard.
CardCode PlayedCard(const msg::Turn& turn, int i) {
  const auto& card = turn.cards[static_cast<std::size_t>(i)];
  return MakeCard(card.value, static_cast<int>(card.suit & card_code::kSuit.mask));
}

}  // namespace

std::vector<CardCode> PlayedCards(const msg::Turn& turn) {
  std::vector<CardCode> cards;
  const int n = std::min<int>(turn.count, static_cast<int>(turn.cards.size()));
  for (int i = 0; i < n; ++i) cards.push_back(PlayedCard(turn, i));
  return cards;
}

// UsedImages[s] is the first slot not yet shown: at 3, a play of two cards takes slots 3 and 4 and
// leaves it at 5. The returned cards are those that got a control.
CardsOnTable RecordOthersPlay(GameRecords& records, const msg::Turn& turn, int s) {
  CardsState& c = records.cards;
  PlayerRecord& record = records.table.Players.at(static_cast<std::size_t>(s));
  const int n = turn.count;
  CardsOnTable laid;
  for (int i = 0; i < n && i < kTableCardsMax; ++i) {
    const int k = c.UsedImages[s] + i;
    if (k >= 10) break;  // a seat has ten card pictures and no more
    const CardCode code = PlayedCard(turn, i);
    c.TablePlay[i] = CardValue(code) * 256 + CardSuitMask(code);
    const int image = record.hand[static_cast<std::size_t>(k)].imageIndex;
    if (!HasControl(s, image)) break;
    laid.codes.push_back(code);
    laid.images.push_back(image);
    c.TableCards[s].images[i] = static_cast<std::int16_t>(image);
  }
  c.TableCards[s].count = n;
  record.handCount = static_cast<std::int16_t>(std::max(0, record.handCount - n));
  c.UsedImages[s] = std::min(10, c.UsedImages[s] + n);
  return laid;
}

// With 7 cards held and 2 played, first is 5: slots 5 and 6 turn up and handCount drops to 5, so
// the next play ends just before them.
CardsOnTable RecordWatchedPlay(GameRecords& records, const msg::Turn& turn) {
  CardsState& c = records.cards;
  PlayerRecord& own = records.table.Players[0];
  const int held = std::clamp<int>(own.handCount, 0, 10);
  const int n = std::min<int>(turn.count, held);
  const int first = held - n;
  CardsOnTable laid;
  for (int i = 0; i < n; ++i) {
    const CardCode code = PlayedCard(turn, i);
    c.TablePlay[i] = CardValue(code) * 256 + CardSuitMask(code);
    const int image = own.hand[static_cast<std::size_t>(first + i)].imageIndex;
    if (!HasControl(0, image)) break;
    laid.codes.push_back(code);
    laid.images.push_back(image);
    c.TableCards[0].images[i] = static_cast<std::int16_t>(image);
  }
  c.TableCards[0].count = n;
  own.handCount = static_cast<std::int16_t>(first);
  return laid;
}

}  // namespace jj
