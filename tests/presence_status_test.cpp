// Presence (players leaving and getting ready, own coin changes) and the table status message.
#include <gtest/gtest.h>

#include "client_fixture.h"
#include "golden_layout.h"
#include "platform/codepage.h"
#include "session/pump.h"
#include "ui/web_panels.h"

namespace jj::test {
namespace {

// Drives a client against a simulated server and checks its reaction to leave, ready, own-coin and
// table status packets. A test usually seats four players with SeatTable, builds a packet with
// Named or Status, and passes it to Receive, which also lets simulated time run so the client has
// acted before the checks read it. The checks then look at client.table, the form's controls, the
// session's timer slots and what the client sent back. StatusTest derives from PresenceTest only
// to add its own packet builder.
class PresenceTest : public ClientTest {
 protected:
  // A logged-in client at seat mask 1 with three named others.
  void SeatTable() {
    LaunchAndLogIn();
    // Throws away what the login sent, so a later Sent() holds only what the test itself provoked.
    Sent();
    // The own seat sits at index 0 with mask 1, so bit n of a seat mask means index n: 0x04 is
    // index 2, carol.
    client.table.Players[0].seatMask = 1;
    const char* names[4] = {"alice", "bob", "carol", "dave"};
    const char* nicks[4] = {"爱丽丝", "鲍勃", "卡萝", "大卫"};
    // Account name and nickname differ on purpose. Packets identify a player by account name,
    // while the notices show the nickname, so mixing up the two would fail a test.
    for (int r = 0; r < 4; ++r) {
      client.table.Players[r].name = names[r];
      client.table.PlayerInfos[r].nickname = nicks[r];
      client.MainForm.Nid[r]->SetCaption(std::string("[x] ") + nicks[r]);
    }
    // Set by hand because the names are written straight into the table and no packet has counted
    // the players.
    client.table.PlayerCount = 4;
  }
  // The name goes into a fixed-width text field and the result byte into a slot of its own. Leave
  // messages keep the default 0; ready messages pass 1.
  static Packet Named(std::uint8_t command, std::string_view name, std::uint8_t result = 0) {
    Packet p(command);
    p.PutBytes(golden::name::kText, golden::name::kWidth, name);
    p.Put(golden::kResult, result);
    return p;
  }
  // The 100 ms also count for any timer the packet starts, which matters where a test adds up a
  // countdown.
  void Receive(const Packet& p) {
    sim.peer.Send(p);
    sim.RunFor(100);
  }
};

TEST_F(PresenceTest, APlayerLeavingEmptiesTheSeatAndSaysWhen) {
  SeatTable();
  sim.clockBase = {9, 5, 7};
  Receive(Named(cmd::kPlayerLeft, "carol"));
  EXPECT_TRUE(client.table.Players[2].name.empty());
  EXPECT_TRUE(client.table.PlayerInfos[2].nickname.empty());
  EXPECT_TRUE(client.MainForm.Nid[2]->caption().empty());
  EXPECT_EQ(client.table.PlayerCount, 3);
  ASSERT_FALSE(Lines(0).empty());
  // Only the start of the line is compared, because the seconds move on with simulated time. Hour
  // and minute are written without leading zeros, hence 9:5 and not 09:05.
  EXPECT_EQ(Lines(0).back().rfind("卡萝退出了游戏 9:5:", 0), 0u) << Lines(0).back();
  EXPECT_FALSE(sim.ended());
}

// With the flag set, the first byte is lowered by one before the lookup: "cob" becomes "bob",
// which is index 1.
TEST_F(PresenceTest, TheShiftedFirstByteIsTakenBackByOne) {
  SeatTable();
  Packet p = Named(cmd::kPlayerLeft, "cob");  // 'c' is one above 'b'
  p.Put(golden::name::kShiftedFlag, 1);
  Receive(p);
  EXPECT_TRUE(client.table.Players[1].name.empty());
}

// The leave names index 0, the own seat. The program ends at once, with neither a message box nor
// the frmOtherExit notice.
TEST_F(PresenceTest, TheOwnNameEndsTheProgramWithoutADialog) {
  SeatTable();
  Receive(Named(cmd::kPlayerLeft, "alice"));
  EXPECT_TRUE(sim.ended());
  EXPECT_TRUE(sim.messageBoxes.empty());
  EXPECT_FALSE(client.frmOtherExit.form.visible());
}

TEST_F(PresenceTest, AfterADealTheFirstLeaveStartsTheReadyCountdownOnce) {
  SeatTable();
  // The deal is what allows the next leave to start a countdown; that leave uses the permission
  // up.
  Receive(ServerPacket(cmd::kDeal));
  Receive(Named(cmd::kPlayerLeft, "nobody"));  // matches no seat
  EXPECT_TRUE(client.session.slots[slot::kReadyCountdown].armed);
  // Without the countdown flag the count starts at 15; with it, at 10, as the next test shows.
  EXPECT_EQ(client.MainForm.Number->caption(), "15");
  EXPECT_EQ(client.MainForm.Number->foreColor(), kBlack);
  EXPECT_FALSE(client.table.GameRunning);
  // Disarmed by hand, so that an armed slot after the second leave could only come from that
  // leave.
  DisarmTask(client.session, slot::kReadyCountdown);
  Packet again = Named(cmd::kPlayerLeft, "nobody");
  again.Put(golden::name::kCountdownFlag, 1);
  Receive(again);
  EXPECT_FALSE(client.session.slots[slot::kReadyCountdown].armed) << "only the first leave after a deal";
  EXPECT_TRUE(client.session.TimerKeepAlive.enabled());
}

TEST_F(PresenceTest, TheReadyCountdownSendsTheReadyActionAfterItsLastSecond) {
  SeatTable();
  Receive(ServerPacket(cmd::kDeal));
  Packet leave = Named(cmd::kPlayerLeft, "nobody");
  leave.Put(golden::name::kCountdownFlag, 1);
  Receive(leave);
  EXPECT_EQ(client.MainForm.Number->caption(), "10");
  // Each call takes what was sent since the last one and keeps only table status packets.
  auto seatActions = [&] {
    auto out = Sent();
    std::erase_if(out, [](const Packet& p) { return p.command() != cmd::kTableStatus; });  // keep-alives run again
    return out;
  };
  // The count reaches 0 after ten seconds, but the ready action goes out one tick later. Receive
  // has already used 100 ms, so this stops at 10.1 s and the next run, to 11.2 s, covers the
  // eleventh tick.
  sim.RunFor(10000);
  EXPECT_TRUE(seatActions().empty());
  EXPECT_EQ(client.MainForm.Number->caption(), "0");
  sim.RunFor(1100);
  auto out = seatActions();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].command(), cmd::kTableStatus);
  EXPECT_EQ(out[0].Get(golden::kResult), 1);
  EXPECT_TRUE(client.table.NextGamePrepared);
}

