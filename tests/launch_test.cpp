// Start-up from the lobby's command line: the reader, its refusals and the login packet.
#include <gtest/gtest.h>

#include "client_fixture.h"
#include "flow/table_load.h"
#include "session/launch.h"

namespace jj::test {
namespace {

// These tests follow the $-separated command line from parsing to a running client. The first
// groups call the reader, the lenient number parser and the login packet builder directly, with no
// simulator, so a failure there points at one function. The StartUpTest cases then launch a whole
// client against the simulated peer and lobby windows, and look at what start-up leaves in the
// session, the table and the main form. Refused lines are checked at both levels: as a LaunchError
// from the function, and as an exit code with a reason from the client.
TEST(ReadCommandLine, FifteenFieldsStartADirectConnection) {
  ParsedLaunch l = ReadCommandLine("alice$secret$127.0.0.1$9000$Room$0$$0$$$0$$$0$0$");
  EXPECT_EQ(l.params.account, "alice");
  EXPECT_EQ(l.password, "secret");
  EXPECT_EQ(l.params.host, "127.0.0.1");
  EXPECT_EQ(l.params.port, 9000);
  EXPECT_EQ(l.params.room, "Room");
  EXPECT_EQ(l.params.connectMode, 0);
  EXPECT_FALSE(l.params.autoLaunch);
  EXPECT_FALSE(l.params.spectator);
}

TEST(ReadCommandLine, EveryFieldLandsInItsPlace) {
  // The two blanks behind the fifteenth $ must count as nothing: a sixteenth field is the
  // spectator number, and one that is no number makes the reader throw.
  ParsedLaunch l = ReadCommandLine("  a$b$h$-1$r$5$ph$1080$pu$pp$1.0x$Lobby$Cap$1$-32768$  ");
  const LaunchParams& p = l.params;
  // The port is read as a signed 16-bit value, so -1 passes here while 32768 is refused in
  // RefusesMalformedLines.
  EXPECT_EQ(p.port, -1);
  EXPECT_EQ(p.connectMode, 5);
  EXPECT_EQ(p.proxyHost, "ph");
  EXPECT_EQ(p.proxyPort, 1080);
  EXPECT_EQ(p.proxyUser, "pu");
  EXPECT_EQ(p.proxyPassword, "pp");
  EXPECT_TRUE(p.autoLaunch);  // read leniently: the leading number is 1
  EXPECT_EQ(p.lobbyTitle, "Lobby");
  EXPECT_EQ(p.caption, "Cap");
  EXPECT_EQ(p.pluginSwitch, 1);
  EXPECT_EQ(p.pluginParam, -32768);
}

TEST(ReadCommandLine, SpectatorLineCarriesItsNumberAfterTheFifteenthField) {
  ParsedLaunch l = ReadCommandLine("a$b$h$1$r$0$$0$$$0$$$0$0$123456789012");
  EXPECT_TRUE(l.params.spectator);
  // Twelve digits do not fit 32 bits, which end at 4294967295 even unsigned, so the number needs a
  // 64-bit type all the way through.
  EXPECT_EQ(l.params.spectatorNumber, 123456789012);
  // Unlike the auto-launch field, this one is read strictly: 12ab is refused, not cut to 12.
  EXPECT_THROW(ReadCommandLine("a$b$h$1$r$0$$0$$$0$$$0$0$12ab"), LaunchError);
}

TEST(ReadCommandLine, RefusesMalformedLines) {
  // The proxy user (field 9) and proxy password (field 10) may hold 255 characters at most. 256 is
  // the first length refused, and the last check below shows that 255 still passes.
  const std::string u256(256, 'u');
  const char* cases[] = {
      "a$b$h$x$r$0$$0$$$0$$$0$0$",         // port not a number
      "a$b$h$$r$0$$0$$$0$$$0$0$",          // port empty
      "a$b$h$32768$r$0$$0$$$0$$$0$0$",     // port out of range
      "a$b$h$1$r$0.5$$0$$$0$$$0$0$",       // mode not an integer
      "a$b$h$1$r$0$$z$$$0$$$0$0$",         // proxy port
      "a$b$h$1$r$0$$0$$$0$$$q$0$",         // plug-in switch
      "a$b$h$1$r$0$$0$$$0$$$0$70000$",     // plug-in parameter
      "a$b$h$1$r$0$$0$$$0$$$0$",           // fourteen fields
      "a$b$h$1$r$0$$0$$$0$$$0$0",          // the fifteenth without its $
  };
  // Each line spoils one thing in an otherwise good line, so the throw can only come from that
  // field. The line is printed on failure because the loop would not tell which case broke.
  for (const char* line : cases) EXPECT_THROW(ReadCommandLine(line), LaunchError) << line;
  EXPECT_THROW(ReadCommandLine("a$b$h$1$r$0$$0$" + u256 + "$$0$$$0$0$"), LaunchError);
  EXPECT_THROW(ReadCommandLine("a$b$h$1$r$0$$0$$" + u256 + "$0$$$0$0$"), LaunchError);
  EXPECT_NO_THROW(ReadCommandLine("a$b$h$1$r$0$$0$" + std::string(255, 'u') + "$$0$$$0$0$"));
}

// This is the forgiving counterpart of the strict integer fields: it skips leading blanks, stops
// at the first character that does not belong to the number and gives 0 when there is none. The
// result keeps its fraction, and -2.5 is exact in binary, so plain equality is enough.
TEST(LenientNumber, TakesTheLeadingNumber) {
  EXPECT_EQ(LenientNumber("1"), 1);
  EXPECT_EQ(LenientNumber(" 1abc"), 1);
  EXPECT_EQ(LenientNumber("abc"), 0);
  EXPECT_EQ(LenientNumber(""), 0);
  EXPECT_EQ(LenientNumber("-2.5x"), -2.5);
}

TEST(LoginPacket, GoldenBytes) {
  Packet p = BuildLoginPacket("bob", "pw");
  Packet want;
  want.Put(3, 18);    // login
  want.Put(14, 1);    // always 1
  want.Put(16, 'b');  // account from 16, no terminator
  want.Put(17, 'o');
  want.Put(18, 'b');
  want.Put(32, 'p');  // password from 32
  want.Put(33, 'w');
  EXPECT_EQ(p, want) << p.Hex();
}

TEST(LoginPacket, FieldsFillTheirWholeWidth) {
  // Both fields are filled to the brim: 16 account bytes take 16 to 31, and 228 password bytes
  // take 32 to 259. The bytes on either side of the border at 32 show that neither field cuts into
  // the other.
  Packet p = BuildLoginPacket(std::string(16, 'n'), std::string(228, 'p'));
  EXPECT_EQ(p.Get(31), 'n');
  EXPECT_EQ(p.Get(32), 'p');
  EXPECT_EQ(p.Get(259), 'p');
  // The reconnect request sends this packet again with the stamp and the game number behind it.
  EXPECT_EQ(p.Get(260), 0);
}

TEST(LoginPacket, RefusesWhatTheWireCannotCarry) {
  // Length is not the reason here, as two characters are well within both limits: each character
  // must fit one byte of the packet.
  EXPECT_THROW(BuildLoginPacket("锦九", "pw"), LaunchError);
  EXPECT_THROW(BuildLoginPacket("bob", "密码"), LaunchError);
  // Longer would run into the stamp and the game number of the reconnect request.
  EXPECT_THROW(BuildLoginPacket("bob", std::string(229, 'p')), LaunchError);
  // A seventeenth character would spill into the password's first byte.
  EXPECT_THROW(BuildLoginPacket(std::string(17, 'n'), "pw"), LaunchError);
}

TEST(PasswordField, FindsTheSecondField) {
  auto f = PasswordField("alice$s3cret$host$");
  ASSERT_TRUE(f);
  // The two sixes mean different things: "alice$" puts the password at offset 6, and "s3cret"
  // happens to be 6 characters long.
  EXPECT_EQ(f->first, 6u);
  EXPECT_EQ(f->second, 6u);
  // A password without its closing $ does not count as a field, so the result is empty and must be
  // tested before use.
  EXPECT_FALSE(PasswordField("alice$nothing-after"));
}

using StartUpTest = ClientTest;

TEST_F(StartUpTest, ExampleLineConnectsAndLogsIn) {
  Launch();
  ASSERT_FALSE(sim.ended());
  EXPECT_EQ(sim.peer.host(), "127.0.0.1");
  EXPECT_EQ(sim.peer.port(), 9000);
  EXPECT_EQ(client.session.LobbyTitle, "墨瓦棋苑");
  EXPECT_FALSE(client.table.SpectatorMode);
  EXPECT_EQ(Lines(0), std::vector<std::string>{"正在连接服务器..."});
  EXPECT_TRUE(client.MainForm.form.visible());
  EXPECT_EQ(client.MainForm.Location->caption(), "锦九一号房");
  EXPECT_EQ(sim.windowLink.registeredTitle, "锦九");
  EXPECT_EQ(client.table.Players[0].name, "alice");
  // The login packet is not there as soon as Launch returns; the simulated clock has to run for
  // the connection to come up and the queue to be sent.
  sim.RunFor(300);
  auto packets = Sent();
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0], BuildLoginPacket("alice", "secret"));
}

