// The own hand's rules on the game's records alone: no client, no forms, no session.
#include <gtest/gtest.h>

#include <vector>

#include "cards/hand.h"
#include "cards/plays.h"
#include "protocol/packet.h"
#include "table/game_records.h"

namespace jj::test {
namespace {

// The third argument tells these six cards apart. Codes rebuilt from a received turn carry just
// value and suit, so expectations about those use the two-argument form.
constexpr CardCode kHeart8 = MakeCard(order::kEight, suit::kHearts, 1);
constexpr CardCode kSpade8 = MakeCard(order::kEight, suit::kSpades, 2);
constexpr CardCode kClub9 = MakeCard(9, suit::kClubs, 3);
constexpr CardCode kDiamond9 = MakeCard(9, suit::kDiamonds, 4);
constexpr CardCode kSmallJoker = MakeCard(order::kSmallJoker, suit::kSpades, 5);
constexpr CardCode kBigJoker = MakeCard(order::kBigJoker, suit::kHearts, 6);

// A hand of these cards in this order, the raised ones marked.
GameRecords Hand(const std::vector<CardCode>& codes, const std::vector<int>& raised) {
  // Fills seat 0 and nothing else. Each imageIndex starts equal to its slot, so a later mismatch
  // shows which card moved. Every index in raised must be below codes.size(), or the mark lands on
  // a slot outside the hand.
  GameRecords r;
  PlayerRecord& own = r.table.Players[0];
  for (std::size_t k = 0; k < codes.size(); ++k) {
    own.hand[k].code = codes[k];
    own.hand[k].imageIndex = static_cast<std::int16_t>(k);
  }
  own.handCount = static_cast<std::int16_t>(codes.size());
  for (int k : raised) own.hand[static_cast<std::size_t>(k)].raised = true;
  return r;
}

struct PlayCase {
  const char* name;
  std::vector<CardCode> hand;
  std::vector<int> raised;
  bool mustPlayHeart8;
  int tableType;   // 0: a free lead
  int tableValue;  // the first value of the play to beat
  bool mayPlay;
};

TEST(HandRules, TheRulesDecideWhetherTheChosenCardsMayBePlayed) {
  // The last three rows face a type 1 play of value 8: a nine beats it, another eight only equals
  // it, and two nines fail because a pair is a different type.
  const PlayCase cases[] = {
      {"nothing raised", {kHeart8, kClub9}, {}, false, 0, 0, false},
      {"a single on a free lead", {kHeart8, kClub9}, {1}, false, 0, 0, true},
      {"a pair", {kHeart8, kSpade8, kClub9}, {0, 1}, false, 0, 0, true},
      {"two values are no set", {kHeart8, kClub9}, {0, 1}, false, 0, 0, false},
      {"the two jokers together", {kSmallJoker, kBigJoker}, {0, 1}, false, 0, 0, true},
      {"the first lead without the eight of hearts", {kSpade8, kClub9}, {1}, true, 0, 0, false},
      {"the first lead with it", {kHeart8, kClub9}, {0}, true, 0, 0, true},
      {"a higher single beats", {kClub9}, {0}, false, 1, 8, true},
      {"an equal single does not", {kSpade8}, {0}, false, 1, 8, false},
      {"a pair does not beat a single", {kClub9, kDiamond9}, {0, 1}, false, 1, 8, false},
  };
  for (const PlayCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameRecords r = Hand(c.hand, c.raised);
    r.cards.MustPlayHeartEight = c.mustPlayHeart8;
    r.cards.TablePlayType = c.tableType;
    // A table entry is value * 256 plus the suit, so value 8 becomes 2048 here with the suit bits
    // left at zero.
    r.cards.TablePlay[0] = c.tableValue * 256;
    EXPECT_EQ(MayPlay(r.cards, ChosenCards(r)), c.mayPlay);
  }
}

TEST(HandRules, APlayLeavesTheHandInOrderAndAnEmptyHandTakesTheNextPlace) {
  // The raised nines sit in the middle, so closing the gap must bring the eight from slot 3 to
  // slot 1 along with its imageIndex 3.
  GameRecords r = Hand({kSmallJoker, kClub9, kDiamond9, kHeart8}, {1, 2});
  // One seat has already finished, which is why emptying this hand later yields place 2.
  r.cards.FinishedCount = 1;
  const ChosenPlay pair = ChosenCards(r);
  ASSERT_EQ(pair.type, 2);
  EXPECT_EQ(RecordOwnPlay(r, pair), 0) << "cards are left";
  const PlayerRecord& own = r.table.Players[0];
  ASSERT_EQ(own.handCount, 2);
  EXPECT_EQ(own.hand[0].code, kSmallJoker);
  EXPECT_EQ(own.hand[1].code, kHeart8);
  EXPECT_EQ(own.hand[1].imageIndex, 3) << "a card keeps its control";
  EXPECT_FALSE(IsRaised(r, 0) || IsRaised(r, 1));
  EXPECT_EQ(r.cards.TablePlayType, 2);
  EXPECT_EQ(r.cards.TableCards[0].count, 2);
  EXPECT_EQ(r.cards.TableCards[0].images[0], 1);
  EXPECT_EQ(r.cards.TablePlay[1], 9 * 256 + suit::kDiamonds);

  // MayPlay is not asked about this joker and eight; the step is there to empty the hand.
  r.table.Players[0].hand[0].raised = r.table.Players[0].hand[1].raised = true;
  EXPECT_EQ(RecordOwnPlay(r, ChosenCards(r)), 2) << "the emptied hand takes the next place";
  EXPECT_EQ(own.handCount, 0);
  EXPECT_EQ(own.finishPlace, 2);

  GameRecords last = Hand({kClub9}, {0});
  // With three places gone the result is 0 although the hand is empty, so a 0 from RecordOwnPlay
  // does not prove that cards are left.
  last.cards.FinishedCount = 3;
  EXPECT_EQ(RecordOwnPlay(last, ChosenCards(last)), 0) << "three places are given at most";
}

TEST(HandRules, ADealIsRecordedCardByCardAndSortedOnceIn) {
  GameRecords r;
  const std::vector<CardCode> dealt = {kClub9, kBigJoker, kSpade8, kHeart8, kDiamond9};
  CheckDealFits(r.cards, 5);
  for (int k = 0; k < 5; ++k) {
    // Recording fills the slot and CountDealtCard then raises the counts, so between the two calls
    // the card exists but lies outside the hand.
    RecordDealtCard(r, k, dealt[static_cast<std::size_t>(k)]);
    EXPECT_EQ(r.table.Players[0].handCount, k) << "not held before it has landed";
    EXPECT_EQ(OwnSlotOfImage(r, k), -1) << "so no click can choose it";
    CountDealtCard(r);
    EXPECT_EQ(r.table.Players[3].handCount, k + 1) << "every seat holds one card more";
  }
  FinishDeal(r, 5);
  const auto& hand = r.table.Players[0].hand;
  // Highest value first. The equal nines and eights were also dealt in this order, so the list
  // does not show whether suit or arrival decides between them.
  const std::vector<CardCode> sorted = {kBigJoker, kClub9, kDiamond9, kSpade8, kHeart8};
  for (std::size_t k = 0; k < sorted.size(); ++k) {
    EXPECT_EQ(hand[k].code, sorted[k]) << k;
    // Sorting moves the codes and leaves each imageIndex in its slot, the reverse of a play, where
    // the remaining cards take theirs along.
    EXPECT_EQ(hand[k].imageIndex, static_cast<int>(k)) << "slots keep their controls";
  }
  EXPECT_EQ(r.cards.DealtSoFar, 5);
  // The limit counts cards already dealt: 5 + 5 reaches ten and passes, 5 + 6 makes eleven and
  // throws.
  EXPECT_NO_THROW(CheckDealFits(r.cards, 5));
  EXPECT_THROW(CheckDealFits(r.cards, 6), PacketRangeError) << "past the tenth card";
}

// Builds a turn with only its count and cards set. The cards' third MakeCard argument is dropped,
// since a turn card holds just suit mask and value.
msg::Turn Played(std::vector<CardCode> cards) {
  msg::Turn turn;
  turn.count = static_cast<std::uint8_t>(cards.size());
  for (std::size_t i = 0; i < cards.size(); ++i) {
    turn.cards[i] = {static_cast<std::uint8_t>(CardSuitMask(cards[i])), static_cast<std::uint8_t>(CardValue(cards[i]))};
  }
  return turn;
}

TEST(HandRules, AnotherSeatsPlayTakesItsNextCardControlsAndNoMoreThanTen) {
  GameRecords r;
  PlayerRecord& left = r.table.Players[1];
  left.handCount = 10;
  for (int i = 0; i < 10; ++i) left.hand[static_cast<std::size_t>(i)].imageIndex = static_cast<std::int16_t>(i);
  // Eight of the ten controls are used, so a play of three finds only 8 and 9. The returned codes
  // are cut to two as well, while the hand still drops by three, from 10 to 7.
  r.cards.UsedImages[1] = 8;

  const CardsOnTable laid = RecordOthersPlay(r, Played({kClub9, kDiamond9, kSpade8}), 1);
  EXPECT_EQ(laid.images, (std::vector<int>{8, 9})) << "the seat's ten card controls are all it has";
  EXPECT_EQ(laid.codes, (std::vector<CardCode>{MakeCard(9, suit::kClubs), MakeCard(9, suit::kDiamonds)}));
  EXPECT_EQ(r.cards.TableCards[1].count, 3) << "the table counts the play as sent";
  EXPECT_EQ(left.handCount, 7);
  EXPECT_EQ(r.cards.UsedImages[1], 10);
  EXPECT_EQ(r.cards.TablePlay[0], 9 * 256 + suit::kClubs);
}

TEST(HandRules, TheWatchedPlayTurnsUpTheLastCardsHeld) {
  // The held nines differ from the cards played, so the play cannot be matched by code: it takes
  // the end of the hand, slots 2 and 3 of four.
  GameRecords r = Hand({kClub9, kClub9, kClub9, kClub9}, {});
  const CardsOnTable laid = RecordWatchedPlay(r, Played({kHeart8, kSpade8}));
  EXPECT_EQ(laid.images, (std::vector<int>{2, 3}));
  EXPECT_EQ(r.table.Players[0].handCount, 2);
  EXPECT_EQ(r.cards.TableCards[0].count, 2);
  // No seat has finished in these records, so seat 2 gets place 1, returned and also stored in its
  // record.
  EXPECT_EQ(TakeFinishingPlace(r, 2), 1);
  EXPECT_EQ(r.table.Players[2].finishPlace, 1);
}

}  // namespace
}  // namespace jj::test
