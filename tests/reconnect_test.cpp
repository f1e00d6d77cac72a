// A connection lost during a game: the watch, an attempt every three seconds, the reconnect
// request's bytes, the reply either way, and giving up after 21 attempts.
#include <gtest/gtest.h>

#include "client_fixture.h"
#include "flow/reconnect_dialog.h"
#include "golden_layout.h"
#include "session/lobby.h"
#include "session/rings.h"

namespace jj::test {
namespace {

class ReconnectTest : public ClientTest {
 protected:
  // Logged in, seated at mask 1 and dealt a game whose number is 0x01020380; the last packet
  // received carries the stamp AB CD.
  void InAGame() {
    LaunchAndLogIn();
    DealAGame();
    Packet nothing = ServerPacket(cmd::kTableStatus, golden::status::kNothing);
    nothing.Put(golden::kStamp, 0xAB);
    nothing.Put(golden::kStamp + 1, 0xCD);
    sim.peer.Send(nothing);
    sim.RunFor(200);
    Sent();
  }

  // Every attempt connects, writes its request and is dropped unanswered that long after.
  void GivenUpWhenEachAttemptIsDropped(int dropAfterMs) {
    InAGame();
    const int connects = sim.peer.connects();
    sim.peer.Drop();
    sim.peer.onWritten = [this, dropAfterMs] {
      if (sim.peer.pendingBytes() < kPacketSize) return;
      sim.peer.TakePackets();
      sim.Post(dropAfterMs, [this] { sim.peer.Drop(); });
    };
    for (int s = 0; s < 400 && !client.frmOtherExit.form.visible(); ++s) sim.RunFor(1000);
    EXPECT_TRUE(client.frmOtherExit.form.visible());
    EXPECT_EQ(sim.peer.connects(), connects + kMaxReconnectAttempts) << "a short-lived connection starts nothing over";
    sim.RunFor(10000);
    EXPECT_EQ(sim.peer.connects(), connects + kMaxReconnectAttempts);
    sim.peer.onWritten = nullptr;
  }
};

TEST_F(ReconnectTest, AttemptsEveryThreeSecondsAndGivesUpAfterTwentyOne) {
  InAGame();
  sim.peer.autoAccept = false;  // every attempt stays unanswered
  const int connects = sim.peer.connects();
  sim.peer.Drop();
  sim.RunFor(100);
  EXPECT_FALSE(client.session.SessionActive) << "the watch notices the loss within a tenth of a second";
  EXPECT_FALSE(client.frmReconnect.form.visible()) << "the dialog is loaded, never shown";
  sim.RunFor(2850);
  EXPECT_EQ(sim.peer.connects(), connects) << "no attempt before three seconds";
  EXPECT_EQ(client.frmReconnect.lbTime->caption(), "0 秒后自动重连");
  // Three seconds after the watch noticed, which is within its period of two ticks.
  sim.RunFor(150);
  EXPECT_EQ(sim.peer.connects(), connects + 1);
  EXPECT_EQ(Lines(0), std::vector<std::string>{"正在重新连接服务器..."});
  for (int k = 2; k <= kMaxReconnectAttempts; ++k) {
    sim.RunFor(3000);
    EXPECT_EQ(sim.peer.connects(), connects + k) << k;
  }
  EXPECT_FALSE(client.frmOtherExit.form.visible());
  sim.RunFor(3000);
  EXPECT_EQ(sim.peer.connects(), connects + kMaxReconnectAttempts) << "no 22nd attempt";
  EXPECT_TRUE(client.frmOtherExit.form.visible());
  EXPECT_EQ(client.frmOtherExit.Label1->caption(), "网络已断开,请退出大厅重新登陆游戏");
  EXPECT_FALSE(client.table.GameRunning);
  EXPECT_GE(sim.windowLink.Restores(), 1);
  EXPECT_FALSE(client.frmReconnect.form.loaded()) << "a later loss must find the dialog gone";
  sim.RunFor(30000);
  EXPECT_EQ(sim.peer.connects(), connects + kMaxReconnectAttempts);
  EXPECT_FALSE(sim.ended());
}

TEST_F(ReconnectTest, AServerThatAcceptsAndDropsEachAttemptIsGivenUpOnToo) { GivenUpWhenEachAttemptIsDropped(5); }

// The dialog's next tick finds the attempt's connection still up and takes it for a success.
TEST_F(ReconnectTest, AnAttemptDroppedOnlyAfterTheNextTickIsCountedToo) { GivenUpWhenEachAttemptIsDropped(3500); }

TEST_F(ReconnectTest, TheRequestIsTheLoginWithStampAndGameNumberAndFollowsQueuedPackets) {
  InAGame();
  sim.peer.Drop();
  sim.RunFor(200);
  // Queued while the socket is down: it must leave before the request once the socket is back.
  sim.Invoke([&] { SendPacket(client.session, msg::KeepAlive{1}.Encode()); });
  sim.RunFor(3300);
  const auto written = Sent();
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0].command(), cmd::kKeepAlive);
  const Packet& request = written[1];
  EXPECT_EQ(request.command(), cmd::kReconnect);
  Packet want = sent[0];  // the first login, as written at start-up
  want.set_command(cmd::kReconnect);
  want.Put(golden::kStamp, 0xAB);
  want.Put(golden::kStamp + 1, 0xCD);
  want.Put(golden::kGameNumber, 0x80);
  want.Put(golden::kGameNumber + 1, 0x03);
  want.Put(golden::kGameNumber + 2, 0x02);
  want.Put(golden::kGameNumber + 3, 0x01);
  EXPECT_EQ(request, want) << request.Hex();