TEST_F(StartUpTest, AutoLaunchTakesCaptionAndLobbyTitleFromTheLine) {
  // The line names its own lobby in field 12, so a window with that title has to exist before the
  // launch.
  sim.windowLink.windows.insert("Lobby2");
  Launch("a$b$h$1$r$0$$0$$$1$Lobby2$Table Two$0$0$");
  ASSERT_FALSE(sim.ended());
  EXPECT_EQ(client.MainForm.form.caption(), "Table Two");
  EXPECT_EQ(client.session.LobbyTitle, "Lobby2");
  EXPECT_EQ(client.table.CountdownReload, 1);
  EXPECT_TRUE(client.table.TableHidden);
  EXPECT_EQ(sim.windowLink.registeredTitle, "Table Two");
  sim.RunFor(200);
  // The log holds other kinds of record too; only the posts must carry the title from the line.
  for (const auto& r : sim.windowLink.log) {
    if (r.kind == sim::LobbyRecord::kPost) {
      EXPECT_EQ(r.title, "Lobby2");
    }
  }
}

TEST_F(StartUpTest, LongRoomCaptionIsTwoPointsSmaller) {
  Launch("a$b$h$1$十二个字的房间名称很长的$0$$0$$$0$$$0$0$");
  EXPECT_EQ(client.MainForm.Location->fontSize(), 10);
}

