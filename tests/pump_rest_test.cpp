// The pump rests while an idle table has nothing to do, and any event puts it back to work at once.
#include <gtest/gtest.h>

#include <functional>

#include "client_fixture.h"
#include "session/pump.h"
#include "session/rings.h"

namespace jj::test {
namespace {

class PumpRestTest : public ClientTest {
 protected:
  bool Resting() const { return client.session.pumpResting && client.session.TimerBong.interval() == kPumpRestMs; }
};

// Twenty ticks a second wake the process for nothing at an idle table; a resting pump wakes for
// the keep-alive and its echo, and rarely otherwise.
TEST_F(PumpRestTest, AnIdleTableRarelyWakes) {
  LaunchAndLogIn();
  sim.RunFor(200);
  ASSERT_TRUE(Resting());
  const int before = sim.timerFires["TimerBong"];
  sim.RunFor(30'000);
  EXPECT_TRUE(Resting());
  EXPECT_LE(sim.timerFires["TimerBong"] - before, 30'000 / kPumpRestMs + 2 * 30'000 / kKeepAliveIntervalMs);
  EXPECT_FALSE(sim.peer.TakePackets().empty());  // the keep-alive still goes out
}

// Whatever gives the pump work is an event; it is done within a tick, not a second later.
TEST(PumpRest, AnyEventWakesTheRestingPump) {
  const struct {
    const char* what;
    std::function<void(Table&)> event;
    std::function<bool(Table&)> done;
  } cases[] = {
      {"a packet from the server",
       [](Table& t) { t.sim.peer.Send(ServerPacket(cmd::kChat)); },
       [](Table& t) { return t.client.session.ReceiveRing.Buffered() == 0; }},
      {"a packet to send",
       [](Table& t) { t.sim.Invoke([&] { SendPacket(t.client.session, Packet(cmd::kKeepAlive)); }); },
       [](Table& t) { return !t.sim.peer.TakePackets().empty(); }},
      {"the connection dropped",
       [](Table& t) {
         t.client.session.ReconnectAllowed = true;
         t.sim.peer.Drop();
       },
       // Noticed: the session is down, or already a new connection is under way.
       [](Table& t) { return !t.client.session.SessionActive || t.sim.peer.connects() > 1; }},
  };
  for (const auto& c : cases) {
    // Anywhere in the rest, whatever the phase of the tasks' counters.
    for (int offset = 0; offset < 4 * kPumpIntervalMs; offset += kPumpIntervalMs / 2) {
      Table t;
      t.Launch();
      t.LogIn();
      t.sim.RunFor(1500);
      t.sim.peer.TakePackets();
      ASSERT_TRUE(t.client.session.pumpResting) << c.what;
      t.sim.RunFor(kPumpRestMs / 2 + offset);
      c.event(t);
      t.sim.RunFor(2 * kPumpIntervalMs + 10);
      EXPECT_TRUE(c.done(t)) << c.what << ", " << offset << " ms after the middle of a rest";
    }
  }
}

TEST_F(PumpRestTest, NoRestWhileAGameRuns) {
  LaunchAndLogIn();
  DealAGame();
  sim.RunFor(3000);
  EXPECT_FALSE(client.session.pumpResting);
  EXPECT_EQ(client.session.TimerBong.interval(), kPumpIntervalMs);
}

TEST_F(PumpRestTest, NoRestWhileTheReadyCountdownRuns) {
  LaunchAndLogIn();
  sim.RunFor(1500);
  ASSERT_TRUE(Resting());
  ArmTask(client.session, slot::kReadyCountdown);
  sim.RunFor(3000);
  EXPECT_FALSE(client.session.pumpResting);
  EXPECT_EQ(client.session.TimerBong.interval(), kPumpIntervalMs);
}

}  // namespace
}  // namespace jj::test
