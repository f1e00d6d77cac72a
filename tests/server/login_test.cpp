/*
 * Runs a server on a real socket and checks what clients receive, what the server logs and what
 * state it holds around login, closing, timeouts and seating. A server test builds its own
 * TestServer, connects raw clients to its port and sends 272-byte packets. Connections are
 * numbered from 1 in the order they arrive, so Sent(1) or a log line about connection 2 refers to
 * the order in which the test opened them. The server works alongside the test, so tests wait for
 * a log line or a packet count before they look at its state. The ServerOptionsTest group needs no
 * server: it calls the option parser, the accounts file loader and the string comparison directly.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <asio.hpp>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "accounts.h"
#include "../golden_layout.h"
#include "options.h"
#include "platform/codepage.h"
#include "server.h"
#include "protocol/packet.h"
#include "raw_client.h"
#include "running_server.h"
#include "protocol/wire.h"
#include "text.h"

namespace jj::server {
namespace {

// The block lists overlap on purpose: carol has an account and is also in cannotStart, while zed
// is only in cannotStart. That lets the refusal cases show that a blocked name is answered the
// same way whether or not it has an account.
ServerOptions DefaultOptions() {
  ServerOptions o;
  o.accounts = {{"alice", "secret"}, {"bob", "pw"}, {"carol", "c"}, {"dave", "d"}, {"erin", "e"}};
  o.cannotStart = {"carol", "zed"};
  return o;
}

// A server with the accounts most of these tests log in with.
class TestServer : public jj::test::RunningServer {
 public:
  explicit TestServer(ServerOptions options = DefaultOptions()) : RunningServer(std::move(options)) {}
};

using Client = jj::test::RawClient;

using jj::test::LoginRequest;

// Returns the raw GBK bytes up to the first zero or the end of the field. Callers must convert
// with codepage before comparing them with UTF-8 text.
std::string CloseText(const Packet& p) {
  return p.GetZeroTerminated(golden::server_close::kText, golden::server_close::kTextWidth);
}

// Logs in on a fresh connection and returns it with the reply already read.
std::unique_ptr<Client> LoggedIn(TestServer& server, const std::string& account, const std::string& password) {
  auto client = std::make_unique<Client>(server.port());
  // EXPECT is used rather than ASSERT because gtest's fatal assertions need a function returning
  // void. After a failure the client is still returned, and the caller goes on with it.
  EXPECT_TRUE(client->connected());
  client->Send(LoginRequest(account, password));
  const auto reply = client->Receive();
  EXPECT_TRUE(reply.has_value());
  if (reply) {
    EXPECT_EQ(reply->command(), cmd::kLogin);
    EXPECT_EQ(reply->Get(golden::kResult), golden::login_reply::kAccepted);
  }
  return client;
}

// The three settings are given values that differ from the ones the next test expects by default,
// so a reply that ignored the options would fail here.
TEST(ServerLogin, AcceptedReplyCarriesTheSettings) {
  ServerOptions options = DefaultOptions();
  options.autoHide = 2;
  options.countdown = 20;
  options.ad = "127.0.0.1/ad";
  TestServer server(options);
  Client client(server.port());
  ASSERT_TRUE(client.connected());
  ASSERT_TRUE(client.Send(LoginRequest("alice", "secret")));
  const auto reply = client.Receive();
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->command(), cmd::kLogin);
  EXPECT_EQ(reply->Get(golden::kResult), golden::login_reply::kAccepted);
  EXPECT_EQ(reply->Get(golden::login_reply::kAutoHideAfter), 2);
  EXPECT_EQ(reply->Get(golden::login_reply::kCountdownSeconds), 20);
  EXPECT_EQ(reply->GetZeroTerminated(golden::login_reply::kAdAddress, golden::login_reply::kAdAddressWidth),
            "127.0.0.1/ad");
  // Stamps are big-endian and start at 1, so this also shows that the login reply is the first
  // packet sent on the connection.
  EXPECT_EQ(reply->GetU16Be(golden::kStamp), 1) << reply->Hex();
  EXPECT_TRUE(server.WaitForLine("server: login alice accepted"));
  EXPECT_TRUE(server.WaitForLine("server: alice takes seat 1"));
}

// Pins what a client sees when the options say nothing: no auto-hide, a 15 second countdown and an
// empty ad address.
TEST(ServerLogin, DefaultsOfTheAcceptedReply) {
  TestServer server;
  Client client(server.port());
  ASSERT_TRUE(client.Send(LoginRequest("bob", "pw")));
  const auto reply = client.Receive();
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->Get(golden::login_reply::kAutoHideAfter), 0);
  EXPECT_EQ(reply->Get(golden::login_reply::kCountdownSeconds), 15);
  EXPECT_EQ(reply->GetZeroTerminated(golden::login_reply::kAdAddress, golden::login_reply::kAdAddressWidth), "");
}

// Each case gets a fresh server, so the client is connection 1 with stamp 1 and no case can
// disturb the next. The codes show an order of checks: being on the cannotStart list gives 2
// whatever the password, and only then does a bad account or password give the configurable refuse
// code, 3 by default.
TEST(ServerLogin, RefusedLoginsGetTheirCodeAndAreClosed) {
  struct Case {
    const char* name;
    std::string account;
    std::string password;
    int refuseCode;  // -1: the default
    std::uint8_t expected;
  };
  // An unknown account and a wrong password share one code, so the reply does not tell which of
  // them was wrong. In the last case zed is refused with 2 although the refuse code is set to 9,
  // so the setting does not replace the cannotStart code.
  const std::vector<Case> cases = {
      {"wrong password", "bob", "wrong", -1, 3},
      {"password prefix", "alice", "secre", -1, 3},
      {"password longer", "alice", "secretx", -1, 3},
      {"empty password", "alice", "", -1, 3},
      {"unknown account", "mallory", "secret", -1, 3},
      {"empty account", "", "", -1, 3},
      {"account case differs", "Alice", "secret", -1, 3},
      {"own refuse code", "bob", "wrong", 9, 9},
      {"refuse code zero", "bob", "wrong", 0, 0},
      {"cannot start, right password", "carol", "c", -1, 2},
      {"cannot start, wrong password", "carol", "nope", -1, 2},
      {"cannot start, unknown account", "zed", "", 9, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServerOptions options = DefaultOptions();
    // Settings that would show up in an accepted reply are switched on, otherwise the zero and
    // empty checks below would also pass on a server that leaked them to refused logins.
    options.autoHide = 4;
    options.ad = "127.0.0.1/ad";
    // A negative code leaves the option untouched so its default is tested. Zero is a real code
    // and has to pass this check.
    if (c.refuseCode >= 0) options.refuseCode = static_cast<std::uint8_t>(c.refuseCode);
    TestServer server(options);
    Client client(server.port());
    ASSERT_TRUE(client.Send(LoginRequest(c.account, c.password)));
    const auto reply = client.Receive();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->command(), cmd::kLogin);
    EXPECT_EQ(reply->Get(golden::kResult), c.expected);
    EXPECT_EQ(reply->Get(golden::login_reply::kAutoHideAfter), 0) << "settings only go to accepted logins";
    EXPECT_EQ(reply->GetZeroTerminated(golden::login_reply::kAdAddress, golden::login_reply::kAdAddressWidth), "");
    EXPECT_EQ(reply->GetU16Be(golden::kStamp), 1);
    EXPECT_TRUE(client.ClosedByServer());
    EXPECT_TRUE(server.WaitForLine("server: login " + c.account + " refused " + std::to_string(c.expected)));
    // A refused login must not leave a seat taken. The table is read through Run, as in the other
    // tests that look at server state.
    EXPECT_EQ(server.Run([&] { return server.server().table().occupied(); }), 0);
  }
}

// The second login in the burst is valid, so a server that kept working through bytes it had
// already received would accept bob after refusing him.
TEST(ServerLogin, NothingAfterARefusedLoginIsHandled) {
  TestServer server;
  auto client = std::make_unique<Client>(server.port());
  std::vector<std::uint8_t> burst;
  std::vector<Packet> packets = {LoginRequest("bob", "wrong"), LoginRequest("bob", "pw")};
  // Two logins plus 60 keep-alives make 62 packets, or 62 * 272 = 16864 bytes, sent in one go so
  // that plenty of data is queued behind the refused login.
  packets.resize(packets.size() + 60, Packet(cmd::kKeepAlive));
  for (const Packet& p : packets) burst.insert(burst.end(), p.bytes().begin(), p.bytes().end());
  client->SendBytes(burst);
  const auto reply = client->Receive();
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->Get(golden::kResult), 3);
  EXPECT_TRUE(client->ClosedByServer()) << "one reply, then the end of the stream";
  // The client closes its own end before the test waits for the server to report the connection as
  // closed.
  client.reset();
  EXPECT_TRUE(server.WaitForLine("server: connection 1 closed"));
  // Checks the server's own record as well as the stream, so an extra packet that was sent but did
  // not reach the client would also count as a failure.
  EXPECT_EQ(server.Sent(1).size(), 1u);
  for (const auto& line : server.Lines()) EXPECT_EQ(line.find("accepted"), std::string::npos) << line;
}

// Covers both outcomes, because an accepted and a refused login log different lines. Account names
// may appear in the log, passwords may not.
TEST(ServerLogin, PasswordsNeverReachTheLog) {
  TestServer server;
  { auto ok = LoggedIn(server, "alice", "secret"); }
  Client refused(server.port());
  ASSERT_TRUE(refused.Send(LoginRequest("bob", "hunter2")));
  ASSERT_TRUE(refused.Receive().has_value());
  // The scan must come after this wait. Without it the refused login might not be logged yet, and
  // the loop would pass without having seen its lines.
  ASSERT_TRUE(server.WaitForLine("server: login bob refused 3"));
  for (const auto& line : server.Lines()) {
    EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
  }
}

// Mixes known commands with the extreme values 0 and 255. The connection must survive them all
// without a reply and still be able to log in afterwards.
TEST(ServerLogin, PacketsBeforeLoginAreIgnored) {
  TestServer server;
  Client client(server.port());
  const std::vector<std::uint8_t> commands = {
      cmd::kKeepAlive, cmd::kServerClose, cmd::kTableStatus, cmd::kPlay, cmd::kChat, 0, 255};
  for (const auto c : commands) client.Send(Packet(c));
  // An empty Sent list proves something only once the server has taken in all seven packets, so
  // the count is awaited first.
  ASSERT_TRUE(server.WaitForIncoming(1, commands.size()));
  EXPECT_TRUE(server.Sent(1).empty());
  EXPECT_EQ(server.Run([&] { return server.server().table().occupied(); }), 0);

  ASSERT_TRUE(client.Send(LoginRequest("alice", "secret")));
  const auto reply = client.Receive();
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->command(), cmd::kLogin);
  EXPECT_EQ(reply->GetU16Be(golden::kStamp), 1) << "nothing was sent before";
}

// A repeated login on a connection that is already logged in counts as one of the ignored
// commands: it gets no second reply and does not disturb the seat.
TEST(ServerLogin, KeepAliveAndUnknownCommandsAfterLoginAreIgnored) {
  TestServer server;
  auto client = LoggedIn(server, "alice", "secret");
  const std::vector<std::uint8_t> commands = {cmd::kKeepAlive, cmd::kKeepAlive, 0, 99, 255, cmd::kLogin};
  for (const auto c : commands) client->Send(c == cmd::kLogin ? LoginRequest("alice", "secret") : Packet(c));
  // The extra 1 is the login packet sent by LoggedIn, so the server must have taken in 1 + 6 = 7
  // packets.
  ASSERT_TRUE(server.WaitForIncoming(1, 1 + commands.size()));
  std::vector<std::uint8_t> sent;
  for (const auto& p : server.Sent(1)) sent.push_back(p.command());
  EXPECT_EQ(sent, (std::vector<std::uint8_t>{cmd::kLogin, cmd::kPlayerInfo, cmd::kTableStatus}))
      << "the reply, the own seat and the table status, nothing for the rest";

  // The return value is the number of clients reached, here just alice. The closing text also
  // serves as a marker in the stream: whatever arrives before it was sent earlier.
  EXPECT_EQ(server.Run([&] { return server.server().BroadcastClose("bye"); }), 1u);
  // Takes the player info and table status left unread by LoggedIn, so the next packet has to be
  // the closing text.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(client->Receive().has_value());
  const auto next = client->Receive();
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->command(), cmd::kServerClose) << "the connection stayed up and got nothing in between";
}

// Reconnecting has its own result codes, which must not be mixed up with those of a login: 2 means
// a wrong password here and 3 that no game is running, while a wrong password at login gives 3.
TEST(ServerLogin, ReconnectOutsideAGameIsRefusedAndClosed) {
  struct Case {
    const char* name;
    std::string password;
    std::uint8_t expected;
  };
  const std::vector<Case> cases = {{"no game runs", "secret", 3}, {"wrong password", "nope", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestServer server;
    Client client(server.port());
    ASSERT_TRUE(client.Send(LoginRequest("alice", c.password, cmd::kReconnect)));
    const auto reply = client.Receive();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->command(), cmd::kReconnectReply);
    EXPECT_EQ(reply->Get(golden::kResult), c.expected);
    EXPECT_TRUE(client.ClosedByServer());
    EXPECT_TRUE(server.WaitForLine("server: reconnect alice refused " + std::to_string(c.expected)));
    EXPECT_EQ(server.Run([&] { return server.server().table().occupied(); }), 0);
  }
}

TEST(ServerLogin, CloseSendsGbkTextToLoggedInClientsOnly) {
  TestServer server;
  auto alice = LoggedIn(server, "alice", "secret");
  auto bob = LoggedIn(server, "bob", "pw");
  Client stranger(server.port());
  ASSERT_TRUE(stranger.Send(Packet(cmd::kKeepAlive)));
  // The stranger is the third connection. Waiting for its packet makes sure the server knows the
  // connection before the close is broadcast, so that its empty Sent list means it was skipped and
  // not that it came too late.
  ASSERT_TRUE(server.WaitForIncoming(3, 1));

  // Mixes Chinese text, full-width punctuation and ASCII, so one- and two-byte GBK characters are
  // both converted. It also contains spaces, which shows that everything after "close " is taken
  // as the text.
  const std::string text = "服务器维护中，请稍候 (10 min)";
  EXPECT_EQ(server.Run([&] { return server.server().HandleControlLine("close " + text); }), Server::Control::kDone);
  for (const std::uint64_t id : {1u, 2u}) {
    auto* client = id == 1 ? alice.get() : bob.get();
    const auto packet = client->ReceiveCommand(cmd::kServerClose);
    ASSERT_TRUE(packet.has_value());
    EXPECT_EQ(CloseText(*packet), codepage::FromUtf8(text));
    EXPECT_EQ(codepage::ToUtf8(CloseText(*packet)), text);
    // Stamps count from 1 for each connection, so the stamp of the latest packet equals the number
    // of packets sent on it.
    EXPECT_EQ(packet->GetU16Be(golden::kStamp), server.Sent(id).size()) << "stamped like every packet before it";
  }
  EXPECT_TRUE(server.Sent(3).empty()) << "a connection that has not logged in gets no closing text";
  EXPECT_TRUE(server.WaitForLine("server: close sent to 2"));
}

// Leading blanks and a trailing carriage return are dropped, and an empty line is accepted and
// does nothing. The command must match as a whole word in lower case, so "closed" is not taken as
// "close" with a rest. Bytes that are not valid UTF-8 give kUnknown instead of an error.
TEST(ServerLogin, ControlLines) {
  TestServer server;
  struct Case {
    const char* line;
    Server::Control expected;
  };
  const std::vector<Case> cases = {
      {"quit", Server::Control::kQuit},    {"  quit\r", Server::Control::kQuit},
      {"close", Server::Control::kDone},   {"close hi", Server::Control::kDone},
      {"", Server::Control::kDone},        {"closed", Server::Control::kUnknown},
      {"QUIT", Server::Control::kUnknown}, {"\xff\xfe", Server::Control::kUnknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(server.Run([&] { return server.server().HandleControlLine(c.line); }), c.expected);
  }
}

// A GBK Chinese character takes two bytes, so cutting at a plain byte count could leave half of
// one at the end of the 200-byte field.
TEST(ServerLogin, ClosingTextIsCutAtACharacterBoundary) {
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    std::string utf8;
    std::size_t expectedBytes;
  };
  // In the fifth case "a" takes 1 byte and 99 characters take 198, which makes 199. One more would
  // need 201, so a byte is left over. The last case ends the same way: 199 letters fit, but the
  // two-byte character after them does not.
  const std::vector<Case> cases = {
      {"", 0},
      {"abc", 3},
      {repeat("锦", 100), 200},
      {repeat("锦", 150), 200},
      {"a" + repeat("锦", 150), 199},
      {repeat("x", 250), 200},
      {repeat("x", 199) + "锦", 199},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8.size());
    const std::string gbk = wire::GbkWithin(c.utf8, golden::server_close::kTextWidth);
    EXPECT_EQ(gbk.size(), c.expectedBytes);
    // The cut text must be an exact prefix of the full conversion, so nothing is replaced or added
    // at the cut.
    EXPECT_EQ(codepage::FromUtf8(c.utf8).substr(0, gbk.size()), gbk);
  }

  TestServer server;
  auto client = LoggedIn(server, "alice", "secret");
  // The 199-byte case is sent through a real server as well, to show that the broadcast applies
  // the same cut.
  const std::string text = "a" + repeat("锦", 150);
  server.Run([&] { return server.server().BroadcastClose(text); });
  const auto packet = client->ReceiveCommand(cmd::kServerClose);
  ASSERT_TRUE(packet.has_value());
  EXPECT_EQ(CloseText(*packet), wire::GbkWithin(text, 200));
  // The one byte that could not hold a whole character is the last of the field, and it must stay
  // zero rather than carry half a character.
  EXPECT_EQ(packet->Get(golden::server_close::kText + 199), 0);
}

// TCP keeps no packet borders, so the server must collect bytes across reads and cut them by count
// alone. Writes both shorter and longer than a packet are used to test that.
TEST(ServerLogin, StreamSplitInOddChunksIsCutEvery272Bytes) {
  TestServer server;
  Client client(server.port());
  std::vector<Packet> packets = {LoginRequest("alice", "secret")};
  // Every keep-alive carries its number near the start and again in its very last byte, 0xA1 to
  // 0xA5. A lost, repeated or shifted byte therefore shows up when the received packets are
  // compared.
  for (std::uint8_t i = 1; i <= 5; ++i) {
    Packet keepAlive(cmd::kKeepAlive);
    keepAlive.Put(golden::kSeat, i);
    keepAlive.Put(kPacketSize - 1, static_cast<std::uint8_t>(0xA0 + i));
    packets.push_back(keepAlive);
  }
  std::vector<std::uint8_t> stream;
  for (const auto& p : packets) stream.insert(stream.end(), p.bytes().begin(), p.bytes().end());

  // The first four chunks add up to one packet, 1 + 2 + 3 + 266 = 272. The whole list covers 1496
  // of the 6 * 272 = 1632 bytes, so the sizes start over and the remaining 136 go out as 1, 2, 3
  // and 130.
  const std::vector<std::size_t> chunks = {1, 2, 3, 266, 5, 7, 271, 273, 11, 13, 544, 100};
  std::size_t at = 0;
  for (std::size_t i = 0; at < stream.size(); ++i) {
    const std::size_t n = std::min(chunks[i % chunks.size()], stream.size() - at);
    ASSERT_TRUE(client.SendBytes(std::span(stream).subspan(at, n)));
    at += n;
  }
  const auto reply = client.Receive();
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->Get(golden::kResult), golden::login_reply::kAccepted);
  ASSERT_TRUE(server.WaitForIncoming(1, packets.size()));
  EXPECT_EQ(server.Received(1), packets);
}

TEST(ServerLogin, GarbageNeverStopsTheServer) {
  TestServer server;
  // The fixed seed gives the same noise on every run, so a failure can be repeated.
  std::mt19937 random(12345);
  auto bytes = [&random](std::size_t n) {
    std::vector<std::uint8_t> out(n);
    for (auto& b : out) b = static_cast<std::uint8_t>(random());
    return out;
  };

  // Whole packets of noise that are not logins: ignored, and the connection stays usable.
  {
    Client client(server.port());
    auto noise = bytes(kPacketSize * 20);
    // Steps through the command byte of each packet and replaces a login command that came up by
    // chance, since that would be answered and end the connection.
    for (std::size_t i = golden::kCommand; i < noise.size(); i += kPacketSize) {
      if (noise[i] == cmd::kLogin) noise[i] = 0;
    }
    ASSERT_TRUE(client.SendBytes(noise));
    ASSERT_TRUE(server.WaitForIncoming(1, 20));
    EXPECT_TRUE(server.Sent(1).empty());
    ASSERT_TRUE(client.Send(LoginRequest("alice", "secret")));
    const auto reply = client.Receive();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->Get(golden::kResult), golden::login_reply::kAccepted);

    // Noise after login is ignored too.
    ASSERT_TRUE(client.SendBytes(bytes(kPacketSize * 10)));
    // 20 noise packets, the login and 10 more noise packets make 31.
    ASSERT_TRUE(server.WaitForIncoming(1, 31));
  }

  // Any bytes at all, of any length, cut off anywhere.
  for (const std::size_t n : {1u, 271u, 273u, 5000u, 65536u}) {
    Client client(server.port());
    (void)client.SendBytes(bytes(n));  // noise the server may hang up on half-way
  }

  // The proof that the server survived is that a new player can still log in.
  auto late = LoggedIn(server, "bob", "pw");
  EXPECT_TRUE(server.WaitForLine("server: login bob accepted"));
}

TEST(ServerLogin, StampCountsUpPerConnection) {
  TestServer server;
  auto alice = LoggedIn(server, "alice", "secret");
  server.Run([&] { return server.server().BroadcastClose("one"); });
  server.Run([&] { return server.server().BroadcastClose("two"); });
  // After the reply: the own description, the table status and the two closing texts.
  std::vector<std::uint16_t> stamps;
  std::vector<std::uint8_t> commands;
  for (int i = 0; i < 4; ++i) {
    const auto p = alice->Receive();
    ASSERT_TRUE(p.has_value());
    stamps.push_back(p->GetU16Be(golden::kStamp));
    commands.push_back(p->command());
  }
  // Stamp 1 went to the login reply that LoggedIn has already read, so these four continue from 2
  // without a gap.
  EXPECT_EQ(stamps, (std::vector<std::uint16_t>{2, 3, 4, 5}));
  EXPECT_EQ(commands.back(), cmd::kServerClose);

  Client bob(server.port());
  ASSERT_TRUE(bob.Send(LoginRequest("bob", "pw")));
  const auto reply = bob.Receive();
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->GetU16Be(golden::kStamp), 1) << "each connection counts on its own";
}

// The client sends nothing at all. ClosedByServer must see the end of the stream, and the log must
// show that the server ended the connection too.
TEST(ServerLogin, SilentConnectionIsClosed) {
  ServerOptions options = DefaultOptions();
  options.idleTimeoutSeconds = 1;
  TestServer server(options);
  Client client(server.port());
  EXPECT_TRUE(client.ClosedByServer());
  EXPECT_TRUE(server.WaitForLine("server: connection 1 closed"));
}

// The login limit has to stop applying once a login succeeds. Alice connects first, so if it still
// ran for her, connection 1 would be closed before connection 2.
TEST(ServerLogin, AConnectionThatDoesNotLogInInTimeIsClosed) {
  ServerOptions options = DefaultOptions();
  options.loginTimeoutSeconds = 1;
  TestServer server(options);
  auto alice = LoggedIn(server, "alice", "secret");
  Client idle(server.port());
  ASSERT_TRUE(idle.connected());
  EXPECT_TRUE(idle.ClosedByServer());
  EXPECT_TRUE(server.WaitForLine("server: connection 2 did not log in within 1 s"));
  EXPECT_TRUE(server.WaitForLine("server: connection 2 closed"));
  // Alice's time ran out before the idle connection's did.
  for (const auto& line : server.Lines()) EXPECT_NE(line, "server: connection 1 closed");
}

// More idle connections than the server takes, held open: each one over the limit pushes out the
// oldest that has not logged in, and a player who comes last still gets in.
TEST(ServerLogin, IdleConnectionsNeverKeepAPlayerOut) {
  constexpr std::size_t kIdle = 300;
  TestServer server;
  std::vector<std::unique_ptr<Client>> idle;
  for (std::size_t i = 0; i < kIdle; ++i) {
    idle.push_back(std::make_unique<Client>(server.port()));
    ASSERT_TRUE(idle.back()->connected()) << i;
  }
  // A connect can succeed on the client side before the server has taken the connection in, so the
  // test waits until the last one is logged as opened. Only then is alice certain to be the
  // newest.
  ASSERT_TRUE(server.WaitForLineStarting("server: connection " + std::to_string(kIdle) + " opened"));
  auto alice = LoggedIn(server, "alice", "secret");
  EXPECT_TRUE(server.WaitForLine("server: login alice accepted"));
  // Alice is the extra 1. Every connection beyond the limit costs one old one: a limit of 100, for
  // example, would give 300 + 1 - 100 = 201, closing connections 1 to 201.
  const std::size_t pushedOut = kIdle + 1 - Server::kMaxConnections;
  for (std::size_t id = 1; id <= pushedOut; ++id) {
    EXPECT_TRUE(server.WaitForLine("server: connection " + std::to_string(id) + " has not logged in; closed to make room"))
        << id;
  }
  EXPECT_TRUE(server.WaitForLine("server: connection " + std::to_string(pushedOut) + " closed"));
  for (const auto& line : server.Lines()) {
    EXPECT_NE(line, "server: connection refused, too many");
    // Connection pushedOut + 1 is the oldest survivor, so its staying open shows that no more were
    // closed than needed.
    EXPECT_NE(line, "server: connection " + std::to_string(pushedOut + 1) + " closed") << "only the oldest go";
  }
  EXPECT_TRUE(idle.front()->ClosedByServer());
  EXPECT_LE(server.Run([&] { return server.server().connectionCount(); }), Server::kMaxConnections);
}

TEST(ServerLogin, TranscriptHasEveryPacketWithThePasswordMasked) {
  // The process id keeps test processes that run at the same time from sharing a file.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("jj-transcript-" + std::to_string(::getpid()) + ".txt")).string();
  ServerOptions options = DefaultOptions();
  options.transcript = path;
  {
    TestServer server(options);
    auto client = LoggedIn(server, "alice", "secret");
    // A reconnect on a logged-in connection gets no answer, but its packet carries the password
    // too, so the transcript must mask it as well.
    client->Send(LoginRequest("alice", "secret", cmd::kReconnect));
    client->Send(Packet(cmd::kKeepAlive));
    ASSERT_TRUE(server.WaitForIncoming(1, 3));
  }
  // The block above has ended the server by now, so the file is read only after the server is
  // gone.
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::filesystem::remove(path);

  ASSERT_EQ(lines.size(), 6u);
  // A line holds a time, the connection, the direction, the command in decimal, the whole packet
  // in hex (272 bytes make 544 digits) and the named fields as JSON.
  const std::regex form("^[0-9]+ 1 (in|out) [0-9]+ [0-9a-f]{544} \\{\"command\":.*\\}$");
  for (const auto& line : lines) EXPECT_TRUE(std::regex_match(line, form)) << line;
  // In order: the login, its reply, the player info, the table status, the reconnect and the
  // keep-alive. The space on both sides keeps a number from matching inside a longer one.
  const std::vector<std::string> expected = {" 1 in 18 ",  " 1 out 18 ", " 1 out 20 ",
                                             " 1 out 16 ", " 1 in 28 ",  " 1 in 24 "};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NE(lines[i].find(expected[i]), std::string::npos) << i;

  const std::string secretHex = "736563726574";
  const std::string aliceHex = "616c696365";
  for (const std::size_t i : {0u, 4u}) {
    std::string ms, connection, direction, command, hex;
    std::istringstream(lines[i]) >> ms >> connection >> direction >> command >> hex;
    // Each byte is two hex digits, so every offset and width is doubled. Finding the account name
    // in its place shows that the mask covers the password field and not the whole packet.
    EXPECT_EQ(hex.substr(golden::login::kAccount * 2, aliceHex.size()), aliceHex);
    EXPECT_EQ(hex.substr(golden::login::kPassword * 2, golden::login::kPasswordWidth * 2),
              std::string(golden::login::kPasswordWidth * 2, '0'));
    // Nor is anything after it set in these requests: no byte of the password can hide there.
    const std::string tail = hex.substr((golden::login::kPassword + golden::login::kPasswordWidth) * 2);
    EXPECT_EQ(tail, std::string(tail.size(), '0'));
    EXPECT_EQ(lines[i].find(secretHex), std::string::npos);
    EXPECT_EQ(lines[i].find("secret"), std::string::npos) << "the password among the named fields";
  }
}

TEST(ServerLogin, LoggedInConnectionsTakeSeatsInOrder) {
  TestServer server;
  std::vector<std::unique_ptr<Client>> clients;
  const std::vector<std::pair<std::string, std::string>> people = {
      {"alice", "secret"}, {"bob", "pw"}, {"dave", "d"}, {"erin", "e"}};
  for (const auto& [name, password] : people) clients.push_back(LoggedIn(server, name, password));
  EXPECT_TRUE(server.WaitForLine("server: alice takes seat 1"));
  EXPECT_TRUE(server.WaitForLine("server: bob takes seat 2"));
  EXPECT_TRUE(server.WaitForLine("server: dave takes seat 4"));
  // Seats are logged as bits, 1, 2, 4 and 8, for the indexes 0 to 3. The four bits together give
  // the mask 0x0F checked next.
  EXPECT_TRUE(server.WaitForLine("server: erin takes seat 8"));
  EXPECT_EQ(server.Run([&] { return server.server().table().mask(); }), 0x0F);

  // A full table of players who joined ready starts a game.
  EXPECT_TRUE(server.WaitForLine("server: game 1 dealt"));
  EXPECT_TRUE(server.Run([&] { return server.server().room().gameRunning(); }));

  // A second login of an account takes over its seat and ends the older connection.
  auto again = LoggedIn(server, "bob", "pw");
  EXPECT_TRUE(clients[1]->ClosedByServer());
  EXPECT_TRUE(server.WaitForLine("server: connection 2 closed"));
  EXPECT_TRUE(server.WaitForLine("server: bob takes seat 2 again"));
  // The new login is the fifth connection, and SeatOf gives an index rather than a bit: index 1 is
  // the seat logged as 2.
  EXPECT_EQ(server.Run([&] { return server.server().table().SeatOf(5); }), std::optional<int>(1));

  // A connection lost during the game keeps its seat for the game.
  clients[0].reset();
  EXPECT_TRUE(server.WaitForLine("server: alice lost the connection; seat 1 waits in game 1"));
  // The table drops alice's bit, 0x0F to 0x0E, because it follows live connections, while the room
  // still counts seat index 0 as occupied for the running game.
  EXPECT_EQ(server.Run([&] { return server.server().table().mask(); }), 0x0E);
  EXPECT_TRUE(server.Run([&] { return server.server().room().occupied(0); }));
}

// The counterpart of a loss during a game: with only two players no game has started, so the seat
// is freed at once, the others are told by name and only bob's bit 0x02 remains.
TEST(ServerLogin, WithoutAGameALostConnectionFreesTheSeat) {
  TestServer server;
  auto alice = LoggedIn(server, "alice", "secret");
  auto bob = LoggedIn(server, "bob", "pw");
  alice.reset();
  EXPECT_TRUE(server.WaitForLine("server: alice leaves seat 1"));
  const auto left = bob->ReceiveCommand(cmd::kPlayerLeft);
  ASSERT_TRUE(left.has_value());
  EXPECT_EQ(left->GetZeroTerminated(golden::name::kText, golden::name::kWidth), "alice");
  EXPECT_EQ(server.Run([&] { return server.server().table().mask(); }), 0x02);
}

TEST(ServerLogin, ShutdownSendsTheClosingTextAndEnds) {
  TestServer server;
  auto alice = LoggedIn(server, "alice", "secret");
  std::promise<void> done;
  server.Run([&] {
    // Shutdown reports its end through the callback and not by returning. The promise carries that
    // signal back to the test thread.
    server.server().Shutdown(kShutdownText, [&done] { done.set_value(); });
    return 0;
  });
  const auto packet = alice->ReceiveCommand(cmd::kServerClose);
  ASSERT_TRUE(packet.has_value());
  EXPECT_EQ(codepage::ToUtf8(CloseText(*packet)), "服务器已关闭");
  EXPECT_TRUE(alice->ClosedByServer());
  alice.reset();
  // The wait is limited, so a shutdown that does not finish fails the test instead of hanging it.
  EXPECT_EQ(done.get_future().wait_for(std::chrono::milliseconds(jj::test::kServerWaitMs)), std::future_status::ready);
}

TEST(ServerLogin, CloseAfterStartsAtTheFirstLogin) {
  ServerOptions options = DefaultOptions();
  // Zero seconds means the text is due as soon as the countdown starts, so the test need not
  // sleep.
  options.closeAfter = CloseAfter{0, "再见"};
  TestServer server(options);
  Client early(server.port());
  ASSERT_TRUE(early.Send(Packet(cmd::kKeepAlive)));
  ASSERT_TRUE(server.WaitForIncoming(1, 1));
  // The early connection has sent a packet but not logged in. With a delay of zero, a countdown
  // started by connecting or by any packet could already have sent something.
  EXPECT_TRUE(server.Sent(1).empty());

  auto alice = LoggedIn(server, "alice", "secret");
  const auto packet = alice->ReceiveCommand(cmd::kServerClose);
  ASSERT_TRUE(packet.has_value());
  EXPECT_EQ(CloseText(*packet), codepage::FromUtf8("再见"));
}

// The account value is split at the first colon only, so a password may contain colons:
// "alice:se:cret" gives "alice" and "se:cret". --close-after is the one option here that takes two
// values, the seconds and the text.
TEST(ServerOptionsTest, ParsesEveryOption) {
  const auto parsed = ParseServerOptions({"--port",
                                          "0",
                                          "--bind",
                                          "127.0.0.1",
                                          "--account",
                                          "alice:se:cret",
                                          "--accounts",
                                          "/x",
                                          "--cannot-start",
                                          "bob",
                                          "--refuse-code",
                                          "7",
                                          "--auto-hide",
                                          "3",
                                          "--countdown",
                                          "30",
                                          "--ad",
                                          "127.0.0.1/ad",
                                          "--idle-timeout",
                                          "5",
                                          "--close-after",
                                          "9",
                                          "bye now",
                                          "--transcript",
                                          "/t"});
  ASSERT_EQ(parsed.error, "");
  const auto& o = parsed.options;
  EXPECT_EQ(o.accounts.at(0), (std::pair<std::string, std::string>{"alice", "se:cret"}));
  EXPECT_EQ(o.accountFiles, std::vector<std::string>{"/x"});
  EXPECT_TRUE(o.cannotStart.contains("bob"));
  EXPECT_EQ(o.refuseCode, 7);
  EXPECT_EQ(o.autoHide, 3);
  EXPECT_EQ(o.countdown, 30);
  EXPECT_EQ(o.ad, "127.0.0.1/ad");
  EXPECT_EQ(o.idleTimeoutSeconds, 5);
  ASSERT_TRUE(o.closeAfter.has_value());
  EXPECT_EQ(o.closeAfter->seconds, 9);
  EXPECT_EQ(o.closeAfter->text, "bye now");
  EXPECT_EQ(o.transcript, "/t");
}

// --split-deal and --gold-bars are switches without a value. Each is followed directly by another
// option, so a parser that took a value for them would swallow it and fail.
TEST(ServerOptionsTest, ParsesTheGameOptions) {
  const auto parsed = ParseServerOptions({"--seed",
                                          "42",
                                          "--bots",
                                          "3",
                                          "--bot-wait",
                                          "30",
                                          "--bot-delay",
                                          "250",
                                          "--bot-level",
                                          "strong",
                                          "--turn-seconds",
                                          "15",
                                          "--bid-seconds",
                                          "6",
                                          "--split-deal",
                                          "--stake",
                                          "300",
                                          "--fee",
                                          "5",
                                          "--cap",
                                          "9000",
                                          "--wealth",
                                          "2",
                                          "--gold-bars",
                                          "--table-charge",
                                          "0",
                                          "--min-coins",
                                          "500",
                                          "--start-coins",
                                          "20000",
                                          "--seat-shuffle",
                                          "3",
                                          "--ready-seconds",
                                          "12",
                                          "--games",
                                          "7"});
  ASSERT_EQ(parsed.error, "");
  const auto& o = parsed.options;
  EXPECT_EQ(o.seed, std::optional<std::uint64_t>(42));
  EXPECT_EQ(o.game.bots, 3);
  EXPECT_EQ(o.game.botWaitSeconds, 30);
  EXPECT_EQ(o.game.botDelayMs, 250);
  EXPECT_EQ(o.game.botLevel, BotLevel::kStrong);
  // The bot level can be given as a name or as a number, and both forms end up in the same enum.
  EXPECT_EQ(ParseServerOptions({"--bot-level", "2"}).options.game.botLevel, BotLevel::kNormal);
  EXPECT_EQ(o.game.turnSeconds, 15);
  EXPECT_EQ(o.game.bidSeconds, 6);
  EXPECT_TRUE(o.game.splitDeal);
  EXPECT_EQ(o.game.score.stake, 300u);
  EXPECT_EQ(o.game.score.feePercent, 5);
  EXPECT_EQ(o.game.score.cap, 9000u);
  EXPECT_EQ(o.game.score.wealth, 2);
  EXPECT_TRUE(o.game.goldBars);
  EXPECT_EQ(o.game.tableCharge, 0);
  EXPECT_EQ(o.game.minCoins, 500);
  EXPECT_EQ(o.game.startCoins, 20000);
  EXPECT_EQ(o.game.seatShuffleEvery, 3);
  EXPECT_EQ(o.game.readySeconds, 12);
  EXPECT_EQ(o.game.games, 7);

  // Parsing an empty list must give usable defaults. No seed and -1 for the bot wait stand for
  // "not set", which keeps them apart from a given value of 0.
  const ServerOptions defaults = ParseServerOptions({}).options;
  EXPECT_FALSE(defaults.seed.has_value());
  EXPECT_EQ(defaults.game.bots, 0);
  EXPECT_EQ(defaults.game.botWaitSeconds, -1);
  EXPECT_FALSE(defaults.game.splitDeal);
  EXPECT_EQ(defaults.game.turnSeconds, 20);
  // Seeded games and their transcripts stay as they were: the first bot.
  EXPECT_EQ(defaults.game.botLevel, BotLevel::kNormal);
}

TEST(ServerOptionsTest, RefusesBadInput) {
  // Many cases sit just outside a range: port 65536, refuse code 256, an ad of 101 characters, an
  // account name of 17, a fee of 101 percent. Others show that a number must be used up completely
  // ("12x"), that an ad must be ASCII and that a missing value is an error.
  const std::vector<std::vector<std::string>> cases = {
      {"--port"},
      {"--port", "65536"},
      {"--port", "-1"},
      {"--port", "12x"},
      {"--refuse-code", "1"},
      {"--refuse-code", "256"},
      {"--ad", std::string(101, 'a')},
      {"--ad", "广告"},
      {"--account", "nocolon"},
      {"--account", ":pw"},
      {"--account", "seventeen-letters:pw"},
      {"--close-after", "5"},
      {"--idle-timeout", "soon"},
      {"--bogus"},
      {"--bots", "5"},
      {"--turn-seconds", "1"},
      {"--turn-seconds", "256"},
      {"--fee", "101"},
      {"--seed", "-1"},
      {"--stake", "0"},
      {"--bot-delay"},
      {"--bot-level", "0"},
      {"--bot-level", "hard"},
      // The oracle sees every hand: it measures, it never sits at a person's table.
      {"--bot-level", "4"},
      {"--bot-level", "oracle"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
    const auto parsed = ParseServerOptions(args);
    EXPECT_FALSE(parsed.error.empty());
    // An error about a bad account must not quote the value, because that value may contain the
    // password.
    if (args.size() > 1 && args[0] == "--account") {
      EXPECT_EQ(parsed.error.find("pw"), std::string::npos);
    }
  }
}

TEST(ServerOptionsTest, AccountsFile) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("jj-accounts-" + std::to_string(::getpid()) + ".txt")).string();
  {
    // Binary mode writes the line ends exactly as given. The file mixes CRLF and LF, a comment and
    // an empty line, and only the two account lines may count.
    std::ofstream out(path, std::ios::binary);
    out << "# accounts\r\nalice:secret\r\n\nbob:p:w\n";
  }
  AccountBook book;
  std::string error;
  ASSERT_TRUE(book.LoadFile(path, &error)) << error;
  EXPECT_EQ(book.size(), 2u);
  EXPECT_TRUE(book.Check("alice", "secret"));
  EXPECT_TRUE(book.Check("bob", "p:w"));
  EXPECT_FALSE(book.Check("bob", "p"));

  {
    std::ofstream out(path, std::ios::binary);
    out << "alice:secret\nbroken-line-topsecret\n";
  }
  AccountBook bad;
  EXPECT_FALSE(bad.LoadFile(path, &error));
  EXPECT_NE(error.find(":2"), std::string::npos) << error;
  EXPECT_EQ(error.find("topsecret"), std::string::npos) << "the error never quotes the line";
  std::filesystem::remove(path);
  // The file is gone by now, so this is the case of a file that cannot be opened: it must fail and
  // not count as an empty list.
  EXPECT_FALSE(bad.LoadFile(path, &error));
}

TEST(ServerOptionsTest, ConstantTimeEqual) {
  struct Case {
    std::string a;
    std::string b;
    bool equal;
  };
  // Lengths count as well as contents, in both directions. The string with an explicit length of 2
  // keeps its zero byte, so a comparison that stopped at a zero would wrongly call it equal to
  // "a".
  const std::vector<Case> cases = {
      {"", "", true},
      {"secret", "secret", true},
      {"secret", "secreT", false},
      {"secret", "secre", false},
      {"secre", "secret", false},
      {"a", std::string("a\0", 2), false},
      {"", "x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ConstantTimeEqual(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace jj::server
