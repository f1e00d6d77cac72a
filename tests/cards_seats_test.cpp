// Seats and card codes: masks, relative seats, picture indexes, the corrupt-card rule, sorting.
#include <gtest/gtest.h>

#include "cards/card.h"
#include "cards/hand.h"
#include "client_fixture.h"
#include "flow/deal.h"
#include "table/seats.h"

namespace jj::test {
namespace {

// The index is the position of the highest set bit: 12 is binary 1100 and gives 3, 255 gives 7. An
// empty mask gives 0, the same as mask 1.
TEST(Seats, MaskToIndex) {
  const std::pair<std::uint32_t, int> cases[] = {{0, 0}, {1, 0}, {2, 1}, {4, 2}, {8, 3}, {12, 3}, {3, 1}, {255, 7}};
  for (auto [mask, index] : cases) EXPECT_EQ(MaskToIndex(mask), index) << mask;
}

// The relative seat is the other seat's index minus the own index, plus 4, then masked with 3 so
// that it wraps round the table. For own mask 1 and seat byte 8 that is (3 − 0 + 4) & 3 = 3.
TEST(Seats, RelativeSeatFromTheOwnSeat) {
  sim::SimPlatform sim;
  Client client(sim);
  struct Case {
    std::uint8_t own, seatByte;
    int relative;
  };
  const Case cases[] = {
      {0, 4, 2},     // before the own seat is known: server seat index
      {2, 0x24, 1},  // the high nibble is ignored
      {8, 1, 1},     // (0 − 3 + 4) & 3
      {4, 1, 2},     {1, 1, 0}, {1, 8, 3},
  };
  for (const Case& c : cases) {
    client.table.Players[0].seatMask = c.own;
    EXPECT_EQ(RelativeSeat(client, c.seatByte), c.relative) << int(c.own) << " " << int(c.seatByte);
  }
  // Own mask 4 is index 2, so index 0 lies at (0 − 2 + 4) & 3 = 2 and index 2 is the own seat.
  // SeatOfIndex takes the index itself, not a mask.
  client.table.Players[0].seatMask = 4;
  EXPECT_EQ(SeatOfIndex(client, 0), 2);
  EXPECT_EQ(SeatOfIndex(client, 2), 0);
}

TEST(Cards, CodeFieldsAndPictureIndexes) {
  struct Case {
    int value, suitMask, picture;
  };
  // Apart from the jokers, the expected numbers are 16 per suit plus the value: three of hearts 2
  // × 16 + 3 = 35, ace of spades 3 × 16 + 14 = 62. The raised 16 and the key 17 are first brought
  // back to 3 and 5.
  const Case cases[] = {
      {18, 1, 16},  // small joker
      {19, 1, 17},  // big joker
      {16, 4, 35},  // a raised three of hearts shows the three of hearts
      {3, 4, 35},   // the plain three looks the same
      {17, 1, 5},   // a key five of diamonds
      {14, 8, 62},  // ace of spades
      {15, 2, 31},  // two of clubs
  };
  for (const Case& c : cases) {
    CardCode code = MakeCard(c.value, c.suitMask, 77);
    EXPECT_EQ(CardValue(code), c.value);
    EXPECT_EQ(CardSuitMask(code), c.suitMask);
    EXPECT_EQ(CardId(code), 77);
    EXPECT_EQ(CardPictureIndex(code), c.picture) << c.value << "/" << c.suitMask;
    EXPECT_TRUE(IsValidCardPicture(c.picture));
  }
  // Jokers only come with the diamond mask; a joker of clubs, hearts or spades is corrupt.
  for (int mask : {2, 4, 8}) EXPECT_FALSE(IsValidCardPicture(CardPictureIndex(MakeCard(18, mask)))) << mask;
  // Refused are the ends and the unused places between the suits' cards: 34 would be a heart of
  // value 2, but twos carry value 15, and 64 lies past the last suit.
  for (int p : {0, 2, 34, 48, 64, 200, -1}) EXPECT_FALSE(IsValidCardPicture(p)) << p;
  // 18 is such a place among the clubs, yet it has to be accepted.
  EXPECT_TRUE(IsValidCardPicture(18));
}

class HandTest : public ClientTest {
 protected:
  // Writes the codes straight into the own hand in the given order, without sorting or drawing.
  // Image indexes start equal to the slots, and slots past the dealt cards keep what they held.
  void Deal(std::initializer_list<CardCode> codes) {
    auto& own = client.table.Players[0];
    int k = 0;
    for (CardCode code : codes) {
      own.hand[k].code = code;
      own.hand[k].imageIndex = static_cast<std::int16_t>(k);
      ++k;
    }
    own.handCount = static_cast<std::int16_t>(k);
  }
};

// The raised three has value 16 and so sorts above the eights, while the plain three goes last.
// The three eights share a value and fall in order of suit mask: 8, 4, 1.
TEST_F(HandTest, SortHandPutsTheHighestFirstAndBreaksTiesBySuit) {
  Launch();
  Deal({MakeCard(8, 1), MakeCard(19, 1), MakeCard(8, 8), MakeCard(3, 2), MakeCard(16, 4), MakeCard(8, 4)});
  SortHand(client, 0, 6);
  std::vector<CardCode> got;
  for (int k = 0; k < 6; ++k) got.push_back(client.table.Players[0].hand[k].code);
  EXPECT_EQ(got, (std::vector<CardCode>{MakeCard(19, 1), MakeCard(16, 4), MakeCard(8, 8), MakeCard(8, 4),
                                        MakeCard(8, 1), MakeCard(3, 2)}));
  // Image indexes stay with their slots; each control shows its slot's card and is in front.
  for (int k = 0; k < 6; ++k) {
    const Control& c = *client.MainForm.cardImage[0][k];
    EXPECT_TRUE(c.visible());
    EXPECT_EQ(c.picture(), CardPictureIndex(got[k]));
  }
  const auto& z = client.MainForm.form.zOrder();
  auto pos = [&](const Control* c) { return std::find(z.begin(), z.end(), c) - z.begin(); };
  // The highest card's control must come earlier in the z-order than the lowest's.
  EXPECT_LT(pos(client.MainForm.cardImage[0][0]), pos(client.MainForm.cardImage[0][5]));
}

// The nine before the ace is the wrong order on purpose: a sort that reached the second card would
// swap them.
TEST_F(HandTest, SortingZeroOrOneCardChangesNothing) {
  Launch();
  Deal({MakeCard(9, 2), MakeCard(14, 1)});
  SortHand(client, 0, 1);
  EXPECT_EQ(client.table.Players[0].hand[0].code, MakeCard(9, 2));
  SortHand(client, 0, 0);
  EXPECT_EQ(client.table.Players[0].hand[1].code, MakeCard(14, 1));
}

TEST_F(HandTest, OwnCardImagesAreThoseInHand) {
  Launch();
  Deal({MakeCard(9, 2), MakeCard(14, 1), MakeCard(10, 1)});
  // The hand now holds images 0, 7 and 2. Image 1 must not be found although slot 1 is filled,
  // which shows that the search goes by image and not by slot.
  client.table.Players[0].hand[1].imageIndex = 7;
  EXPECT_GE(OwnSlotOfImage(client, 0), 0);
  EXPECT_GE(OwnSlotOfImage(client, 7), 0);
  EXPECT_EQ(OwnSlotOfImage(client, 1), -1);
  EXPECT_EQ(OwnSlotOfImage(client, 9), -1);
}

TEST_F(HandTest, ACorruptCardGivesThePlayerBackToTheLobby) {
  LaunchAndLogIn();
  // Takes the log-in's messages out first, so that the last check sees only what the corrupt card
  // caused.
  Sent();
  // A joker with the hearts mask has no valid picture. The game must end with the table minimised
  // and the lobby restored once, without a message sent.
  sim.Invoke([&] { ShowCardPicture(client, 0, 0, CardPictureIndex(MakeCard(18, 4))); });
  EXPECT_TRUE(sim.ended());
  EXPECT_EQ(client.MainForm.form.windowState(), WindowState::kMinimized);
  EXPECT_EQ(sim.windowLink.Restores(), 1);
  EXPECT_TRUE(Sent().empty());
}

// For 3 cards the fan starts (3 × 0.11 + 0.39) × 90 = 64.8 left of the anchor, at 145.2, and each
// further card sits 0.22 of a card's width to the right. The values 10, 11 and 12 are dealt
// rising, so slot 0 showing the 12 proves that this seat is sorted too.
TEST_F(HandTest, OtherSeatsFanOutFromTheirAnchor) {
  Launch();
  auto& left = client.table.Players[1];
  left.playAnchorX = 210, left.playAnchorY = 310;
  for (int k = 0; k < 3; ++k) left.hand[k] = {MakeCard(10 + k, 1), static_cast<std::int16_t>(k)};
  SortHand(client, 1, 3);
  const double width = client.MainForm.cardImage[1][0]->width();
  EXPECT_NEAR(client.MainForm.cardImage[1][0]->left(), 210 - (3 * 0.11 + 0.39) * 90, 0.01);
  EXPECT_NEAR(client.MainForm.cardImage[1][2]->left(), 210 - (3 * 0.11 + 0.39) * 90 + 2 * 0.22 * width, 0.01);
  EXPECT_EQ(client.MainForm.cardImage[1][0]->top(), 310);
  EXPECT_EQ(client.MainForm.cardImage[1][0]->picture(), CardPictureIndex(MakeCard(12, 1)));
}

}  // namespace
}  // namespace jj::test