// The default line's room name has just five characters, so here it is the screen and not the
// length of the name that brings the size down to 10.
TEST_F(StartUpTest, SmallScreenRoomCaptionUsesTenPoints) {
  sim.screen = {800, 600};
  Launch();
  EXPECT_EQ(client.MainForm.Location->fontSize(), 10);
}

TEST_F(StartUpTest, UnknownConnectModeOpensNothingAndRunsNoPump) {
  // Mode 3 is a valid integer, so the reader accepts it and the client stays open; it is only the
  // connecting step that finds nothing to do.
  Launch("a$b$h$1$r$3$$0$$$0$$$0$0$");
  ASSERT_FALSE(sim.ended());
  sim.RunFor(2000);
  EXPECT_FALSE(sim.peer.connectRequested());
  EXPECT_FALSE(client.session.TimerBong.enabled());
  EXPECT_TRUE(sim.windowLink.Posted().empty());
}

TEST_F(StartUpTest, EmptyLineShowsTheLobbyNoticeAndEnds) {
  // Blanks alone count as an empty line. This is the one bad line that gets a dialog; lines with
  // bad fields end silently, apart from the error report.
  Launch("   ");
  EXPECT_TRUE(sim.ended());
  ASSERT_EQ(sim.messageBoxes.size(), 1u);
  EXPECT_EQ(sim.messageBoxes[0].title, "警告");
  EXPECT_EQ(sim.messageBoxes[0].text, "本游戏需从游戏大厅中启动！");
  EXPECT_EQ(sim.exitCode(), kBadCommandLine);
  EXPECT_EQ(sim.errorReports.size(), 1u);
}