TEST_F(PresenceTest, ASpectatorStopsWatchingWhenAnyoneLeaves) {
  Launch("carl$pw$h$1$r$0$$0$$$0$$$0$0$7");
  sim.RunFor(300);
  sim.peer.Send(LoginReply(golden::login_reply::kAccepted));
  sim.RunFor(100);
  // The name matches nobody: for a watcher any leave is enough.
  Receive(Named(cmd::kPlayerLeft, "somebody"));
  EXPECT_TRUE(sim.ended());
  ASSERT_EQ(sim.messageBoxes.size(), 1u);
  EXPECT_EQ(sim.messageBoxes[0].text, "有用户退出，旁观结束！");
}

TEST_F(PresenceTest, ThreeReadyMarksBeforeADealPrepareTheNextGame) {
  SeatTable();
  for (const char* name : {"bob", "carol"}) Receive(Named(cmd::kPlayerReady, name, 1));
  EXPECT_TRUE(client.MainForm.OK[1]->visible());
  EXPECT_FALSE(client.table.NextGamePrepared);
  // Two marks are not enough; the third, from the last of the other players, prepares the game
  // without the own seat being marked.
  Receive(Named(cmd::kPlayerReady, "dave", 1));
  EXPECT_TRUE(client.table.NextGamePrepared);
  // An unknown name must not fall back to index 0 and mark the own seat.
  Receive(Named(cmd::kPlayerReady, "zed", 1));
  EXPECT_FALSE(client.MainForm.OK[0]->visible());
}

