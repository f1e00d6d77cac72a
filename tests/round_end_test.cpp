// The round's end: four records show the results and start the next-game countdown.
#include <gtest/gtest.h>

#include "client_fixture.h"
#include "golden_layout.h"

namespace jj::test {
namespace {

// Puts every test in the middle of a game: logged in, own seat mask 1, one deal received. The deal
// is needed because the tests tell three records from four by whether GameRunning still holds.
class RoundEndTest : public ClientTest {
 protected:
  void SetUp() override {
    LaunchAndLogIn();
    client.table.Players[0].seatMask = 1;
    sim.peer.Send(ServerPacket(cmd::kDeal));
    sim.RunFor(100);
    // Takes what the login and the deal made the client write, so that later counts start from
    // nothing.
    Sent();
  }
  void Records(int n) {
    for (int s = 0; s < n; ++s) {
      Packet p(cmd::kRoundEnd);
      // One record per seat, the seat given as a mask: s = 0, 1, 2, 3 becomes 1, 2, 4, 8.
      p.Put(golden::kSeat, static_cast<std::uint8_t>(1 << s));
      p.Put(62, s == 0 ? 1 : 2);
      sim.peer.Send(p);
    }
    sim.RunFor(100 * n);
  }
  std::vector<Packet> SeatActions() {
    auto out = Sent();
    std::erase_if(out, [](const Packet& p) { return p.command() != cmd::kTableStatus; });
    return out;
  }
};

TEST_F(RoundEndTest, ThreeRecordsShowNothing) {
  // Starting from 4, the 0 checked below proves that the records reset the count even before any
  // results show.
  client.table.PlayerCount = 4;
  Records(3);
  EXPECT_FALSE(client.table.ResultsPending);
  EXPECT_TRUE(client.table.GameRunning);
  EXPECT_FALSE(client.session.slots[slot::kReadyCountdown].armed);
  EXPECT_EQ(client.table.PlayerCount, 0);
  EXPECT_TRUE(client.session.HoldIncomingLeave) << "every record arms the holds";
}

// Whoever's play clock ran when the round ended, the countdown runs its full fifteen seconds and
// nothing is played or passed for the own seat.
struct ClockAtTheEnd {
  const char* name;
  std::uint8_t next;  // the seat mask whose turn it was; 0 for no clock
  friend void PrintTo(const ClockAtTheEnd& c, std::ostream* os) { *os << c.name; }
};

class CountdownTest : public RoundEndTest, public ::testing::WithParamInterface<ClockAtTheEnd> {};

TEST_P(CountdownTest, TheFourthRecordStartsTheCountdownThatSendsTheReadyAction) {
  // The turn has to arrive and arm its countdown before the records come, or the later check that
  // it is disarmed would prove nothing. A mask of 0 skips this and covers an end without a running
  // clock.
  if (GetParam().next) {
    sim.peer.Send(Turn(4, GetParam().next, 0, {}, 20));
    sim.RunFor(3000);
    ASSERT_TRUE(client.session.slots[slot::kPlayCountdown].armed);
  }
  Records(4);
  EXPECT_FALSE(client.table.GameRunning);
  EXPECT_FALSE(client.session.HoldIncomingLeave) << "the results let a waiting leave message through";
  EXPECT_EQ(Lines(0), std::vector<std::string>{"请点击【继续】按钮继续游戏！"});
  EXPECT_EQ(Lines(1), std::vector<std::string>{"游戏将在15秒内开始"});
  EXPECT_TRUE(client.MainForm.Number->visible());
  EXPECT_EQ(client.MainForm.Number->caption(), "15");
  EXPECT_FALSE(client.session.slots[slot::kPlayCountdown].armed);
  // Brackets the end of the countdown: 15 seconds after Records returns nothing has been written,
  // and 1100 ms later exactly one ready action is out.
  sim.RunFor(15000);
  auto waiting = Sent();
  EXPECT_TRUE(waiting.empty()) << waiting.size() << " packets before the countdown ran out, first command "
                               << int(waiting.empty() ? 0 : waiting[0].command());
  sim.RunFor(1100);
  auto out = SeatActions();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Get(golden::kResult), 1);
  EXPECT_FALSE(client.MainForm.Number->visible());
  EXPECT_EQ(client.cards.DealtSoFar, 0);
}

INSTANTIATE_TEST_SUITE_P(PlayClock, CountdownTest,
                         ::testing::Values(ClockAtTheEnd{"None", 0}, ClockAtTheEnd{"AnotherSeats", 2},
                                           ClockAtTheEnd{"TheOwnSeats", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoundEndTest, ContinueBeforeTheCountdownEndsSendsOnce) {
  Records(4);
  sim.Invoke([&] { client.MainForm.AnNiu[toolbar::kContinue]->onClick(); });
  sim.Invoke([&] { client.MainForm.AnNiu[toolbar::kContinue]->onClick(); });
  // Twenty seconds reach well past the fifteen of the countdown, so the single action counted
  // below rules out a second one from the second press and another from the countdown running out.
  sim.RunFor(20000);
  EXPECT_EQ(SeatActions().size(), 1u);
  EXPECT_TRUE(client.table.NextGamePrepared);
}

// An announced seat shuffle starts its caption once the ready action is on its way, by either path.
class SeatShuffleTest : public RoundEndTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SeatShuffleTest, StartsWithTheReadyAction) {
  const bool pressed = GetParam();
  Records(4);
  client.table.SeatShuffleShown = client.table.SeatShuffleNext = true;
  client.table.shuffleCaptions = {"a", "b", "c", "d"};
  if (pressed) {
    sim.Invoke([&] { client.MainForm.AnNiu[toolbar::kContinue]->onClick(); });
    sim.RunFor(100);  // the send task's next turn
  } else {
    // 15000 plus 1100 ms, the span after which the countdown test finds the ready action sent.
    sim.RunFor(16100);
  }
  EXPECT_EQ(SeatActions().size(), 1u);
  EXPECT_TRUE(client.MainForm.LblShuffle->visible());
  EXPECT_TRUE(client.table.SeatShuffleRunning);
  EXPECT_FALSE(client.table.SeatShuffleShown) << "shown once";
  sim.RunFor(600);
  EXPECT_EQ(client.MainForm.LblShuffle->caption(), "b");
}

INSTANTIATE_TEST_SUITE_P(ContinueOrCountdown, SeatShuffleTest, ::testing::Bool());

}  // namespace
}  // namespace jj::test
