// The rings, the send queue with its holds, and the pump's order and periods.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "client_fixture.h"
#include "golden_layout.h"
#include "platform/codepage.h"
#include "session/launch.h"
#include "session/pump.h"
#include "session/rings.h"

namespace jj::test {
namespace {

// Counts how many packets the dispatcher saw, by giving each a distinct stamp.
class TransportTest : public ClientTest {
 protected:
  static Packet Stamped(std::uint8_t command, std::uint8_t stamp) {
    Packet p(command);
    p.Put(golden::kStamp, stamp);
    return p;
  }
  std::uint8_t Stamp() const { return client.session.SessionStamp[0]; }
};

TEST_F(TransportTest, APacketInTwoReadsIsDispatchedOnceAfterTheSecond) {
  LaunchAndLogIn();
  Packet p = Stamped(77, 5);
  std::vector<std::uint8_t> bytes(p.bytes().begin(), p.bytes().end());
  sim.peer.SendBytes({bytes.begin(), bytes.begin() + 100});
  sim.RunFor(200);
  EXPECT_NE(Stamp(), 5);
  sim.peer.SendBytes({bytes.begin() + 100, bytes.end()});
  sim.RunFor(100);  // the receive task runs every second tick at the latest
  EXPECT_EQ(Stamp(), 5);
  EXPECT_EQ(client.session.ReceiveRing.Buffered(), 0u);
}

TEST_F(TransportTest, TwoPacketsInOneReadAreDispatchedOnConsecutiveTicks) {
  LaunchAndLogIn();
  Packet a = Stamped(77, 1), b = Stamped(77, 2);
  std::vector<std::uint8_t> bytes(a.bytes().begin(), a.bytes().end());
  bytes.insert(bytes.end(), b.bytes().begin(), b.bytes().end());
  sim.peer.SendBytes(bytes);
  sim.Run();
  std::vector<int> seen;
  for (int tick = 0; tick < 6; ++tick) {
    sim.RunFor(50);
    seen.push_back(Stamp());
  }
  // The first waits up to two ticks; the second follows on the very next tick.
  auto first = std::find(seen.begin(), seen.end(), 1) - seen.begin();
  ASSERT_LT(first, 5);
  EXPECT_EQ(seen[first + 1], 2);
}

TEST_F(TransportTest, AFullReceiveRingRestoresTheLobbyAndEnds) {
  LaunchAndLogIn();
  client.session.TimerBong.Stop();  // nothing drains the ring
  sim.peer.SendBytes(std::vector<std::uint8_t>(ByteRing::kSize, 0x55));
  sim.Run();
  EXPECT_TRUE(sim.ended());
  EXPECT_EQ(sim.windowLink.Restores(), 1);
}

TEST(ByteRing, WrapsAroundWithoutCorruptingAPacket) {
  auto ring = std::make_unique<ByteRing>();
  Packet out;
  for (int i = 0; i < 300; ++i) {
    Packet p(static_cast<std::uint8_t>(i));
    p.PutU32Be(100, static_cast<std::uint32_t>(i));
    ASSERT_TRUE(ring->PushPacket(p));
    ASSERT_TRUE(ring->PeekPacket(out));
    EXPECT_EQ(out, p);
    ring->DropPacket();
  }
  // 127 packets fit; the 128th would make the write index meet the read index.
  for (int i = 0; i < 127; ++i) ASSERT_TRUE(ring->PushPacket(Packet(1)));
  EXPECT_FALSE(ring->PushPacket(Packet(1)));
}

// Bytes that arrive together go in at once; the ring must end as it would byte by byte, across
// its end and up to the byte that fills it.
TEST(ByteRing, ManyBytesAtOnceAsOneByOne) {
  const struct {
    std::uint32_t start;  // bytes pushed and dropped before
    std::size_t count;
  } cases[] = {{0, 272}, {ByteRing::kSize - 100, 272}, {ByteRing::kSize - 272, 272}, {0, ByteRing::kSize - 1},
               {0, ByteRing::kSize}, {5 * 272, ByteRing::kSize + 10}, {ByteRing::kSize - 1, 1}};
  for (const auto& c : cases) {
    auto bulk = std::make_unique<ByteRing>();
    auto single = std::make_unique<ByteRing>();
    for (ByteRing* ring : {bulk.get(), single.get()}) {
      for (std::uint32_t i = 0; i < c.start; ++i) ring->PushByte(0);
      for (std::uint32_t i = 0; i + kPacketSize <= c.start; i += kPacketSize) ring->DropPacket();
    }
    std::vector<std::uint8_t> bytes(c.count);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    bool fits = true;
    for (auto b : bytes) {
      if (!single->PushByte(b)) {
        fits = false;
        break;
      }
    }
    EXPECT_EQ(bulk->PushBytes(bytes), fits) << c.start << "+" << c.count;
    EXPECT_EQ(bulk->writeIndex(), single->writeIndex()) << c.start << "+" << c.count;
    EXPECT_EQ(bulk->Buffered(), single->Buffered()) << c.start << "+" << c.count;
    Packet a, b;
    EXPECT_EQ(bulk->PeekPacket(a), single->PeekPacket(b));
    EXPECT_EQ(a, b) << c.start << "+" << c.count;
  }
}

class ChatEncodingTest : public TransportTest {
 protected:
  Packet SendChat(std::string_view text) {
    client.session.pendingChatText = std::string(text);
    Packet p(cmd::kChat);
    p.PutU32Be(golden::kPayloadLength, 120);  // anything but 272 or 260
    SendPacket(client.session, p);
    sim.RunFor(100);
    auto out = Sent();
    return out.empty() ? Packet{} : out.back();
  }
};

TEST_F(ChatEncodingTest, LongLinesAreCutToOneHundredCharacters) {
  LaunchAndLogIn();
  Packet p = SendChat(std::string(120, 'x'));
  EXPECT_EQ(p.command(), cmd::kChat);
  EXPECT_EQ(p.Get(16 + 99), 'x');
  EXPECT_EQ(p.Get(16 + 100), 0);
  EXPECT_TRUE(client.session.pendingChatText.empty());
}

TEST_F(ChatEncodingTest, DoubleByteCharactersTakeTwoBytesEach) {
  LaunchAndLogIn();
  std::string line;
  for (int i = 0; i < 100; ++i) line += "锦";
  Packet p = SendChat(line);
  std::string gbk = codepage::FromUtf8("锦");
  ASSERT_EQ(gbk.size(), 2u);
  EXPECT_EQ(p.Get(16), static_cast<std::uint8_t>(gbk[0]));
  EXPECT_EQ(p.Get(215), static_cast<std::uint8_t>(gbk[1]));
  EXPECT_EQ(p.Get(216), 0);
  // Everything after the text is zero, the length field included; the stamp is written after.
  EXPECT_EQ(p.GetU32Be(golden::kPayloadLength), 0u);
}

TEST_F(ChatEncodingTest, NothingPendingSendsNothing) {
  LaunchAndLogIn();
  SendChat("");
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(client.session.SendRing.Buffered(), 0u);
}

TEST_F(ChatEncodingTest, PluginMessagesKeepTheirPayload) {
  LaunchAndLogIn();
  for (std::uint32_t length : {272u, 260u}) {
    Packet p(cmd::kChat);
    p.PutU32Be(golden::kPayloadLength, length);
    p.Put(20, 0xAB);
    SendPacket(client.session, p);
    sim.RunFor(100);
    auto out = Sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].Get(20), 0xAB);
    EXPECT_EQ(out[0].GetU32Be(golden::kPayloadLength), length);
  }
}