  sim.peer.Send(ServerPacket(cmd::kReconnectReply, golden::reconnect_reply::kAccepted));
  sim.RunFor(100);
  EXPECT_TRUE(client.session.SessionActive);
  EXPECT_TRUE(client.session.reconnected);
  EXPECT_EQ(Lines(0), std::vector<std::string>{"正在重连服务器，请等待...！"});
  // The next count sees the socket connected and the dialog goes; no further attempt.
  const int connects = sim.peer.connects();
  sim.RunFor(10000);
  EXPECT_EQ(sim.peer.connects(), connects);
  EXPECT_TRUE(Requests().empty());
  EXPECT_FALSE(client.TimerCount.enabled());
}

TEST_F(ReconnectTest, ARefusedReconnectEndsAtTheLobby) {
  InAGame();
  sim.peer.Drop();
  sim.RunFor(3300);
  ASSERT_EQ(Requests().size(), 1u);
  sim.windowLink.Clear();
  sim.peer.Send(ServerPacket(cmd::kReconnectReply, 3));
  sim.RunFor(100);
  ASSERT_EQ(sim.messageBoxes.size(), 1u);
  EXPECT_EQ(sim.messageBoxes[0].text, "重连服务器失败，退出后请重新入座！");
  EXPECT_EQ(sim.windowLink.Restores(), 1);
  EXPECT_TRUE(sim.ended());
}

// The server refuses and hangs up at once: the refusal that came before the close still counts,
// whichever tick the close falls on.
class RefusalThenClose : public ReconnectTest, public ::testing::WithParamInterface<int> {};

TEST_P(RefusalThenClose, TheRefusalIsNotLost) {
  InAGame();
  sim.peer.Drop();
  sim.RunFor(3300 + GetParam());
  ASSERT_EQ(Requests().size(), 1u);
  sim.peer.Send(ServerPacket(cmd::kReconnectReply, 3));
  sim.peer.Drop();
  sim.RunFor(500);
  ASSERT_EQ(sim.messageBoxes.size(), 1u);
  EXPECT_EQ(sim.messageBoxes[0].text, "重连服务器失败，退出后请重新入座！");
  EXPECT_TRUE(sim.ended());
}

INSTANTIATE_TEST_SUITE_P(MillisecondsLater, RefusalThenClose, ::testing::Range(0, 200, 10));