TEST_F(PresenceTest, OwnCoinChanges) {
  struct Case {
    double before;
    std::uint8_t sign;
    std::uint64_t amount;
    double after;
    const char* caption;
  };
  // Sign 1 subtracts and 0 adds: 100 - 16 = 84, 10 - 16 stops at 0, and 10 + 258 = 268. The amount
  // 0x0102 has two different bytes, so reading them in the wrong order would show.
  const Case cases[] = {
      {100, 1, 16, 84, "84金币"},
      {10, 1, 16, 0, "0金币"},
      {10, 0, 0x0102, 268, "268金币"},
  };
  SeatTable();
  for (const Case& c : cases) {
    client.table.PlayerInfos[0].coins = c.before;
    Packet p(cmd::kOwnCoins);
    p.Put(golden::coins::kSign, c.sign);
    p.PutU64Le(golden::coins::kAmount, c.amount);
    Receive(p);
    EXPECT_EQ(client.table.PlayerInfos[0].coins, c.after);
    EXPECT_EQ(client.MainForm.Cash[0]->caption(), c.caption);
  }
}

class StatusTest : public PresenceTest {
 protected:
  // The last argument fills one byte with two uses: in a start message it announces a shuffle, in
  // a coin check it selects the notice text.
  static Packet Status(std::uint8_t kind, std::uint8_t seats = 0, std::uint8_t byte11 = 0) {
    Packet p(cmd::kTableStatus);
    p.Put(golden::kResult, kind);
    p.Put(golden::kSeat, seats);
    p.Put(golden::status::kShuffleNext, byte11);
    return p;
  }
};

TEST_F(StatusTest, ACoinCheckOfAnotherSeatOnlyPostsTheNotice) {
  SeatTable();
  // Both are set first, so that finding them false afterwards proves the message cleared them.
  client.table.GameRunning = client.table.NextGamePrepared = true;
  Receive(Status(golden::status::kCoinCheck, 0x04));
  EXPECT_EQ(Lines(0), std::vector<std::string>{"玩家卡萝金币不够，退出游戏！"});
  EXPECT_FALSE(client.table.NextGamePrepared);
  EXPECT_FALSE(client.table.GameRunning);
  EXPECT_EQ(client.table.Players[2].name, "carol") << "the seat empties with its own leave message";
  EXPECT_EQ(client.session.Winsock1->State(), kSocketConnected);
}

TEST_F(StatusTest, ACoinCheckOfTheOwnSeatDropsTheTable) {
  struct Case {
    std::uint8_t byte11;
    const char* notice;
  };
  // Each case gets a fresh table, since the first one leaves its client disconnected. Byte 1 gives
  // the advice to change rooms, byte 2 the one to claim the allowance.
  for (Case c : {Case{0x01, "您的金币不够，请更换房间或充值后继续游戏！"}, Case{0x02, "您的金币不够，请领取低保或充值后继续游戏！"}}) {
    Table table;
    auto& [s, cl] = table;
    table.Launch();
    table.LogIn();
    cl.table.Players[0].seatMask = 1;
    cl.table.Players[1].name = "bob";
    // Emptied here so that the check after the run sees only packets sent in answer to the coin
    // check.
    s.peer.TakePackets();
    s.peer.Send(Status(golden::status::kCoinCheck, 0x01, c.byte11));
    s.RunFor(3000);
    EXPECT_EQ(cl.frmOtherExit.Label1->caption(), c.notice);
    EXPECT_TRUE(cl.frmOtherExit.form.visible());
    EXPECT_TRUE(cl.table.StayAfterClose);
    EXPECT_TRUE(cl.table.Players[1].name.empty());
    EXPECT_EQ(cl.session.Winsock1->State(), kSocketClosed);
    EXPECT_FALSE(cl.session.slots[slot::kReceive].armed) << "the pump has nothing left to do";
    EXPECT_TRUE(s.peer.TakePackets().empty()) << "the socket was closed before leaving";
    EXPECT_FALSE(s.ended());
  }
}