TEST_F(TransportTest, EveryQueuedPacketCarriesTheLastStamp) {
  LaunchAndLogIn();
  sim.peer.Send(Stamped(77, 0x42));
  sim.RunFor(100);
  SendPacket(client.session, Packet(cmd::kKeepAlive));
  sim.RunFor(100);
  auto out = Sent();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Get(golden::kStamp), 0x42);
}

class HoldTest : public TransportTest {
 protected:
  static Packet Plugin45(std::uint16_t value) {
    Packet p(cmd::kPluginB);
    p.PutU16Be(golden::kValue, value);
    return p;
  }
  void RoundEnd() {
    sim.peer.Send(ServerPacket(cmd::kRoundEnd));
    sim.RunFor(100);
  }
  // Dispatched within two ticks; a released packet leaves on the tick after.
  void Deal() {
    sim.peer.Send(ServerPacket(cmd::kDeal));
    sim.RunFor(200);
  }
};

TEST_F(HoldTest, AfterTheRoundEndTheFirstHeldPacketWaitsForTheDeal) {
  LaunchAndLogIn();
  RoundEnd();
  SendPacket(client.session, Plugin45(0x0408));  // v = 1032, v / 8 = 129
  sim.RunFor(100);
  EXPECT_TRUE(Sent().empty());
  SendPacket(client.session, Plugin45(0x0408));  // the hold is taken: this one goes at once
  sim.RunFor(100);
  EXPECT_EQ(Sent().size(), 1u);
  Deal();
  auto out = Sent();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].GetU16Be(golden::kValue), 0x0408);
  Deal();
  EXPECT_TRUE(Sent().empty()) << "a released hold is sent once";
}

