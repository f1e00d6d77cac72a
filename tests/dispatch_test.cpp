// The dispatcher: stamp rule, routing, error trap, login reply, the server's closing message,
// and the lobby's messages to the table window.
#include <gtest/gtest.h>

#include "client_fixture.h"
#include "flow/connection_messages.h"
#include "flow/exit_dialogs.h"
#include "flow/reset.h"
#include "flow/round_end.h"
#include "golden_layout.h"
#include "platform/codepage.h"
#include "platform/window_link.h"
#include "session/dispatcher.h"
#include "session/lobby.h"
#include "ui/notice_view.h"
#include "ui/web_panels.h"

namespace jj::test {
namespace {

// Feeds the client server packets and lobby messages and checks what becomes of the session, the
// table and its windows, and what the lobby is told. Dispatch hands a packet straight to the
// dispatcher, while sim.peer.Send followed by RunFor brings it in over the simulated connection,
// as the tests of the error trap and the two-second waits do. What the client posts to the lobby
// is read from sim.windowLink, and what it sends to the server from Sent. Lobby messages go the
// other way through FromLobby in the class derived from this one.
class DispatchTest : public ClientTest {
 protected:
  void Dispatch(const Packet& p) {
    sim.Invoke([&] { DispatchPacket(client.session, p); });
  }
};

TEST_F(DispatchTest, EveryCommandButTheReconnectReplyTakesTheStamp) {
  LaunchAndLogIn();
  for (int command = 0; command < 256; ++command) {
    // These three do more than this loop can bear and have tests of their own below. A login reply
    // with result 0, for one, ends the table, and the close message holds the client for two
    // seconds.
    if (command == cmd::kLogin || command == cmd::kServerClose || command == cmd::kDeal) continue;
    Packet p(static_cast<std::uint8_t>(command));
    p.Put(golden::kStamp, static_cast<std::uint8_t>(command));
    p.Put(golden::kStamp + 1, 0xEE);
    // An accepted reconnect reply, so that the session goes on.
    if (command == cmd::kReconnectReply) p.Put(golden::kResult, golden::reconnect_reply::kAccepted);
    // Put back before each command, because the reconnect reply is expected to leave exactly these
    // two bytes. Any other command must replace them: command 5 leaves {5, 0xEE}, which cannot be
    // mistaken for {1, 2}.
    client.session.SessionStamp = {1, 2};
    Dispatch(p);
    std::array<std::uint8_t, 2> want = {static_cast<std::uint8_t>(command), 0xEE};
    if (command == cmd::kReconnectReply) want = {1, 2};
    EXPECT_EQ(client.session.SessionStamp, want) << command;
  }
  EXPECT_FALSE(sim.ended());
}

TEST_F(DispatchTest, LoginAcceptedOpensTheSession) {
  Launch();
  // Gives the client time to connect and send its login. Clearing the lobby's log afterwards
  // leaves the reply's own post as the one entry checked below.
  sim.RunFor(300);
  sim.windowLink.Clear();
  Packet reply = LoginReply(golden::login_reply::kAccepted, 15);
  reply.Put(golden::login_reply::kAutoHideAfter, 3);
  Dispatch(reply);
  EXPECT_TRUE(client.session.SessionActive);
  EXPECT_TRUE(client.session.ReconnectAllowed);
  EXPECT_FALSE(client.session.LoginSent);
  EXPECT_EQ(client.table.AutoHideAfter, 3);
  EXPECT_EQ(client.table.CountdownReload, 15);
  EXPECT_TRUE(client.session.TimerKeepAlive.enabled());
  EXPECT_EQ(client.session.TimerKeepAlive.interval(), 5000);
  EXPECT_EQ(Lines(0), std::vector<std::string>{"连接服务器成功！"});
  EXPECT_EQ(Lines(1), std::vector<std::string>{std::string("欢迎进入") + kSiteAddress});
  EXPECT_EQ(sim.windowLink.Posted(), std::vector<std::uint32_t>{771});
  // An empty address leaves the panels alone.
  EXPECT_TRUE(sim.webPanels.panels[kSmallPanel].navigations.empty());
  EXPECT_FALSE(sim.webPanels.panels[kSmallPanel].visible);
  EXPECT_TRUE(client.table.adAddress.empty());
}

TEST_F(DispatchTest, HiddenModeCountsDownFromTwo) {
  Launch("a$b$h$1$r$0$$0$$$1$墨瓦棋苑$T$0$0$");
  Dispatch(LoginReply(golden::login_reply::kAccepted, 15));
  // The reply still asks for 15, as in the test above, but the mode set by the launch arguments
  // overrides it.
  EXPECT_EQ(client.table.CountdownReload, 2);
}

TEST_F(DispatchTest, AdvertisementAddressOpensThePanel) {
  LaunchAndLogIn();
  // A second accepted reply in a running session. The first one, from LaunchAndLogIn, carried no
  // address, so the panel's single navigation comes from this packet.
  Packet reply = LoginReply(golden::login_reply::kAccepted);
  reply.PutBytes(golden::login_reply::kAdAddress, 100, "http://ads.example/x");
  Dispatch(reply);
  const auto& small = sim.webPanels.panels[kSmallPanel];
  EXPECT_TRUE(small.visible);
  EXPECT_EQ(small.navigations, std::vector<std::string>{"http://ads.example/x"});
  // Laid over the bird at the bottom band's right.
  EXPECT_EQ(small.left, client.MainForm.Bird->left() + 2);
  EXPECT_EQ(small.top, client.MainForm.Bird->top() + 2);
  EXPECT_EQ(small.width, 82);

  // The seat shuffle shows the second panel at the address + ".gamead"; the next player message
  // hides it again.
  sim.Invoke([&] { StartSeatShuffle(client); });
  const auto& shuffle = sim.webPanels.panels[kShufflePanel];
  EXPECT_TRUE(shuffle.visible);
  EXPECT_EQ(shuffle.navigations, std::vector<std::string>{"http://ads.example/x.gamead"});
  Dispatch(ServerPacket(cmd::kTableStatus, golden::status::kCloseAd));
  EXPECT_FALSE(shuffle.visible);
}

TEST_F(DispatchTest, WithoutAnAddressNeitherPanelEverShows) {
  LaunchAndLogIn();
  // The shuffle's page is the login's address with a suffix added. With no address there is
  // nothing to add it to, and the bare suffix must not be opened.
  sim.Invoke([&] { StartSeatShuffle(client); });
  for (const auto& [number, panel] : sim.webPanels.panels) {
    EXPECT_FALSE(panel.visible) << number;
    EXPECT_TRUE(panel.navigations.empty()) << number;
  }
}

TEST_F(DispatchTest, RefusedLoginsTellTheLobbyAndEnd) {
  struct Case {
    std::uint8_t result;
    const char* line;
  };
  // Result 2 has a line of its own, and the other refusals share one. The values 0, 3 and 255
  // stand for the rest, so a result the client does not know is refused like a failed check.
  for (Case c : {Case{2, "启动游戏失败，请重新在大厅就座后进入游戏！"}, Case{0, "验证错误，请重新在大厅就座后进入游戏！"},
                 Case{3, "验证错误，请重新在大厅就座后进入游戏！"}, Case{255, "验证错误，请重新在大厅就座后进入游戏！"}}) {
    // A refusal ends the client, so each case needs a fresh table.
    Table table;
    auto& [s, cl] = table;
    table.Launch();
    table.LogIn(false);
    s.windowLink.Clear();
    // The explicit copy of the name is there because cl is a structured binding, which not every
    // compiler lets a lambda capture by [&] alone.
    s.Invoke([&, &cl = cl] { DispatchPacket(cl.session, LoginReply(c.result)); });
    EXPECT_TRUE(s.ended()) << int(c.result);
    EXPECT_EQ(s.windowLink.Posted(), std::vector<std::uint32_t>{22}) << int(c.result);
    EXPECT_EQ(s.windowLink.Restores(), 1);
    EXPECT_EQ(cl.MainForm.Sysmsg[0]->items(), std::vector<std::string>{c.line});
  }
}

TEST_F(DispatchTest, ServerCloseShowsItsMixedTextInTheNotice) {
  LaunchAndLogIn();
  // Set by hand so that the check below shows the close message clearing it.
  client.table.GameRunning = true;
  const std::string text = "Server 锦九 closes at 22:00，再见!";
  Packet p(cmd::kServerClose);
  // The text travels in the server's code page, not in UTF-8. The caption compared below is UTF-8
  // again, so the test covers the conversion of ASCII and Chinese mixed in one string.
  p.PutBytes(golden::server_close::kText, golden::server_close::kTextWidth, codepage::FromUtf8(text));
  sim.peer.Send(p);
  std::int64_t start = sim.now();
  sim.RunFor(100);
  // RunFor was asked for 100 ms, so the rest of the time was spent inside the handler's own wait.
  EXPECT_GE(sim.now(), start + 2000) << "shown after a two-second wait";
  EXPECT_FALSE(client.table.GameRunning);
  EXPECT_FALSE(client.session.slots[slot::kConnectionWatch].armed);
  EXPECT_TRUE(client.frmOtherExit.form.visible());
  EXPECT_TRUE(client.frmOtherExit.form.topmost());
  EXPECT_EQ(client.frmOtherExit.Label1->caption(), text);
  const Form& main = client.MainForm.form;
  const Form& notice = client.frmOtherExit.form;
  // Centred across the main window, by half of the width the notice leaves free.
  EXPECT_EQ(notice.left(), main.left() + (main.width() - notice.width()) / 2);
}

TEST_F(DispatchTest, CancellingTheNoticeKeepsTheTableAndOkGoesBackToTheLobby) {
  LaunchAndLogIn();
  ShowNotice(client, "bye");
  // Cancel is tried first because OK ends the client. The notice has to be shown again in between,
  // since cancelling hides it.
  sim.Invoke([&] { client.frmOtherExit.imgCancel->onClick(); });
  EXPECT_TRUE(client.table.StayAfterClose);
  EXPECT_FALSE(client.frmOtherExit.form.visible());
  EXPECT_FALSE(sim.ended());
  ShowNotice(client, "bye");
  sim.Invoke([&] { client.frmOtherExit.imgOK->onClick(); });
  EXPECT_TRUE(sim.ended());
  EXPECT_EQ(sim.windowLink.Restores(), 1);
  EXPECT_EQ(client.MainForm.form.windowState(), WindowState::kMinimized);
}

TEST_F(DispatchTest, AMalformedPacketCostsOnlyThatPacket) {
  LaunchAndLogIn();
  Packet bad(cmd::kDeal);
  // The number is stored low byte first, so the byte at offset 3 is the highest and 0x80 there
  // sets the top bit: the number reads 0x80000000. The good packet's 0x01020304 leaves that bit
  // clear.
  bad.Put(golden::kGameNumber + 3, 0x80);  // a game number the session cannot keep
  Packet good(cmd::kDeal);
  good.PutU32Le(golden::kGameNumber, 0x01020304);
  sim.peer.Send(bad);
  std::int64_t start = sim.now();
  sim.RunFor(100);
  EXPECT_FALSE(client.table.GameRunning) << "the rest of the bad deal is abandoned";
  EXPECT_EQ(sim.windowLink.Restores(), 1);
  EXPECT_GE(sim.now(), start + 2000) << "the trap waits two seconds";
  // Sent over the same connection, to show that the trap dropped one packet and left the session
  // able to start a game.
  sim.peer.Send(good);
  sim.RunFor(200);
  EXPECT_TRUE(client.table.GameRunning);
  EXPECT_EQ(client.session.GameNumber, 0x01020304u);
  EXPECT_FALSE(sim.ended());
}

TEST_F(DispatchTest, ADealTellsTheLobbyAndStopsTheKeepAlive) {
  LaunchAndLogIn();
  // A bare deal, with no cards and game number 0, is enough: these duties belong to the deal's
  // arrival and not to its cards.
  Dispatch(ServerPacket(cmd::kDeal));
  EXPECT_EQ(sim.windowLink.Posted(), std::vector<std::uint32_t>{1127});
  EXPECT_FALSE(client.session.TimerKeepAlive.enabled());
  EXPECT_TRUE(client.session.DealtSinceLogin);
}

TEST_F(DispatchTest, ADealRestoresAMinimizedTable) {
  LaunchAndLogIn();
  client.MainForm.form.SetWindowState(WindowState::kMinimized);
  Dispatch(ServerPacket(cmd::kDeal));
  EXPECT_EQ(client.MainForm.form.windowState(), WindowState::kNormal);
  // A lower bound, because the lobby can be minimized twice on this path, by the table's restore
  // and by the deal itself. The exact order is checked in the next test.
  EXPECT_GE(sim.windowLink.Minimizes(), 1);
}

// What the lobby hears of a deal that finds the table minimized, in order: the lobby is minimized
// as the table comes up, before it is told of the deal. A game number the session cannot keep
// abandons the deal after the window's part and before the lobby is told.
TEST(DealDuties, TheWindowComesUpBeforeTheGameNumberIsRead) {
  struct Case {
    const char* name;
    std::uint32_t gameNumber;
    std::vector<std::string> heard;
    bool keepAliveRuns;
  };
  const Case cases[] = {
      // Twice minimized: once by the table's restore, once by the deal itself.
      {"good", 0x01020304, {"minimize", "minimize", "post 1127"}, false},
      {"top bit set", 0x80000001, {"minimize", "minimize", "restore"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Table t;
    t.Launch();
    t.LogIn();
    t.sim.windowLink.Clear();
    const char* names[] = {"bob", "carol", "dave"};
    // Seats 1 to 3 take names[0] to names[2]. The deal must copy them into PreviousNames in the
    // same order, with the own seat left out.
    for (int r = 1; r < 4; ++r) t.client.table.Players[r].name = names[r - 1];
    t.client.MainForm.form.SetWindowState(WindowState::kMinimized);
    ASSERT_TRUE(t.client.session.TimerKeepAlive.enabled());

    t.sim.peer.Send(DealPacket({}, 0, c.gameNumber));
    // Long enough for the two-second wait of the trap in the second case.
    t.sim.RunFor(2500);
    std::vector<std::string> heard;
    // Reduces the log to the posts and the window commands, in the order they were made. Other
    // messages are skipped, but an unexpected window command becomes "?" and so fails the
    // comparison instead of vanishing.
    for (const sim::LobbyRecord& r : t.sim.windowLink.log) {
      if (r.kind == sim::LobbyRecord::kPost) {
        heard.push_back("post " + std::to_string(r.msg));
      } else if (r.msg == winlink::kWmSysCommand) {
        heard.push_back(r.wParam == winlink::kScMinimize ? "minimize" : r.wParam == winlink::kScRestore ? "restore" : "?");
      }
    }
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(t.client.MainForm.form.windowState(), WindowState::kNormal);
    // The same for both rows: the names are kept and the deal is noted before the game number is
    // read, so a bad number does not undo them.
    EXPECT_EQ(t.client.table.PreviousNames, (std::array<std::string, 3>{"bob", "carol", "dave"}));
    EXPECT_TRUE(t.client.session.DealtSinceLogin);
    EXPECT_EQ(t.client.session.TimerKeepAlive.enabled(), c.keepAliveRuns);
    EXPECT_FALSE(t.sim.ended());
  }
}

TEST_F(DispatchTest, PluginChatNeverReachesTheChat) {
  LaunchAndLogIn();
  std::vector<std::uint8_t> seen;
  // Rec_MSG is a plain function pointer, so its lambda can capture nothing. A static pointer is
  // reachable without capture, and it is aimed at this test's vector before the first packet is
  // dispatched.
  static std::vector<std::uint8_t>* sink = nullptr;
  sink = &seen;
  PluginApi api;
  // Byte 3 of the packet holds the command, which is enough to tell the three packets apart.
  api.Rec_MSG = [](std::uint8_t packet[JJ_PLUGIN_PACKET]) { sink->push_back(packet[3]); };
  client.plugin.Attach(api);
  Packet p(cmd::kChat);
  // Four bytes, highest first: 1 * 256 + 4 = 260.
  p.Put(236, 0), p.Put(237, 0), p.Put(238, 1), p.Put(239, 4);  // 260
  Dispatch(p);
  Dispatch(Packet(200));  // no handler of its own: the plug-in's
  Dispatch(Packet(cmd::kPluginScore));
  // All three must arrive, in the order they were dispatched.
  EXPECT_EQ(seen, (std::vector<std::uint8_t>{cmd::kChat, 200, cmd::kPluginScore}));
  EXPECT_TRUE(client.table.ScoreInfoAnnounced);
}

class LobbyMessageTest : public DispatchTest {
 protected:
  // Finds the client's window by its caption, as the lobby does, and returns the answer given to
  // the message.
  std::optional<std::int64_t> FromLobby(std::uint32_t msg) {
    return sim.windowLink.SendToClient(sim, client.MainForm.form.caption(), msg);
  }
};

TEST_F(LobbyMessageTest, QueriesAreAnsweredByState) {
  LaunchAndLogIn();
  // Four queries, one answer each. With no game 1125 is answered by 1024, and during a game both
  // 1125 and 771 are answered by 1125. With no game but a login under way, 771 is answered by
  // 1126.
  FromLobby(1125);
  client.table.GameRunning = true;
  FromLobby(1125);
  FromLobby(771);
  client.table.GameRunning = false;
  // Without a login under way, 771 on an idle table would make the client leave, as the next test
  // shows.
  client.session.LoginSent = true;
  FromLobby(771);
  EXPECT_EQ(sim.windowLink.Posted(), (std::vector<std::uint32_t>{1024, 1125, 1125, 1126}));
}

TEST_F(LobbyMessageTest, IdleQueryLeavesTheTableAndAnswersIdle) {
  LaunchAndLogIn();
  // Sent hands over what has gone out since it was last called. The result is dropped here so that
  // the login's own packets are not counted below.
  Sent();
  FromLobby(771);
  auto out = Sent();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].command(), cmd::kTableStatus);
  EXPECT_EQ(out[0].Get(golden::kResult), 0);
  EXPECT_EQ(sim.windowLink.Posted(), std::vector<std::uint32_t>{1024});
  // The client takes its leave of the server and closes the connection, yet the program stays up,
  // ready for the lobby to call it back.
  EXPECT_EQ(client.session.Winsock1->State(), kSocketClosed);
  EXPECT_FALSE(client.session.TimerBong.enabled());
  EXPECT_FALSE(sim.ended());
}

TEST_F(LobbyMessageTest, LeaveRequestWhileDisconnectedSendsNothing) {
  LaunchAndLogIn();
  Sent();
  // With the connection gone there is no one to take leave of, so the request must pass without a
  // packet, and the lobby is not answered either.
  sim.peer.Drop();
  sim.RunFor(100);
  FromLobby(1024);
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(sim.windowLink.Posted().empty());
  EXPECT_FALSE(client.session.TimerBong.enabled());
}

TEST_F(LobbyMessageTest, ReconnectRequestConnectsAndLogsInAgain) {
  LaunchAndLogIn();
  // Leaves the table first, so that there is a closed connection to open again.
  FromLobby(1024);
  Sent();
  // Counted after the leave, so the one connection added below is the work of message 22.
  int connects = sim.peer.connects();
  FromLobby(22);
  // Time for the new connection to open and for the login that follows it.
  sim.RunFor(300);
  EXPECT_EQ(sim.peer.connects(), connects + 1);
  auto out = Sent();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].command(), cmd::kLogin);
  EXPECT_TRUE(client.session.TimerBong.enabled());
}

TEST_F(LobbyMessageTest, UnknownMessagesAreLeftToTheWindow) {
  LaunchAndLogIn();
  // A recognisable answer for the window's own handling. A 7 coming back shows that the message
  // was passed on, while the table's own answer is 0.
  sim.windowLink.windowAnswer = 7;
  EXPECT_EQ(FromLobby(15), 7) << "the window's own answer";
  EXPECT_EQ(FromLobby(0x0200), 7);
  EXPECT_EQ(FromLobby(lobby_msg::kPlaying), 0) << "the table's own message, answered by the table";
  EXPECT_EQ(sim.windowLink.leftToWindow, (std::vector<std::uint32_t>{15, 0x0200}));
  // No game is running, so the query is answered with idle. The two messages left to the window
  // posted nothing.
  EXPECT_EQ(sim.windowLink.Posted(), std::vector<std::uint32_t>{lobby_msg::kIdle});
}

}  // namespace
}  // namespace jj::test
