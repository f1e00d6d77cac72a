/*
 * Carries the own hand through a game in the shared GameRecords: dealt, sorted, chosen, played,
 * and at the end the cards a seat still held. The steps of a deal build on each other:
 * CheckDealFits first, RecordDealtCard and CountDealtCard for each card, FinishDeal last. A play
 * goes from ChosenCards through MayPlay to RecordOwnPlay, which reads the same raised flags again.
 * A seat's handCount decides which of its slots count; what lies past it is stale.
 */
#include "cards/hand.h"

#include <algorithm>
#include <utility>

#include "cards/card.h"
#include "cards/rules.h"
#include "protocol/messages.h"
#include "protocol/packet.h"
#include "table/game_records.h"

namespace jj {

// handCount is clamped to the array, so a negative count gives an empty list and one too large
// stops at the last slot.
std::vector<CardCode> HeldCodes(const PlayerRecord& record) {
  std::vector<CardCode> codes;
  const int held = std::clamp<int>(record.handCount, 0, static_cast<int>(record.hand.size()));
  for (int k = 0; k < held; ++k) codes.push_back(record.hand[static_cast<std::size_t>(k)].code);
  return codes;
}

std::vector<CardCode> RaisedCodes(const PlayerRecord& record) {
  std::vector<CardCode> codes;
  const int held = std::clamp<int>(record.handCount, 0, static_cast<int>(record.hand.size()));
  for (int k = 0; k < held; ++k) {
    if (record.hand[static_cast<std::size_t>(k)].raised) codes.push_back(record.hand[static_cast<std::size_t>(k)].code);
  }
  return codes;
}

// The handCount test matters after a play: when the last of five cards leaves, slot 4 keeps its
// raised flag, but handCount is 4 and the slot reads as not raised.
bool IsRaised(const GameRecords& records, int slot) {
  const PlayerRecord& own = records.table.Players[0];
  return slot >= 0 && slot < own.handCount && slot < 10 && own.hand[static_cast<std::size_t>(slot)].raised;
}

// Slot and control part once cards are played: if slot 2 leaves a fresh hand, slot 2 then holds
// control 3, so the control has to be searched for.
int OwnSlotOfImage(const GameRecords& records, int imageIndex) {
  const PlayerRecord& own = records.table.Players[0];
  for (int k = 0; k < own.handCount && k < 10; ++k) {
    if (own.hand[static_cast<std::size_t>(k)].imageIndex == imageIndex) return k;
  }
  return -1;
}

// Two passes of swaps. Values 5, 8, 8 with suit masks 1, 1, 4 become 8, 8, 5 in the first; the
// second swaps only cards of equal value, so it puts mask 4 before mask 1 without upsetting the
// value order. The raised flags stay with their slots too.
void SortHandCodes(PlayerRecord& record, int count) {
  count = std::min(count, 10);
  auto& hand = record.hand;
  for (int i = 0; i + 1 < count; ++i) {
    for (int j = i + 1; j < count; ++j) {
      if (CardValue(hand[i].code) < CardValue(hand[j].code)) std::swap(hand[i].code, hand[j].code);
    }
  }
  for (int i = 0; i + 1 < count; ++i) {
    for (int j = i + 1; j < count; ++j) {
      if (CardValue(hand[i].code) == CardValue(hand[j].code) && CardSuitMask(hand[i].code) < CardSuitMask(hand[j].code)) {
        std::swap(hand[i].code, hand[j].code);
      }
    }
  }
}

// DealtSoFar grows only in FinishDeal, so with 7 dealt a packet of 3 passes and one of 4 throws.
void CheckDealFits(const CardsState& cards, int count) {
  // Refused before the hand is touched.
  if (cards.DealtSoFar + count > 10) throw PacketRangeError("deal beyond the tenth card");
}

void RecordDealtCard(GameRecords& records, int slot, CardCode code) {
  HandSlot& card = records.table.Players[0].hand.at(static_cast<std::size_t>(slot));
  card.code = code;
  card.imageIndex = static_cast<std::int16_t>(slot);
  // The slot may still carry the flag of a card played earlier.
  card.raised = false;
}

void CountDealtCard(GameRecords& records) {
  for (auto& record : records.table.Players) ++record.handCount;
}

// Sorts as many cards as handCount says, so the dealt cards must have been counted before.
void FinishDeal(GameRecords& records, int count) {
  SortHandCodes(records.table.Players[0], records.table.Players[0].handCount);
  for (int seat = 1; seat < 4; ++seat) {
    for (int i = 0; i < 10; ++i) records.table.Players[seat].hand[i].imageIndex = static_cast<std::int16_t>(i);
  }
  records.cards.DealtSoFar += count;
}

// In a sorted hand the first code is the highest, and MayPlay compares by that one. Codes and
// images grow in step, so one index serves both in RecordOwnPlay.
ChosenPlay ChosenCards(const GameRecords& records) {
  const PlayerRecord& own = records.table.Players[0];
  ChosenPlay play;
  for (int k = 0; k < own.handCount && k < 10; ++k) {
    if (!IsRaised(records, k)) continue;
    play.codes.push_back(own.hand[static_cast<std::size_t>(k)].code);
    play.images.push_back(own.hand[static_cast<std::size_t>(k)].imageIndex);
  }
  play.type = ClassifyPlay(play.codes);
  return play;
}

bool MayPlay(const CardsState& c, const ChosenPlay& play) {
  if (play.codes.empty() || play.type == 0) return false;
  if (c.MustPlayHeartEight) {
    bool heartEight = false;
    for (CardCode code : play.codes) {
      heartEight |= CardValue(code) == order::kEight && CardSuitMask(code) == suit::kHearts;
    }
    if (!heartEight) return false;
  }
  // Type 0 on the table leaves nothing to beat. The shift drops the suit mask: value 8 with mask 4
  // is stored as 2052, and 2052 >> 8 is 8 again.
  return c.TablePlayType == 0 || PlayBeats(play.type, CardValue(play.codes[0]), c.TablePlayType, c.TablePlay[0] >> 8);
}

int RecordOwnPlay(GameRecords& records, const ChosenPlay& play) {
  CardsState& c = records.cards;
  PlayerRecord& own = records.table.Players[0];
  const int n = std::min<int>(static_cast<int>(play.codes.size()), kTableCardsMax);
  c.TablePlayType = play.type;
  c.TablePlayCount = n;
  for (int i = 0; i < n; ++i) {
    const auto at = static_cast<std::size_t>(i);
    c.TableCards[0].images[at] = static_cast<std::int16_t>(play.images[at]);
    c.TablePlay[at] = CardValue(play.codes[at]) * 256 + CardSuitMask(play.codes[at]);
  }
  c.TableCards[0].count = n;
  // Compact the hand: code and card control move down together.
  for (int k = 0; k < own.handCount;) {
    // After a removal k stays, because the next card has moved into slot k. With A and B raised in
    // A B C, k = 0 removes A, then B, and only C moves it on. The flags decide here, not
    // play.codes, so they must not change after ChosenCards.
    if (IsRaised(records, k)) {
      for (int j = k; j + 1 < own.handCount; ++j) own.hand[static_cast<std::size_t>(j)] = own.hand[static_cast<std::size_t>(j + 1)];
      --own.handCount;
    } else {
      ++k;
    }
  }
  return own.handCount == 0 ? TakeFinishingPlace(records, 0) : 0;
}

// The first seat gets 1. Once three places are given, neither the count nor the seat's finishPlace
// changes.
int TakeFinishingPlace(GameRecords& records, int seat) {
  CardsState& c = records.cards;
  if (c.FinishedCount >= 3) return 0;
  records.table.Players.at(static_cast<std::size_t>(seat)).finishPlace = static_cast<std::int16_t>(++c.FinishedCount);
  return c.FinishedCount;
}

std::vector<CardCode> ShownHand(const msg::RoundEnd& p) {
  std::vector<CardCode> shown;
  const int left = std::min<int>(p.cardsLeft, 10);
  for (int k = 0; k < left; ++k) {
    const CardCode code = p.cards[static_cast<std::size_t>(k)];
    if (IsValidCardPicture(CardPictureIndex(code))) shown.push_back(code);
  }
  return shown;
}

// Slots past the shown cards keep their old contents; the new handCount puts them out of use.
void HoldShownHand(PlayerRecord& player, const std::vector<CardCode>& shown) {
  const int count = std::min<int>(static_cast<int>(shown.size()), static_cast<int>(player.hand.size()));
  for (int k = 0; k < count; ++k) {
    player.hand[k].code = shown[static_cast<std::size_t>(k)];
    player.hand[k].imageIndex = static_cast<std::int16_t>(k);
  }
  player.handCount = static_cast<std::int16_t>(count);
}

}  // namespace jj
