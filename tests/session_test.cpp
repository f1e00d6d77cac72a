// The session on its own, without a table: what it reports through its events, and when.
#include "session/session.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "protocol/messages.h"
#include "session/connect.h"
#include "session/lobby.h"
#include "session/rings.h"
#include "sim/sim_platform.h"

namespace jj {
namespace {

// Records every report, and answers the session's questions as the test sets them.
class Recorder : public SessionEvents {
 public:
  // The packet is stored before the throw, so a test can count the packets whose handling failed.
  void PacketArrived(const Packet& p) override {
    packets.push_back(p);
    if (throwOnPacket) throw std::runtime_error("a handler failed");
  }
  void LoginTaskRan() override { ++loginTasks; }
  void ConnectionDown() override { log.push_back("down"); }
  void ReconnectNeeded() override { log.push_back("reconnect"); }
  void LeaveWritten() override { log.push_back("leave"); }
  void ConnectionSilent() override { log.push_back("silent"); }
  // Ends the simulated program after noting the report; the overflow test checks both.
  void ReceiveRingFull() override {
    log.push_back("full");
    EndProgram();
  }
  void ProxyTunnelOpened() override { log.push_back("tunnel"); }
  void RunTask(PumpTask task) override { tasks.push_back(task); }
  void AfterTasks() override { ++ticks; }
  bool TableQuiet() const override { return true; }
  bool GameRunning() const override { return gameRunning; }
  bool BidClockRunning() const override { return false; }
  // The keep-alive test expects this same 4 in the packet's seat field.
  std::uint8_t OwnSeatMask() const override { return 4; }

  std::vector<Packet> packets;
  std::vector<std::string> log;
  std::vector<PumpTask> tasks;
  int loginTasks = 0;
  int ticks = 0;
  bool gameRunning = false;
  bool throwOnPacket = false;
};

class SessionTest : public ::testing::Test {
 protected:
  SessionTest() { sim.windowLink.windows.insert(kDefaultLobbyTitle); }

  void Start() {
    // The fields are separated by dollar signs, with the account first; the login test expects to
    // find bob in the packet. The 300 ms of simulated time that follow are enough for the
    // connection to open and the login to be written.
    sim.Invoke([&] { StartSession(session, ReadCommandLine("bob$pw$127.0.0.1$9000$Room$0$$0$$$0$$$0$0$")); });
    sim.RunFor(300);
  }

  static Packet Stamped(std::uint16_t stamp) {
    Packet p(77);
    wire::kStamp.Put(p, stamp);
    return p;
  }

  // The session is built from references to the two members above it, so they must stay declared
  // before it: they are then built earlier and destroyed later.
  sim::SimPlatform sim;
  Recorder events;
  Session session{sim, events};
};

TEST_F(SessionTest, LogsInAndHandsUpEveryPacketInOrder) {
  Start();
  const auto written = sim.peer.TakePackets();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(msg::Login::Decode(written[0]).account, "bob");
  EXPECT_GE(events.loginTasks, 1);
  EXPECT_GT(events.ticks, 0);

  // Three packets cut at places that are not packet boundaries.
  std::vector<std::uint8_t> bytes;
  for (std::uint16_t stamp : {0x0102, 0x0304, 0x0506}) {
    const Packet p = Stamped(stamp);
    bytes.insert(bytes.end(), p.bytes().begin(), p.bytes().end());
  }
  // A packet is 272 bytes, so the three end at 272, 544 and 816. The second piece, bytes 100 to
  // 599, therefore holds the rest of the first packet, all of the second and the first 56 bytes of
  // the third.
  sim.peer.SendBytes({bytes.begin(), bytes.begin() + 100});
  sim.peer.SendBytes({bytes.begin() + 100, bytes.begin() + 600});
  sim.peer.SendBytes({bytes.begin() + 600, bytes.end()});
  sim.RunFor(500);
  ASSERT_EQ(events.packets.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(events.packets[i], Stamped(static_cast<std::uint16_t>(0x0102 + 0x0202 * i)));
  // The session keeps the stamp of the last packet, 0x0506, with the high byte first.
  EXPECT_EQ(session.SessionStamp, (std::array<std::uint8_t, 2>{5, 6}));
}

TEST_F(SessionTest, AFailingHandlerCostsOnePacketAndRestoresTheLobby) {
  Start();
  events.throwOnPacket = true;
  // Clears the record after the start, so that the two restores counted below belong to the two
  // failing packets.
  sim.windowLink.Clear();
  sim.peer.Send(Stamped(1));
  sim.peer.Send(Stamped(2));
  sim.RunFor(5000);
  EXPECT_EQ(events.packets.size(), 2u);
  EXPECT_EQ(sim.windowLink.Restores(), 2);
  EXPECT_FALSE(sim.ended());
}

TEST_F(SessionTest, ReportsTheLeaveOnceItIsWritten) {
  Start();
  // Takes the login packet away, so that the leave is the only one found later.
  sim.peer.TakePackets();
  sim.Invoke([&] { SendPacket(session, msg::SeatAction{4, wire::seat_action::kLeave}.Encode()); });
  // SendPacket has returned but no simulated time has passed: the packet is queued, not written,
  // and the leave must not be reported yet.
  EXPECT_TRUE(events.log.empty());
  sim.RunFor(100);
  const auto written = sim.peer.TakePackets();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(msg::SeatAction::Decode(written[0]).action, wire::seat_action::kLeave);
  EXPECT_EQ(events.log, std::vector<std::string>{"leave"});
}

TEST_F(SessionTest, SilenceCountsOnlyDuringAGame) {
  Start();
  sim.peer.Send(Stamped(1));  // arms the receive task
  sim.RunFor(600'000);
  EXPECT_TRUE(events.log.empty());
  events.gameRunning = true;
  // 5000 receive tasks, one every other tick of 50 ms.
  sim.RunFor(499'000);
  // 5000 tasks at 100 ms each make 500 seconds, so 499 must still be quiet and 501 must not. The
  // ten minutes before the game must not count, or the report would already be here.
  EXPECT_TRUE(events.log.empty());
  sim.RunFor(2'000);
  EXPECT_EQ(events.log, std::vector<std::string>{"silent"});
}

TEST_F(SessionTest, AnOverflowingReceiveRingIsReported) {
  Start();
  session.TimerBong.Stop();
  // One burst of exactly the ring's size is already enough to count as overflowing.
  sim.peer.SendBytes(std::vector<std::uint8_t>(ByteRing::kSize, 0));
  sim.Run();
  EXPECT_EQ(events.log, std::vector<std::string>{"full"});
  EXPECT_TRUE(sim.ended());
}

TEST_F(SessionTest, TheKeepAliveCarriesTheOwnSeat) {
  Start();
  sim.peer.TakePackets();
  session.TimerKeepAlive.Start();
  // Long enough for the timer to fire once and too short for a second time, hence the single
  // packet below.
  sim.RunFor(5'100);
  const auto written = sim.peer.TakePackets();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].command(), cmd::kKeepAlive);
  EXPECT_EQ(msg::KeepAlive::Decode(written[0]).seat, 4);
}

}  // namespace
}  // namespace jj