// The link drops between games and the lobby connects the table again; the next loss, in a game,
// must start the whole sequence as the first loss of a session does.
TEST_F(ReconnectTest, ALossInAGameAfterALossBetweenGamesReconnects) {
  LaunchAndLogIn();
  sim.peer.Drop();
  sim.RunFor(10000);
  ASSERT_FALSE(client.TimerCount.enabled()) << "no attempt between games";
  const int connects = sim.peer.connects();
  sim.windowLink.SendToClient(sim, client.MainForm.form.caption(), lobby_msg::kConnecting);
  sim.RunFor(300);
  ASSERT_EQ(sim.peer.connects(), connects + 1);
  auto login = Sent();
  std::erase_if(login, [](const Packet& p) { return p.command() == cmd::kKeepAlive; });  // queued while away
  ASSERT_EQ(login.size(), 1u);
  EXPECT_EQ(login[0].command(), cmd::kLogin);
  sim.peer.Send(LoginReply(golden::login_reply::kAccepted));
  sim.RunFor(100);
  DealAGame();
  Sent();

  sim.peer.Drop();
  sim.RunFor(3300);
  EXPECT_EQ(sim.peer.connects(), connects + 2);
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].GetU32Le(golden::kGameNumber), 0x01020380u);
  sim.peer.Send(ServerPacket(cmd::kReconnectReply, golden::reconnect_reply::kAccepted));
  sim.RunFor(3100);
  EXPECT_TRUE(client.session.SessionActive);
  EXPECT_TRUE(client.table.GameRunning);
  EXPECT_FALSE(client.frmReconnect.form.loaded());
  EXPECT_EQ(Lines(0), std::vector<std::string>{"正在重连服务器，请等待...！"});
}

// A lost connection ends wherever its last segment ended, seldom on a packet boundary.
class LostMidPacket : public ReconnectTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(LostMidPacket, TheNewConnectionReadsWholePackets) {
  InAGame();
  const Packet cut = ServerPacket(cmd::kTableStatus, golden::status::kNothing);
  sim.peer.SendBytes({cut.bytes().begin(), cut.bytes().begin() + static_cast<std::ptrdiff_t>(GetParam())});
  sim.RunFor(50);
  sim.peer.Drop();
  sim.RunFor(3300);
  ASSERT_EQ(Requests().size(), 1u);
  sim.peer.Send(ServerPacket(cmd::kReconnectReply, golden::reconnect_reply::kAccepted));
  sim.RunFor(3100);
  EXPECT_TRUE(client.session.SessionActive) << "the reply was read as a whole packet";
  EXPECT_EQ(client.session.ReceiveRing.Buffered(), 0u);
  sim.peer.Send(Turn(1, 1, 1));
  sim.RunFor(500);
  EXPECT_TRUE(client.MainForm.Operation[play_button::kPlay]->visible()) << "the client acts on its own turn";
}

INSTANTIATE_TEST_SUITE_P(CutBytes, LostMidPacket, ::testing::Values(1u, 100u, 271u));

TEST_F(ReconnectTest, NoAttemptOutsideAGameOrBeforeTheLoginWasAnswered) {
  {
    SCOPED_TRACE("between games");
    Table table;
    table.Launch();
    table.LogIn();
    const int connects = table.sim.peer.connects();
    table.sim.peer.Drop();
    table.sim.RunFor(20000);
    EXPECT_FALSE(table.client.session.SessionActive);
    EXPECT_EQ(table.sim.peer.connects(), connects);
    EXPECT_FALSE(table.client.TimerCount.enabled());
  }
  {
    SCOPED_TRACE("before the login reply");
    Table table;
    table.Launch();
    table.LogIn(false);
    table.sim.peer.Drop();
    table.sim.RunFor(20000);
    EXPECT_FALSE(table.client.TimerReconnect.enabled());
    EXPECT_FALSE(table.client.TimerCount.enabled());
    EXPECT_TRUE(table.client.session.slots[slot::kConnectionWatch].armed) << "the watch keeps polling";
  }
}

}  // namespace
}  // namespace jj::test
