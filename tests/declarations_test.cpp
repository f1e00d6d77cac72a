// Declarations shown: bubbles, key-five reveals, the alone mark, the flags and the details table.
#include <gtest/gtest.h>

#include "client_fixture.h"
#include "flow/reset.h"
#include "golden_layout.h"

namespace jj::test {
namespace {

// Feeds the client hand-built declaration packets and checks what the table then shows and
// remembers. SetUp logs in and fixes the local player's seat, Declare sends one packet through the
// simulated peer and runs the clock so that the client handles it, and Slot finds a seat's
// revealed card. With the local seat mask at 1, server masks 1, 2, 4 and 8 land on screen seats 0,
// 1, 2 and 3, and the expected indices rest on that.
class DeclarationsTest : public ClientTest {
 protected:
  void SetUp() override {
    LaunchAndLogIn();
    client.table.Players[0].seatMask = 1;
  }
  void Declare(std::uint8_t seat, std::uint16_t code, std::uint8_t b12 = 0, std::uint8_t b13 = 0,
               std::uint8_t b14 = 0, std::uint8_t b15 = 0, std::vector<std::pair<int, int>> flags = {}) {
    Packet p(cmd::kDeclare);
    p.Put(golden::kSeat, seat);
    p.PutU16Be(golden::kValue, code);
    p.Put(12, b12), p.Put(13, b13), p.Put(14, b14), p.Put(15, b15);
    // Flags lie in blocks of eight per server seat from byte 36, so {2, 2} sets byte 36 + 16 + 2 =
    // 54.
    for (auto [serverSeat, column] : flags) p.Put(36 + 8 * serverSeat + column, 1);
    sim.peer.Send(p);
    sim.RunFor(100);
  }
  Control& Slot(int seat, int slot) {
    return seat == 0 ? *client.MainForm.keyCard[slot] : *client.MainForm.liangCard[seat - 1][slot];
  }
};

TEST_F(DeclarationsTest, ADeclareShowsTheBubbleAndTheDeclarersFive) {
  Declare(4, 16, 0, 0, 0, 4);  // the opposite player declares with the five of hearts
  EXPECT_TRUE(client.MainForm.Speak[2]->visible());
  // Bubble pictures run in threes from 470: code 16 is bit 4 and takes group 3, and seat 2 takes
  // variant 1, so 470 + 3 * 3 + 1 = 480.
  EXPECT_EQ(client.MainForm.Speak[2]->picture(), 480) << "宣, the variant for the opposite seat";
  Control& five = Slot(2, 0);
  EXPECT_TRUE(five.visible());
  EXPECT_EQ(five.picture(), 37);
  EXPECT_EQ(five.left(), client.MainForm.Tou[2]->left() - 20);
  EXPECT_FALSE(five.enabled());
  EXPECT_TRUE(client.table.DeclaredFlag);
}

TEST_F(DeclarationsTest, AnOpeningDeclareShowsTheFiveTenFurtherRight) {
  Declare(4, 128, 0, 0, 0, 4);
  EXPECT_EQ(Slot(2, 0).left(), client.MainForm.Tou[2]->left() - 10);
  EXPECT_EQ(client.MainForm.Speak[2]->picture(), 470 + 3 * 6 + 1);
  EXPECT_TRUE(client.table.OpeningDeclaredFlag);
}

TEST_F(DeclarationsTest, ASeizeOfOneHolderShowsBothFivesSideBySide) {
  Declare(8, 32, 2, 1, 2, 4);  // both fives at server seat 1 (the left player)
  EXPECT_EQ(Slot(1, 0).picture(), 5);
  EXPECT_EQ(Slot(1, 1).picture(), 37);
  EXPECT_EQ(Slot(1, 1).left() - Slot(1, 0).left(), 10);
  EXPECT_TRUE(client.table.SeizedFlag);
  EXPECT_EQ(client.MainForm.Speak[3]->picture(), 470 + 3 * 4 + 2) << "揪, pointing from the right";
}

TEST_F(DeclarationsTest, AnOpeningSeizeWithOneHolderNamedShowsOnlyThatFive) {
  // Holder mask 8 puts the five of diamonds at seat 3; the second holder's mask is 0, so no other
  // seat shows a five although a suit is given in the last byte.
  Declare(1, 512, 8, 1, 0, 4);
  EXPECT_TRUE(Slot(3, 0).visible());
  EXPECT_EQ(Slot(3, 0).picture(), 5);
  for (int seat : {0, 1, 2}) EXPECT_FALSE(Slot(seat, 0).visible()) << seat;
  EXPECT_EQ(client.MainForm.Speak[0]->picture(), 470 + 3 * 8);
}

TEST_F(DeclarationsTest, TheHoldersSummaryRevealsOnlyAfterADeclaration) {
  // Code 0 carries no declaration: holder masks 2 and 4 are stored as seats 1 and 2, but no five
  // is revealed while nobody has declared.
  Declare(1, 0, 2, 1, 4, 4, {{2, 2}});
  EXPECT_EQ(client.table.KeyFiveHolders, (std::array<int, 2>{1, 2}));
  for (int seat = 0; seat < 4; ++seat) EXPECT_FALSE(Slot(seat, 0).visible());
  for (auto* bubble : client.MainForm.Speak) EXPECT_FALSE(bubble->visible());
  EXPECT_TRUE(client.MingXi.rows[2][2]->visible()) << "×10 in the row of server seat 2";
  EXPECT_EQ(client.MingXi.rows[2][2]->caption(), "×10");
  EXPECT_FALSE(client.MingXi.rows[0][2]->visible());
  Declare(4, 16, 0, 0, 0, 4);
  // The same holders are sent again because the first summary came before any declaration; this
  // time seat 1 shows its five.
  Declare(1, 0, 2, 1, 4, 4);
  EXPECT_TRUE(Slot(1, 0).visible());
  EXPECT_EQ(Slot(1, 0).picture(), 5);
}

TEST_F(DeclarationsTest, AloneShowsTheMarkAndKicksShowOnlyBubbles) {
  Declare(2, 256);
  EXPECT_TRUE(client.MainForm.Du[1]->visible());
  EXPECT_TRUE(client.table.LoneDeclared);
  Declare(8, 4);
  EXPECT_EQ(client.MainForm.Speak[3]->picture(), 470 + 3 * 1 + 2);
  EXPECT_FALSE(client.MainForm.Speak[1]->visible()) << "one bubble at a time";
  Declare(8, 1);  // the pass bit has no bubble
  for (auto* bubble : client.MainForm.Speak) EXPECT_FALSE(bubble->visible());
}

TEST_F(DeclarationsTest, TheTableResetForgetsTheGamesDeclarations) {
  Declare(4, 16, 0, 0, 0, 4);
  Declare(2, 256);
  // Both declarations come first so that the reset has flags, a five and a mark to clear.
  ResetTable(client);
  EXPECT_FALSE(client.table.DeclaredFlag || client.table.LoneDeclared);
  EXPECT_FALSE(Slot(2, 0).visible());
  EXPECT_FALSE(client.MainForm.Du[1]->visible());
  EXPECT_EQ(client.table.KeyFiveHolders, (std::array<int, 2>{0, 0}));
}

}  // namespace
}  // namespace jj::test
