// The deal: cards into the hand and onto the row, the fans, split deals, the malformed ones.
#include <gtest/gtest.h>

#include <array>

#include "cards/card.h"
#include "cards/hand.h"
#include "golden_layout.h"
#include "client_fixture.h"
#include "flow/reset.h"
#include "flow/selection.h"

namespace jj::test {
namespace {

// Deals cards from the simulated server and checks what the client then holds and shows: the order
// of the hand, the counts at the seats, the place and size of the card images, and how bad deals
// end. Deal sends one packet of game 7 and runs the simulation, and HandValues reads the own hand
// back in the order it is held. The ten cards below arrive unsorted, so a hand that reads 19, 17,
// 15 and so on down to 3 was put in order by the client.
const std::vector<CardCode> kTen = {MakeCard(8, 4, 1),  MakeCard(3, 1, 2),  MakeCard(19, 1, 3), MakeCard(14, 8, 4),
                                    MakeCard(10, 2, 5), MakeCard(17, 4, 6), MakeCard(9, 1, 7),  MakeCard(12, 4, 8),
                                    MakeCard(15, 2, 9), MakeCard(11, 8, 10)};

class DealTest : public ClientTest {
 protected:
  void Deal(const std::vector<CardCode>& codes) {
    sim.peer.Send(DealPacket(codes, 0, 7));
    sim.RunFor(100);
  }
  std::vector<int> HandValues() {
    std::vector<int> v;
    for (int k = 0; k < client.table.Players[0].handCount; ++k) v.push_back(CardValue(client.table.Players[0].hand[k].code));
    return v;
  }
};

TEST_F(DealTest, TenCardsInOnePacket) {
  LaunchAndLogIn();
  Deal(kTen);
  for (const auto& p : client.table.Players) EXPECT_EQ(p.handCount, 10);
  EXPECT_EQ(HandValues(), (std::vector<int>{19, 17, 15, 14, 12, 11, 10, 9, 8, 3}));
  EXPECT_TRUE(client.table.GameRunning);
  EXPECT_EQ(client.cards.DealtSoFar, 10);
  for (auto* fan : client.MainForm.shanImage) {
    EXPECT_TRUE(fan->visible());
    EXPECT_EQ(fan->picture(), 269) << "a fan of ten backs";
  }
  for (int k = 0; k < 10; ++k) {
    const Control& card = *client.MainForm.cardImage[0][k];
    EXPECT_TRUE(card.visible());
    // The cards overlap: each starts 19.8 pixels after the one before, 0.22 of the 90-pixel width,
    // so the tenth stands at 300 + 19.8 * 9 = 478.2.
    EXPECT_NEAR(card.left(), 300 + 19.8 * k, 0.001) << k;
    EXPECT_EQ(card.top(), 565);
  }
  EXPECT_TRUE(client.MainForm.Operation[play_button::kSort]->visible());
  EXPECT_TRUE(client.MainForm.Operation[play_button::kSort]->enabled());
}

TEST_F(DealTest, ACardPlayedInTheLastGameComesBackAtTheHandsSize) {
  LaunchAndLogIn();
  client.table.Players[0].seatMask = 1;
  Deal(kTen);
  sim.peer.Send(Turn(1, 1, 1));  // the own first lead
  sim.RunFor(100);
  const int eight = 8;  // the eight of hearts, second lowest
  ASSERT_EQ(CardValue(client.table.Players[0].hand[eight].code), 8);
  // Read before the play, so that the checks below do not depend on what the hand holds
  // afterwards.
  const int image = client.table.Players[0].hand[eight].imageIndex;
  sim.Invoke([&] { cardImage0_MouseDown(client, image, {kLeftButton}); });
  sim.Invoke([&] { Operation_Click(client, play_button::kPlay); });
  // Without this the widths checked at the end would prove nothing, as no image would have changed
  // size.
  ASSERT_LT(client.MainForm.cardImage[0][image]->width(), 90) << "played in front of the seat, at the table's size";

  // The next game: the table is made ready for it, as the continue button does, and dealt again.
  sim.Invoke([&] {
    ResetTable(client);
    ClearRoundState(client);
  });
  // A count still at 10 would have the second deal refused, since cards beyond the tenth are not
  // taken.
  client.cards.DealtSoFar = 0;
  Deal(kTen);
  for (int k = 0; k < 10; ++k) {
    const Control& card = *client.MainForm.cardImage[0][k];
    EXPECT_EQ(card.width(), 90) << k;
    EXPECT_EQ(card.height(), 120) << k;
    EXPECT_NEAR(card.left(), 300 + 19.8 * k, 0.001) << k;
  }
}

TEST_F(DealTest, ACardIsChosenOnlyOnceItHasLandedInTheHand) {
  LaunchAndLogIn();
  client.table.Players[0].seatMask = 1;
  // Each card is clicked once while it is still on its way from the deck to its place.
  std::array<bool, 10> clicked{};
  // Polling every 10 ms is finer than the 20 ms step of a slide, so each card is met on its way.
  // The clicks are posted before the packet is sent, because the whole deal plays out inside the
  // one RunFor below.
  for (int ms = 0; ms < 3000; ms += 10) {
    sim.Post(ms, [&] {
      for (int k = 0; k < 10; ++k) {
        const Control& card = *client.MainForm.cardImage[0][k];
        // The cards come in from the right, so one that is more than a pixel right of its place is
        // still moving. Card 3 belongs at 359.4 and is clicked while its left edge is beyond
        // 360.4.
        if (clicked[k] || !card.visible() || card.left() <= 300 + 19.8 * k + 1) continue;
        clicked[k] = true;
        cardImage0_MouseDown(client, k, {kLeftButton});
      }
    });
  }
  sim.peer.Send(DealPacket(kTen, 0, 7));
  sim.RunFor(3000);
  ASSERT_EQ(client.table.Players[0].handCount, 10);
  for (int k = 0; k < 10; ++k) {
    // Guards the next two checks, which a card that was never clicked would pass as well.
    ASSERT_TRUE(clicked[k]) << k << ": the card was never seen sliding";
    EXPECT_FALSE(IsRaised(client, k)) << k << ": a card in flight is not in the hand yet";
    EXPECT_EQ(client.MainForm.cardImage[0][k]->top(), 565) << k;
  }
  EXPECT_TRUE(ChosenCards(client).codes.empty());

  // Once landed, the same card is chosen by the same click.
  sim.Invoke([&] { cardImage0_MouseDown(client, 3, {kLeftButton}); });
  EXPECT_TRUE(IsRaised(client, 3));
  EXPECT_LT(client.MainForm.cardImage[0][3]->top(), 565);
}

TEST_F(DealTest, EachCardSlidesInElevenStepsTwentyMillisecondsApart) {
  LaunchAndLogIn();
  std::int64_t start = sim.now();
  Deal(kTen);
  // Ten cards of eleven steps at 20 ms make 2200 ms, far more than the 100 ms asked of RunFor: the
  // deal's own waits move the simulated clock on. Cards sliding all at once would need just 220
  // ms.
  EXPECT_GE(sim.now() - start, 10 * 11 * 20);
}

TEST_F(DealTest, SmallTableSpacing) {
  sim.screen = {800, 600};
  LaunchAndLogIn();
  Deal(kTen);
  const double width = client.MainForm.cardImage[0][0]->width();
  // The scale is 800 / 1024 = 0.78125, which makes a card 70.3125 wide. The row is not the large
  // one scaled down: it starts at 234 rather than 234.375, and its step is 0.3 of a card's width
  // instead of 0.22.
  EXPECT_NEAR(width, 90 * 0.78125, 1e-9);
  for (int k = 0; k < 10; ++k) EXPECT_NEAR(client.MainForm.cardImage[0][k]->left(), 234 + 0.3 * k * width, 1e-9);
}

TEST_F(DealTest, ASplitDealAppendsAndSortsTheWholeHand) {
  LaunchAndLogIn();
  Deal({kTen.begin(), kTen.begin() + 5});
  EXPECT_EQ(HandValues(), (std::vector<int>{19, 14, 10, 8, 3}));
  Deal({kTen.begin() + 5, kTen.end()});
  // The second packet's 17 lands in second place, between cards of the first, so the sort covers
  // the whole hand and not just the new part.
  EXPECT_EQ(HandValues(), (std::vector<int>{19, 17, 15, 14, 12, 11, 10, 9, 8, 3}));
  EXPECT_EQ(client.table.Players[2].handCount, 10);
}

TEST_F(DealTest, AnEmptyDealChangesNoCard) {
  LaunchAndLogIn();
  Deal({kTen.begin(), kTen.begin() + 3});
  Deal({});
  EXPECT_EQ(HandValues(), (std::vector<int>{19, 8, 3}));
  // Seat 1 holds three cards here, yet its tenth entry still points at image 9: neither deal
  // disturbs the entries past the count.
  EXPECT_EQ(client.table.Players[1].hand[9].imageIndex, 9);
}

TEST_F(DealTest, ADealBeyondTheTenthCardIsRefusedWhole) {
  LaunchAndLogIn();
  Deal({kTen.begin(), kTen.begin() + 6});
  // Six and five make eleven. The count below stays at 6, so the four cards that would still have
  // fitted are not taken either.
  Deal({kTen.begin(), kTen.begin() + 5});
  EXPECT_EQ(client.cards.DealtSoFar, 6);
  EXPECT_EQ(client.table.Players[0].handCount, 6);
  EXPECT_EQ(sim.windowLink.Restores(), 1) << "the error trap";
  EXPECT_FALSE(sim.ended());
}

TEST_F(DealTest, ACorruptCardEndsTheTable) {
  LaunchAndLogIn();
  Deal({MakeCard(18, 2)});
  // Harsher than a deal that is too long: there the error trap drops the packet and the table goes
  // on, here the client ends.
  EXPECT_TRUE(sim.ended());
}

}  // namespace
}  // namespace jj::test