TEST_F(HoldTest, TheSecondHoldTakesItsOwnValueAndOtherPacketsPass) {
  LaunchAndLogIn();
  RoundEnd();
  SendPacket(client.session, Plugin45(386 * 8 + 7));
  SendPacket(client.session, Plugin45(42));
  SendPacket(client.session, Packet(cmd::kKeepAlive));
  sim.RunFor(200);
  EXPECT_EQ(Sent().size(), 2u);
  Deal();
  EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(HoldTest, ANewRoundEndDropsAHeldPacketAndTheLoginReplyDisarms) {
  LaunchAndLogIn();
  RoundEnd();
  SendPacket(client.session, Plugin45(0x0408));
  sim.RunFor(100);
  RoundEnd();  // clears the buffers: the held packet is gone
  Deal();
  EXPECT_TRUE(Sent().empty());
  RoundEnd();
  sim.peer.Send(LoginReply(golden::login_reply::kAccepted));
  sim.RunFor(100);
  SendPacket(client.session, Plugin45(0x0408));
  sim.RunFor(100);
  EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(HoldTest, HighBitOfTheValueDoesNotDefeatTheTest) {
  LaunchAndLogIn();
  RoundEnd();
  SendPacket(client.session, Plugin45(0x8408));
  sim.RunFor(100);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(HoldTest, APlayerLeavingAfterTheRoundEndWaitsAtTheHeadOfTheRing) {
  LaunchAndLogIn();
  RoundEnd();
  sim.peer.Send(Stamped(cmd::kPlayerLeft, 7));
  sim.peer.Send(Stamped(77, 8));
  sim.RunFor(500);
  EXPECT_NE(Stamp(), 7);
  EXPECT_EQ(client.session.ReceiveRing.Buffered(), 2 * kPacketSize);
  client.session.HoldIncomingLeave = false;  // the results panel was shown
  sim.RunFor(200);
  EXPECT_EQ(Stamp(), 8);
}

TEST_F(TransportTest, PacketsWaitWhileDisconnectedAndKeepTheirOrderBeyondTheRing) {
  LaunchAndLogIn();
  sim.peer.Drop();
  sim.Run();
  for (int i = 0; i < 200; ++i) {
    Packet p(77);
    p.PutU16Be(20, static_cast<std::uint16_t>(i));
    SendPacket(client.session, p);
  }
  sim.RunFor(1000);
  EXPECT_TRUE(Sent().empty());
  client.session.Winsock1->Connect();
  sim.RunFor(50 * 210);
  auto out = Sent();
  std::erase_if(out, [](const Packet& p) { return p.command() != 77; });  // keep-alives went out too
  ASSERT_EQ(out.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(out[i].GetU16Be(20), i);
}

// A socket that stays down long enough fills the queue: what waits beyond the bound is dropped,
// and what goes out once it is back is the oldest packets, in order and without a gap.
TEST_F(TransportTest, AFullSendQueueKeepsTheOldestPacketsInOrder) {
  LaunchAndLogIn();
  client.session.TimerKeepAlive.Stop();
  sim.peer.Drop();
  sim.Run();
  const std::size_t kept = ByteRing::kSize / kPacketSize - 1 + kMaxSendOverflow;
  for (std::size_t i = 0; i < kept + 50; ++i) {
    Packet p(77);
    p.PutU16Be(20, static_cast<std::uint16_t>(i));
    SendPacket(client.session, p);
  }
  client.session.Winsock1->Connect();
  sim.RunFor(static_cast<int>(kPumpIntervalMs * (kept + 100)));
  auto out = Sent();
  std::erase_if(out, [](const Packet& p) { return p.command() != 77; });
  ASSERT_EQ(out.size(), kept);
  for (std::size_t i = 0; i < kept; ++i) ASSERT_EQ(out[i].GetU16Be(20), i) << i;
}

TEST_F(TransportTest, LoginPollsEveryTwoHundredMillisecondsUntilConnected) {
  sim.peer.autoAccept = false;
  Launch();
  sim.RunFor(1000);
  auto posted = sim.windowLink.Posted();
  EXPECT_EQ(std::count(posted.begin(), posted.end(), 22u), 5);
  EXPECT_TRUE(Sent().empty());
  sim.windowLink.Clear();
  sim.peer.Accept();
  sim.RunFor(200);
  EXPECT_EQ(sim.windowLink.Posted(), (std::vector<std::uint32_t>{22, 771}));
  auto out = Sent();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].command(), cmd::kLogin);
  EXPECT_TRUE(client.session.LoginSent);
  EXPECT_TRUE(client.session.slots[slot::kConnectionWatch].armed);
  EXPECT_FALSE(client.session.slots[slot::kLogin].armed);
}

TEST_F(TransportTest, QueuedPacketsLeaveBeforeTheLoginInTheSameTick) {
  sim.peer.autoAccept = false;
  Launch();
  SendPacket(client.session, Packet(cmd::kKeepAlive));
  sim.RunFor(150);  // three ticks: the login task is not yet due
  sim.peer.Accept();
  sim.RunFor(50);   // the fourth tick runs both tasks
  auto out = Sent();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].command(), cmd::kKeepAlive);
  EXPECT_EQ(out[1].command(), cmd::kLogin);
}