TEST_F(StartUpTest, SecondInstanceIsRefused) {
  sim.otherInstanceRunning = true;
  Launch();
  EXPECT_TRUE(sim.ended());
  ASSERT_EQ(sim.messageBoxes.size(), 1u);
  EXPECT_EQ(sim.messageBoxes[0].text, "锦九已经运行！");
  EXPECT_EQ(sim.windowLink.Restores(), 1);
  EXPECT_FALSE(sim.peer.connectRequested());
}

// No dialog, as the lobby expects, but the reason on the error channel and a failing exit status.
TEST_F(StartUpTest, BadFieldsRestoreTheLobbyAndEndWithoutADialogButWithTheReason) {
  // Fields are counted from 1 in the reasons, and text and an out-of-range number give the same
  // wording. The two account cases have fifteen good fields and fail on what the login packet can
  // hold, yet still before any connection is requested.
  const struct {
    const char* line;
    const char* reason;
  } cases[] = {
      {"a$b$h$port$r$0$$0$$$0$$$0$0$", "bad command line: field 4 is not a 16-bit integer"},
      {"a$b$h$70000$r$0$$0$$$0$$$0$0$", "bad command line: field 4 is not a 16-bit integer"},
      {"锦$b$h$1$r$0$$0$$$0$$$0$0$", "bad command line: account name holds a character that does not fit one byte"},
      {"a$b$h$1$r$0$", "bad command line: fewer than fifteen fields"},
      {"abcdefghijklmnopqrstuvwxyz12$b$h$1$r$0$$0$$$0$$$0$0$",
       "bad command line: account name longer than 16 characters"},
  };
  for (const auto& c : cases) {
    // Every case needs a client of its own: the one before has ended, and its restores and error
    // reports would add to the exact counts below.
    Table table;
    auto& [s, client] = table;
    table.Launch(c.line);
    EXPECT_TRUE(s.ended()) << c.line;
    EXPECT_EQ(s.exitCode(), kBadCommandLine) << c.line;
    EXPECT_TRUE(s.messageBoxes.empty()) << c.line;
    EXPECT_EQ(s.errorReports, std::vector<std::string>{c.reason}) << c.line;
    EXPECT_EQ(s.windowLink.Restores(), 1) << c.line;
    EXPECT_FALSE(s.peer.connectRequested()) << c.line;
  }
  Table alone;  // started by hand, with no lobby to give the screen back to
  alone.sim.windowLink.windows.clear();
  alone.Launch("a$b$h$1$r$0$");
  EXPECT_EQ(alone.sim.exitCode(), kBadCommandLine);
}

TEST_F(StartUpTest, SpectatorModeKeepsTheNumberAndResetsTheGameCounter) {
  // A value other than 0 is set before the launch, so the 0 found afterwards must come from
  // start-up itself.
  client.table.gameCounter = 7;
  Launch("a$b$h$1$r$0$$0$$$0$$$0$0$42");
  ASSERT_FALSE(sim.ended());
  EXPECT_TRUE(client.table.SpectatorMode);
  EXPECT_EQ(client.table.PlayerInfos[0].spectatorNumber, 42);
  EXPECT_EQ(client.table.gameCounter, 0);
}

}  // namespace
}  // namespace jj::test