TEST_F(StatusTest, AStartMessageWithoutADealOrLoginOnlyUpdatesTheWealth) {
  SeatTable();
  // With this off, both shuffle bytes are set in the packet and still show nothing. The multiplier
  // of 5 is what lets the wealth of 30 appear.
  client.session.g_bTimeLimit = false;
  client.table.WealthMultiplier = 5;
  Packet p = Status(golden::status::kStart, 0, 1);
  p.Put(golden::status::kShuffleNow, 1);
  p.PutU32Le(golden::status::kWealth, 30);
  Receive(p);
  EXPECT_FALSE(client.table.SeatShuffleShown);
  EXPECT_FALSE(client.table.SeatShuffleNext);
  EXPECT_FALSE(client.MainForm.LblShuffle->visible());
  EXPECT_EQ(client.MainForm.lbwealth->caption(), "30");
  EXPECT_TRUE(client.MainForm.lbwealth->visible());
}

TEST_F(StatusTest, AStartMessageLaysOutAndRunsTheShuffleDisplay) {
  SeatTable();
  Packet reply = LoginReply(golden::login_reply::kAccepted);
  // This second login reply brings the address for the page shown in the shuffle panel.
  reply.PutBytes(golden::login_reply::kAdAddress, 100, "http://ads.example/x");
  Receive(reply);
  const auto& panel = sim.webPanels.panels[kShufflePanel];
  client.session.g_bTimeLimit = true;
  Packet p = Status(golden::status::kStart, 0, 1);
  p.Put(golden::status::kShuffleNow, 1);
  p.PutU32Le(golden::status::kWealth, 30);
  Receive(p);
  EXPECT_TRUE(client.table.SeatShuffleNext);
  EXPECT_TRUE(client.table.SeatShuffleShown) << "laid out";
  EXPECT_TRUE(client.table.SeatShuffleRunning);
  EXPECT_TRUE(panel.visible);
  EXPECT_TRUE(client.MainForm.LblShuffle->visible());
  EXPECT_EQ(client.MainForm.LblShuffle->caption(), "正在随机换座中..");
  // Receive plus this run makes 400 ms, still two dots; at 700 ms the third has been added.
  sim.RunFor(300);
  EXPECT_EQ(client.MainForm.LblShuffle->caption(), "正在随机换座中..");
  sim.RunFor(300);
  EXPECT_EQ(client.MainForm.LblShuffle->caption(), "正在随机换座中...");
  EXPECT_FALSE(client.MainForm.lbwealth->visible()) << "no wealth multiplier in force: bytes 16-19 ignored";
  // A leave during the shuffle must undo all of it: label, timer, both flags and panel.
  Receive(Named(cmd::kPlayerLeft, "bob"));
  EXPECT_FALSE(client.MainForm.LblShuffle->visible());
  EXPECT_FALSE(client.TimerShuffle.enabled());
  EXPECT_FALSE(client.table.SeatShuffleShown);
  EXPECT_FALSE(client.table.SeatShuffleRunning);
  EXPECT_FALSE(panel.visible) << "the page goes with the notice";
}

}  // namespace
}  // namespace jj::test