TEST_F(TransportTest, TheLoginLeavesAsSoonAsTheSocketConnects) {
  sim.peer.autoAccept = false;
  Launch();
  sim.RunFor(120);  // between two ticks, the login task not yet due
  sim.peer.Accept();
  sim.RunFor(1);
  auto out = Sent();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].command(), cmd::kLogin);
}

// A packet queued before the connection keeps the login from leaving at the connect event, but only
// until the next tick: the login does not wait for its task's period then.
TEST_F(TransportTest, AQueuedPacketHoldsTheLoginBackOneTickAtMost) {
  sim.peer.autoAccept = false;
  Launch();
  SendPacket(client.session, Packet(cmd::kKeepAlive));
  sim.RunFor(120);  // between two ticks, the login task not yet due
  sim.peer.Accept();
  sim.RunFor(1);
  EXPECT_TRUE(Sent().empty()) << "the queued packet goes first";
  sim.RunFor(50);  // the next tick, still before the login task's period
  auto out = Sent();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].command(), cmd::kKeepAlive);
  EXPECT_EQ(out[1].command(), cmd::kLogin);
}

TEST_F(TransportTest, APacketQueuedNowIsWrittenOnTheNextTick) {
  LaunchAndLogIn();
  sim.RunFor(7);
  SendPacket(client.session, Packet(cmd::kKeepAlive));
  sim.RunFor(49);
  EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(TransportTest, SilenceDuringAGameEndsTheSession) {
  LaunchAndLogIn();
  sim.peer.Send(ServerPacket(cmd::kDeal));
  sim.RunFor(100);
  ASSERT_TRUE(client.table.GameRunning);
  sim.RunFor(4990 * 100);  // the receive task runs every 100 ms
  EXPECT_TRUE(client.table.GameRunning);
  sim.RunFor(20 * 100);
  EXPECT_FALSE(client.table.GameRunning);
  // Written after the session's end, so that it stays for the player to read.
  EXPECT_EQ(Lines(0), std::vector<std::string>{"已经与服务器断开连接，请重新入座！"});
  EXPECT_EQ(sim.windowLink.Restores(), 1);
  EXPECT_EQ(client.session.Winsock1->State(), kSocketClosed);
  EXPECT_FALSE(sim.ended());
}

TEST_F(TransportTest, SilenceWithoutALobbyEndsTheProgram) {
  LaunchAndLogIn();
  sim.peer.Send(ServerPacket(cmd::kDeal));
  sim.RunFor(100);
  sim.windowLink.windows.clear();
  sim.RunFor(5001 * 100);
  EXPECT_TRUE(sim.ended());
}

TEST_F(TransportTest, TheLoginLeavesTheReceiveTaskAndTheWatchArmed) {
  LaunchAndLogIn();
  auto& slots = client.session.slots;
  // After login: send idle, receive armed, login done, watch armed.
  EXPECT_FALSE(slots[slot::kLogin].armed);
  EXPECT_TRUE(slots[slot::kReceive].armed);
  EXPECT_TRUE(slots[slot::kConnectionWatch].armed);
  for (int i = 0; i < 40; ++i) {
    sim.RunFor(50);
    EXPECT_LT(slots[slot::kSend].counter, 1);
    EXPECT_LT(slots[slot::kReceive].counter, 2);
    EXPECT_LT(slots[slot::kConnectionWatch].counter, 2);
    EXPECT_LT(slots[slot::kSpeechExpiry].counter, 20);
    EXPECT_LT(slots[slot::kReadyCountdown].counter, 20);
  }
  EXPECT_TRUE(client.session.TimerBong.enabled());
}

// A session on its own, with the table's side reduced to counting what the pump asks of it. A game
// runs throughout, so that the pump never rests and the receive task counts its runs.
class CountingEvents final : public SessionEvents {
 public:
  void PacketArrived(const Packet&) override {}
  void LoginTaskRan() override { ++logins; }
  void ConnectionDown() override { ++connectionDowns; }
  void ReconnectNeeded() override {}
  void LeaveWritten() override {}
  void ConnectionSilent() override {}
  void ReceiveRingFull() override {}
  void ProxyTunnelOpened() override {}
  void RunTask(PumpTask task) override { ++tasks[task]; }
  void AfterTasks() override {}
  bool TableQuiet() const override { return true; }
  bool GameRunning() const override { return true; }
  bool BidClockRunning() const override { return bidClock; }
  std::uint8_t OwnSeatMask() const override { return 1; }

  int logins = 0;
  int connectionDowns = 0;
  std::map<PumpTask, int> tasks;
  bool bidClock = false;
};

struct PumpBench {
  PumpBench() { sim.windowLink.windows.insert(kDefaultLobbyTitle); }
  sim::SimPlatform sim;
  CountingEvents events;
  Session session{sim, events};
  int written = 0;
};

// Each task's runs over 480 ticks, which every period divides; a period one tick longer or shorter
// gives another count (480 / 21 < 23, 480 / 19 > 25).
TEST(PumpTest, PumpSlotPeriods) {
  constexpr int kTicks = 480;
  struct Case {
    const char* task;
    int period;  // in ticks of 50 ms
    std::function<void(PumpBench&)> setUp;
    std::function<int(PumpBench&)> runs;
  };
  auto task = [](PumpTask t) { return [t](PumpBench& b) { return b.events.tasks[t]; }; };
  auto arm = [](int slot) { return [slot](PumpBench& b) { ArmTask(b.session, slot); }; };
  const Case cases[] = {
      // One packet written per run, from a queue that outlasts the count.
      {"send", 1,
       [](PumpBench& b) {
         b.session.Winsock1->Connect();
         b.sim.RunFor(20);
         ASSERT_TRUE(b.sim.peer.connected());
         for (int i = 0; i < 2 * kTicks; ++i) SendPacket(b.session, Packet(cmd::kKeepAlive));
       },
       [](PumpBench& b) { return b.written += static_cast<int>(b.sim.peer.TakePackets().size()); }},
      // Each run without a packet during a game counts towards the silence.
      {"receive", 2, arm(slot::kReceive), [](PumpBench& b) { return b.session.ReceiveWatchdog; }},
      // Not connected: every run tells the lobby and waits.
      {"login", 4, arm(slot::kLogin), [](PumpBench& b) { return b.events.logins; }},
      {"chat blink", 8, arm(slot::kChatBlink), task(PumpTask::kChatBlink)},
      // Not connected and no game to rejoin yet: every run finds the connection down and goes on.
      {"connection watch", 2, arm(slot::kConnectionWatch), [](PumpBench& b) { return b.events.connectionDowns; }},
      {"play countdown", 20,
       [](PumpBench& b) {
         b.session.SessionActive = true;
         ArmTask(b.session, slot::kPlayCountdown);
       },
       task(PumpTask::kPlayCountdown)},
      {"ready countdown", 20,
       [](PumpBench& b) {
         b.session.SessionActive = true;
         ArmTask(b.session, slot::kReadyCountdown);
       },
       task(PumpTask::kReadyCountdown)},
      {"bid countdown", 20,
       [](PumpBench& b) {
         b.session.SessionActive = true;
         b.events.bidClock = true;
       },
       task(PumpTask::kBidCountdown)},
      {"speech expiry", 20, arm(slot::kSpeechExpiry), task(PumpTask::kSpeechExpiry)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.task);
    PumpBench bench;
    c.setUp(bench);
    bench.session.TimerBong.Start();
    bench.sim.RunFor(20 * 50);  // past the first run of the longest period
    const int before = c.runs(bench);
    bench.sim.RunFor(kTicks * 50);
    EXPECT_EQ(c.runs(bench) - before, kTicks / c.period);
  }
}

}  // namespace
}  // namespace jj::test
