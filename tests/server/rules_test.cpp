/*
 * Checks a forty-card game from the deck up: contents and seeded shuffles first, then card
 * encoding, the verdicts on plays, and the moves offered or made for a player. Cards are built by
 * hand or dealt from a fixed seed, so results are repeatable. Most rule tests are tables of cases
 * run through one loop. The checks also lean on each other: generated plays go back through the
 * validator, and accepted plays are classified and compared with the table again.
 */
#include "rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cards.h"
#include "deck.h"

namespace jj::server {
namespace {

// The exact hands and codes in GoldenDeal hold for this seed alone, so changing it means recording
// them again.
constexpr std::uint64_t kSeed = 20240601;

// Suits are single bits: 1 diamonds, 2 clubs, 4 hearts, 8 spades. The identifier stays 0 where a
// test looks at faces only; dealt cards carry 1 to 40.
Card C(std::uint8_t value, std::uint8_t suit, std::uint8_t id = 0) { return Card{value, suit, id}; }

// Builds the play to be beaten by passing the cards through the validator as a free lead, so the
// set must itself be legal. EXPECT is needed here because the ASSERT macros do not compile in a
// function that returns a value.
Play Table(std::vector<Card> cards) {
  Play p;
  EXPECT_EQ(CheckCards(std::move(cards), Play{}, false, &p), PlayError::kNone);
  return p;
}

TEST(ServerDeck, HoldsTheFortyCardsOfTheGame) {
  const auto deck = StandardDeck();
  std::map<std::uint8_t, std::set<std::uint8_t>> suits;
  // insert reports false for a suit already stored under that value, so a duplicate face fails
  // here with its name.
  for (const auto& c : deck) EXPECT_TRUE(suits[c.value].insert(c.suit).second) << CardName(c);
  const std::set<std::uint8_t> all = {kDiamonds, kClubs, kHearts, kSpades};
  // The cast makes a failure print a number; a std::uint8_t would stream as a character.
  for (std::uint8_t v = kEight; v <= kTwo; ++v) EXPECT_EQ(suits[v], all) << int(v);
  EXPECT_EQ(suits[kThree], all);
  EXPECT_EQ(suits[kFive], (std::set<std::uint8_t>{kDiamonds, kHearts}));
  EXPECT_EQ(suits[kSmallJoker], std::set<std::uint8_t>{kDiamonds});
  EXPECT_EQ(suits[kBigJoker], std::set<std::uint8_t>{kDiamonds});
  // Eight values from eight to two, plus three, five and the two jokers, make 12. The cards add up
  // as 8*4 + 4 + 2 + 2 = 40.
  EXPECT_EQ(suits.size(), 12u) << "no fours, sixes or sevens, no plain threes or fives";
}

TEST(ServerDeck, GoldenDeal) {
  const auto deck = ShuffledDeck(kSeed, 1);
  const auto hands = DealHands(deck);
  // The names run from high to low: jokers, 5, 3, 2, ace, king and so on down to 8. Equal values
  // go spades, hearts, clubs, diamonds.
  EXPECT_EQ(CardNames(hands[0]), "小王 5♦ A♠ K♣ Q♥ Q♦ 10♠ 10♣ 9♠ 9♦");
  EXPECT_EQ(CardNames(hands[1]), "大王 3♦ 2♥ 2♣ K♠ Q♠ 10♥ 9♣ 8♥ 8♦");
  EXPECT_EQ(CardNames(hands[2]), "3♣ 2♠ 2♦ A♣ A♦ K♥ J♣ 10♦ 9♥ 8♠");
  EXPECT_EQ(CardNames(hands[3]), "5♥ 3♠ 3♥ A♥ K♦ Q♣ J♠ J♥ J♦ 8♣");
  // The codes as dealt: identifier in the top byte, value, suit.
  EXPECT_EQ(deck[0].Code(), 0x01000c04u);
  // 0x03001101 splits into identifier 3, value 0x11 (a five) and suit 1 (diamonds), which is the
  // 5♦ in the first hand.
  EXPECT_EQ(deck[2].Code(), 0x03001101u);
  EXPECT_EQ(CardNames(DealHands(ShuffledDeck(kSeed, 2))[0]), "5♥ 3♠ 3♦ 2♥ A♠ A♣ K♦ J♠ 9♠ 9♣");
}

TEST(ServerDeck, EveryDealIsAPermutationWithUniqueIdentifiers) {
  for (std::uint32_t game = 1; game <= 200; ++game) {
    const auto deck = ShuffledDeck(kSeed, game);
    std::set<std::pair<int, int>> faces;
    std::set<int> ids;
    for (const auto& c : deck) {
      faces.insert({c.value, c.suit});
      ids.insert(c.id);
      EXPECT_GE(c.id, 1);
      EXPECT_LE(c.id, 40);
    }
    ASSERT_EQ(faces.size(), 40u) << game;
    // Forty different identifiers, all between 1 and 40, mean that each number is used and none is
    // left out.
    ASSERT_EQ(ids.size(), 40u) << game;
    ASSERT_EQ(deck, ShuffledDeck(kSeed, game)) << "a pure function of seed and game number";
  }
  EXPECT_NE(ShuffledDeck(kSeed, 1), ShuffledDeck(kSeed + 1, 1));
}

TEST(ServerCards, CodesPicturesAndNames) {
  struct Case {
    Card card;
    std::uint32_t code;
    int picture;
    const char* name;
  };
  // A picture number is 16 times the suit's row (diamonds 0, clubs 1, hearts 2, spades 3) plus the
  // printed number. The three of hearts is therefore 2*16 + 3 = 35, although its value in the code
  // is 0x10, because threes rank above twos. The jokers have fixed pictures, 16 and 17.
  const std::vector<Case> cases = {
      {C(kEight, kHearts, 7), 0x07000804, 2 * 16 + 8, "8♥"}, {C(kThree, kHearts, 1), 0x01001004, 2 * 16 + 3, "3♥"},
      {C(kFive, kDiamonds, 40), 0x28001101, 5, "5♦"},        {C(kSmallJoker, kDiamonds, 2), 0x02001201, 16, "小王"},
      {C(kBigJoker, kDiamonds, 3), 0x03001301, 17, "大王"},  {C(kTwo, kSpades, 9), 0x09000f08, 3 * 16 + 15, "2♠"},
      {C(10, kClubs, 5), 0x05000a02, 16 + 10, "10♣"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.card.Code(), c.code) << c.name;
    EXPECT_EQ(CardPicture(c.card), c.picture) << c.name;
    EXPECT_EQ(CardName(c.card), c.name);
  }
}

TEST(ServerRules, JudgesPlaysLikeTheClient) {
  const Card h8 = C(kEight, kHearts), d8 = C(kEight, kDiamonds), s8 = C(kEight, kSpades);
  const Card n9 = C(9, kClubs), n9b = C(9, kHearts), t10 = C(10, kSpades), t10b = C(10, kHearts), t10c = C(10, kClubs);
  const Card k13 = C(13, kSpades), two = C(kTwo, kDiamonds), three = C(kThree, kClubs);
  const Card fiveD = C(kFive, kDiamonds), fiveH = C(kFive, kHearts), sj = C(kSmallJoker, 1), bj = C(kBigJoker, 1);
  const Card q1 = C(12, 1), q2 = C(12, 2), q4 = C(12, 4), q8 = C(12, 8);
  struct Case {
    const char* name;
    std::vector<Card> cards;
    std::vector<Card> table;
    bool firstLead;
    PlayError expected;
  };
  // Some cases break two rules and so fix which error wins: five cards of mixed value report the
  // count, and a big joker on a pair reports the differing count despite its rank. The two jokers
  // differ in value yet form a pair. Suits do not break ties, so an equal pair is not higher.
  const std::vector<Case> cases = {
      {"single", {k13}, {}, false, PlayError::kNone},
      {"pair", {n9, n9b}, {}, false, PlayError::kNone},
      {"three of a kind", {t10, t10b, t10c}, {}, false, PlayError::kNone},
      {"four of a kind", {q1, q2, q4, q8}, {}, false, PlayError::kNone},
      {"joker pair", {sj, bj}, {}, false, PlayError::kNone},
      {"pair of key fives", {fiveD, fiveH}, {}, false, PlayError::kNone},
      {"mixed values", {n9, t10}, {}, false, PlayError::kNotOneValue},
      {"joker and another card", {bj, two}, {}, false, PlayError::kNotOneValue},
      {"three with one odd card", {t10, t10b, n9}, {}, false, PlayError::kNotOneValue},
      {"five cards", {q1, q2, q4, q8, k13}, {}, false, PlayError::kTooManyCards},
      {"nothing", {}, {}, false, PlayError::kEmpty},
      {"higher single", {k13}, {t10}, false, PlayError::kNone},
      {"three beats a two", {three}, {two}, false, PlayError::kNone},
      {"higher pair", {t10, t10b}, {n9, n9b}, false, PlayError::kNone},
      {"equal pair", {n9, n9b}, {C(9, 8), C(9, 1)}, false, PlayError::kNotHigher},
      {"lower single", {n9}, {t10}, false, PlayError::kNotHigher},
      {"wrong count", {t10, t10b, t10c}, {n9, n9b}, false, PlayError::kCountDiffers},
      {"single on a pair", {bj}, {n9, n9b}, false, PlayError::kCountDiffers},
      {"joker pair beats any pair", {sj, bj}, {fiveD, fiveH}, false, PlayError::kNone},
      {"no pair beats the jokers", {fiveD, fiveH}, {sj, bj}, false, PlayError::kNotHigher},
      {"first lead without the eight of hearts", {d8}, {}, true, PlayError::kNeedsHeartEight},
      {"first lead, set without it", {q1, q2}, {}, true, PlayError::kNeedsHeartEight},
      {"first lead, eight of hearts", {h8}, {}, true, PlayError::kNone},
      {"first lead, pair with it", {d8, h8}, {}, true, PlayError::kNone},
      {"first lead, three eights", {s8, d8, h8}, {}, true, PlayError::kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A default Play stands for an empty table, where any legal set may lead.
    const Play table = c.table.empty() ? Play{} : Table(c.table);
    Play play;
    EXPECT_EQ(CheckCards(c.cards, table, c.firstLead, &play), c.expected) << Describe(c.expected);
    if (c.expected == PlayError::kNone) {
      EXPECT_EQ(play.type, ClassifyPlay(play.cards));
      // The cards of an accepted play must come out in HighFirst order, whatever order they went
      // in; the case with 8♠, 8♦, 8♥ needs reordering.
      EXPECT_TRUE(std::is_sorted(play.cards.begin(), play.cards.end(), HighFirst));
      if (!table.empty()) {
        EXPECT_TRUE(PlayBeats(play, table));
      }
    }
  }
}

TEST(ServerRules, IdentifiersMustNameHeldCardsOnce) {
  const std::vector<Card> hand = {C(12, 1, 4), C(12, 2, 9), C(9, 4, 30)};
  struct Case {
    const char* name;
    std::vector<std::uint8_t> ids;
    PlayError expected;
  };
  // Naming card 4 twice is a repeat even though it is held. The last case also names 1 and 2,
  // which are not in the hand, but the count is reported first.
  const std::vector<Case> cases = {
      {"held pair", {4, 9}, PlayError::kNone},
      {"not held", {5}, PlayError::kNotHeld},
      {"one held, one not", {4, 10}, PlayError::kNotHeld},
      {"named twice", {4, 4}, PlayError::kRepeated},
      {"identifier zero", {0}, PlayError::kNotHeld},
      {"none", {}, PlayError::kEmpty},
      {"too many", {4, 9, 30, 1, 2}, PlayError::kTooManyCards},
  };
  for (const auto& c : cases) {
    // The null output asks for the verdict alone, without the resulting play.
    EXPECT_EQ(CheckIds(hand, c.ids, Play{}, false, nullptr), c.expected) << c.name;
  }
}

TEST(ServerRules, LegalPlaysAreLegalAndComplete) {
  for (std::uint32_t game = 1; game <= 50; ++game) {
    const auto hands = DealHands(ShuffledDeck(kSeed, game));
    for (const auto& hand : hands) {
      // Whoever holds the eight of hearts opens the game, and each of that hand's leads must
      // include it.
      const bool opener = std::any_of(hand.begin(), hand.end(), IsHeartEight);
      const auto leads = LegalPlays(hand, Play{}, opener);
      ASSERT_FALSE(leads.empty());
      for (const auto& p : leads) {
        ASSERT_EQ(CheckCards(p.cards, Play{}, opener, nullptr), PlayError::kNone);
        if (opener) {
          ASSERT_TRUE(std::any_of(p.cards.begin(), p.cards.end(), IsHeartEight));
        }
      }
      // The opener's leads are limited to sets with the eight of hearts, so the other values in
      // that hand would rightly be missing below.
      if (opener) continue;
      // Every single card of the hand can lead; every follow found beats the table.
      std::set<std::uint8_t> values;
      for (const auto& p : leads) values.insert(p.value);
      // Compared by value, so it does not matter which suit a lead uses for that value.
      for (const auto& c : hand) EXPECT_TRUE(values.contains(c.value));
      const Play table = Table({C(10, kSpades)});
      for (const auto& p : LegalPlays(hand, table, false)) EXPECT_TRUE(PlayBeats(p, table));
    }
  }
}

TEST(ServerRules, TimeoutLeadIsWhatTheClientPlays) {
  struct Case {
    const char* name;
    std::vector<Card> hand;
    bool firstLead;
    std::string expected;
  };
  // The lowest value goes first, then the lowest suit: 9♣ (suit 2) is chosen over 9♠ (suit 8). On
  // the first lead the eight of hearts overrides this, though 8♦ and 8♣ are lower. An empty hand
  // gives a play without cards, hence the empty name.
  const std::vector<Case> cases = {
      {"lowest card", {C(kBigJoker, 1), C(12, 4), C(9, 8), C(9, 2)}, false, "9♣"},
      {"lowest suit among equals", {C(9, 8), C(9, 4), C(9, 1)}, false, "9♦"},
      {"eight of hearts on the first lead, other eights lower", {C(8, 1), C(8, 2), C(8, 4), C(13, 8)}, true, "8♥"},
      {"empty hand", {}, false, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CardNames(TimeoutLead(c.hand, c.firstLead).cards), c.expected) << c.name;
}

}  // namespace
}  // namespace jj::server
