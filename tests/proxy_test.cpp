// Connecting through a SOCKS 5 proxy: the bytes of every request, the tunnel's opening and the
// login behind it, and every way a proxy can fail or misbehave ending in one clear outcome.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client_fixture.h"
#include "flow/reconnect_dialog.h"
#include "golden_layout.h"
#include "session/proxy.h"
#include "session/rings.h"

namespace jj::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr const char* kProxyHost = "127.0.0.9";
constexpr int kProxyPort = 1080;

// Builds the '$'-separated launch line: account, password, game server host and port 9000, table,
// seat, then the proxy's host, port, user and password. Port 9000 is 0x2328, hence the 0x23, 0x28
// that ends the connect requests below.
std::string ProxyLine(std::string_view host = "10.1.2.3", std::string_view user = "pu",
                      std::string_view password = "pp") {
  return "alice$secret$" + std::string(host) + "$9000$锦九一号房$5$" + kProxyHost + "$" + std::to_string(kProxyPort) +
         "$" + std::string(user) + "$" + std::string(password) + "$0$$$0$0$";
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Gives the characters alone, with neither length nor terminator; a request that needs a length
// writes it by hand, as the 12 in front of "game.example".
Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

Bytes PacketBytes(const Packet& p) { return Bytes(p.bytes().begin(), p.bytes().end()); }

// Version 5, then a count of two methods: 0 for no authentication and 2 for user and password. A
// proxy that picks anything else has to be turned down.
const Bytes kGreeting{5, 2, 0, 2};
const Bytes kNoAuth{5, 0};
const Bytes kAskAuth{5, 2};
const Bytes kAuthOk{1, 0};
// Version 5, command 1, a reserved zero, address type 1 for IPv4, the four address bytes and the
// port with its high byte first: 0x23 * 256 + 0x28 = 9000.
const Bytes kConnectTo10123{5, 1, 0, 1, 10, 1, 2, 3, 0x23, 0x28};
const Bytes kOpened{5, 0, 0, 1, 127, 0, 0, 1, 0x04, 0x38};

// A client launched through the proxy, on a backend of its own.
struct ProxyTable : Table {
  // Launches and lets the first pump tick send the greeting.
  void Start(const std::string& line = ProxyLine()) {
    Launch(line);
    sim.RunFor(100);
  }
  // Takes the bytes away as it returns them, so a second call shows only what was written in
  // between.
  Bytes Written() { return sim.peer.TakeBytes(); }
  // The proxy sends one arrival; what the client wrote in answer.
  Bytes Answer(const Bytes& reply, int ms = 100) {
    // Bytes written earlier must have been taken before this call, or they come back in front of
    // the answer and the comparison fails.
    sim.peer.SendBytes(reply);
    sim.RunFor(ms);
    return Written();
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto& b : sim.messageBoxes) out.push_back(b.text);
    return out;
  }
  std::vector<std::string> Lines() const { return client.MainForm.Sysmsg[0]->items(); }
  bool Posted(std::uint32_t msg) const {
    for (auto m : sim.windowLink.Posted()) {
      if (m == msg) return true;
    }
    return false;
  }

  // The tunnel is open and the login went through it; the lobby was told.
  void ExpectLoginWritten(const Bytes& written) {
    // Exactly one packet's length shows that no handshake bytes are mixed in and that nothing
    // follows the login. A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(written.size(), kPacketSize);
    const Packet login = Packet::FromBytes(written);
    EXPECT_EQ(login.command(), cmd::kLogin);
    EXPECT_EQ(msg::Login::Decode(login).account, "alice");
    EXPECT_TRUE(client.session.DirectToServer);
    EXPECT_TRUE(Posted(lobby_msg::kLoggedIn));
    EXPECT_TRUE(client.session.slots[slot::kConnectionWatch].armed);
  }
  // ... and the player reads it.
  void ExpectOpened(const Bytes& written) {
    ExpectLoginWritten(written);
    // Compares the whole list, so this holds only while the server has not answered yet: its login
    // reply puts another line in front.
    EXPECT_EQ(Lines(), std::vector<std::string>{proxy_text::kOpened});
  }

  // One box with the text, the socket closed, the client still there and nothing more to come.
  void ExpectFailed(const std::string& box) {
    // Callers take the client's earlier bytes first, since the last check below wants nothing left
    // over from the handshake either.
    EXPECT_EQ(Boxes(), std::vector<std::string>{box});
    EXPECT_FALSE(sim.peer.connected());
    EXPECT_FALSE(client.session.DirectToServer);
    EXPECT_FALSE(client.session.LoginSent);
    EXPECT_FALSE(Posted(lobby_msg::kLoggedIn));
    // The count is read after the failure and compared after thirty seconds, three times the
    // patience for one answer, so a leftover timer or a retry would show up as a second box or
    // connection.
    const int connects = sim.peer.connects();
    sim.RunFor(30000);
    EXPECT_EQ(Boxes().size(), 1u) << "one failure, one box";
    EXPECT_EQ(sim.peer.connects(), connects) << "no attempt of its own";
    EXPECT_FALSE(sim.ended());
    EXPECT_TRUE(Written().empty());
  }
};

TEST(Proxy, EveryRequestCarriesItsBytesAndTheTunnelCarriesTheLogin) {
  struct Case {
    const char* what;
    std::string line;
    Bytes method;  // the proxy's choice
    Bytes auth;    // the user and password request, when asked for
    Bytes connect;
  };
  const std::vector<Case> cases = {
      {"no authentication", ProxyLine(), kNoAuth, {}, kConnectTo10123},
      {"user and password", ProxyLine(), kAskAuth, {1, 2, 'p', 'u', 2, 'p', 'p'}, kConnectTo10123},
      {"an empty password", ProxyLine("10.1.2.3", "pu", ""), kAskAuth, {1, 2, 'p', 'u', 0}, kConnectTo10123},
      {"no user at all", ProxyLine("10.1.2.3", "", ""), kAskAuth, {1, 0, 0}, kConnectTo10123},
      {"a one-byte character outside ASCII", ProxyLine("10.1.2.3", "p€", "x"), kAskAuth,
       {1, 2, 'p', 0x80, 1, 'x'}, kConnectTo10123},
      {"a host name", ProxyLine("game.example"), kNoAuth, {}, Bytes{5, 1, 0, 3, 12} + Text("game.example") + Bytes{0x23, 0x28}},
      {"a number too big for an address", ProxyLine("10.1.2.300"), kNoAuth, {},
       Bytes{5, 1, 0, 3, 10} + Text("10.1.2.300") + Bytes{0x23, 0x28}},
      {"three numbers", ProxyLine("10.1.2"), kNoAuth, {}, Bytes{5, 1, 0, 3, 6} + Text("10.1.2") + Bytes{0x23, 0x28}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProxyTable t;
    t.Start(c.line);
    EXPECT_EQ(t.sim.peer.host(), kProxyHost);
    EXPECT_EQ(t.sim.peer.port(), kProxyPort);
    EXPECT_EQ(t.Written(), kGreeting);
    // Set as soon as the attempt begins, before any login packet is written; a failed handshake
    // has to clear it again, which ExpectFailed checks.
    EXPECT_TRUE(t.client.session.LoginSent);
    Bytes next = t.Answer(c.method);
    // An empty auth marks the cases where the proxy picks method 0; there the answer to the method
    // reply is already the connect request.
    if (!c.auth.empty()) {
      EXPECT_EQ(next, c.auth);
      next = t.Answer(kAuthOk);
    }
    EXPECT_EQ(next, c.connect);
    EXPECT_FALSE(t.Posted(lobby_msg::kLoggedIn)) << "nothing is logged in before the tunnel is open";
    t.ExpectOpened(t.Answer(kOpened));
    EXPECT_TRUE(t.Boxes().empty());
    // The server behind the tunnel answers the login.
    t.sim.peer.Send(LoginReply(golden::login_reply::kAccepted));
    t.sim.RunFor(200);
    EXPECT_TRUE(t.client.session.SessionActive);
    EXPECT_EQ(t.Lines().front(), "连接服务器成功！");
  }
}

TEST(Proxy, EveryConnectReplyIsReadToItsEndAndWhatFollowsIsTheServers) {
  // The reply's length depends on its address type: 10 bytes for IPv4, 22 for IPv6, and 7 plus the
  // name's length for a name, so 11 here and 262 for the longest. A client that assumed ten bytes
  // would hand the rest to the packet reader and shift every packet after it.
  const Bytes domain4 = Bytes{5, 0, 0, 3, 4} + Text("prox") + Bytes{0x04, 0x38};
  const Bytes domain255 = Bytes{5, 0, 0, 3, 255} + Bytes(255, 'x') + Bytes{0x04, 0x38};
  const Bytes ipv6 = Bytes{5, 0, 0, 4} + Bytes(16, 0) + Bytes{0x04, 0x38};
  // With a name of length zero the port follows the length byte directly, seven bytes in all.
  const Bytes domain0{5, 0, 0, 3, 0, 0x04, 0x38};
  const Bytes reply = PacketBytes(LoginReply(golden::login_reply::kAccepted));
  struct Case {
    const char* what;
    Bytes opened;
    bool oneByteAtATime;
  };
  const std::vector<Case> cases = {
      {"IPv4, whole", kOpened, false},     {"IPv4, byte by byte", kOpened, true},
      {"IPv6, whole", ipv6, false},        {"IPv6, byte by byte", ipv6, true},
      {"a name, whole", domain4, false},   {"a name, byte by byte", domain4, true},
      {"an empty name", domain0, false},   {"the longest name, byte by byte", domain255, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProxyTable t;
    t.Start();
    t.Written();
    ASSERT_EQ(t.Answer(kNoAuth), kConnectTo10123);
    if (c.oneByteAtATime) {
      // Sends all but the last byte; for IPv4 that is nine arrivals, none of which may bring out
      // the login. Ten milliseconds each keeps the longest reply, 261 such steps, at about 2.6
      // seconds, well inside the ten seconds of patience.
      for (std::size_t i = 0; i + 1 < c.opened.size(); ++i) {
        EXPECT_TRUE(t.Answer({c.opened[i]}, 10).empty()) << "judged at byte " << i;
      }
      EXPECT_FALSE(t.client.session.DirectToServer);
      // The last byte shares its arrival with the server's first packet, so the client must split
      // the two there and keep the remainder.
      t.sim.peer.SendBytes(Bytes{c.opened.back()} + reply);
    } else {
      // The server's first packet comes in the same arrival as the proxy's last reply.
      t.sim.peer.SendBytes(c.opened + reply);
    }
    t.sim.RunFor(300);
    // ExpectOpened would not do here: the login reply has already been handled and has added its
    // own line above the tunnel's.
    t.ExpectLoginWritten(t.Written());
    EXPECT_TRUE(t.client.session.SessionActive) << "the login reply was read whole";
    EXPECT_EQ(t.Lines().front(), "连接服务器成功！");
    EXPECT_TRUE(t.Boxes().empty());
  }
}

TEST(Proxy, AMethodReplySplitInTwoStillLeadsOn) {
  ProxyTable t;
  t.Start();
  t.Written();
  // Half a reply is neither an error nor an answer: the client writes nothing until the second
  // byte completes {5, 2}, and likewise {1, 0} below.
  EXPECT_TRUE(t.Answer({5}).empty());
  EXPECT_EQ(t.Answer({2}), Bytes({1, 2, 'p', 'u', 2, 'p', 'p'}));
  EXPECT_TRUE(t.Answer({1}).empty());
  EXPECT_EQ(t.Answer({0}), kConnectTo10123);
}

// What the proxy does after the greeting: send bytes, close, or go silent for a while.
struct Act {
  enum Kind { kSend, kClose, kSilence } kind;
  // Read for kSend only.
  Bytes bytes;
};
Act Send(Bytes b) { return {Act::kSend, std::move(b)}; }
const Act kClose{Act::kClose, {}};

TEST(Proxy, AHostileOrFailingProxyEndsInOneBoxAndAClosedSocket) {
  struct Case {
    std::string what;
    std::vector<Act> acts;
    std::string box;
  };
  // The box tells which answer was being waited for: the method reply, then the user and password
  // reply, then the connect reply. Extra bytes behind either of the first two are a failure,
  // because the proxy has nothing to say before the next request; behind a complete connect reply
  // they would be the server's. An unknown address type fails at once, since the reply's length
  // cannot be known.
  std::vector<Case> cases = {
      {"another version", {Send({4, 0})}, proxy_text::kMethodFailed},
      {"no acceptable method", {Send({5, 0xFF})}, proxy_text::kMethodFailed},
      {"a method not offered", {Send({5, 1})}, proxy_text::kMethodFailed},
      {"a method reply with more behind it", {Send(kNoAuth + Bytes(2000, 0))}, proxy_text::kMethodFailed},
      {"an oversized method reply", {Send(Bytes(5000, 5))}, proxy_text::kMethodFailed},
      {"a close after the greeting", {kClose}, proxy_text::kMethodFailed},
      {"a close after half the method reply", {Send({5}), kClose}, proxy_text::kMethodFailed},
      {"user refused", {Send(kAskAuth), Send({1, 1})}, proxy_text::kAuthFailed},
      {"an auth reply of another version", {Send(kAskAuth), Send({5, 0})}, proxy_text::kAuthFailed},
      {"an auth reply with more behind it", {Send(kAskAuth), Send({1, 0, 5})}, proxy_text::kAuthFailed},
      {"a close after the user was sent", {Send(kAskAuth), kClose}, proxy_text::kAuthFailed},
      {"a connect reply of another version", {Send(kNoAuth), Send({4, 0, 0, 1, 0, 0, 0, 0, 0, 0})},
       proxy_text::kTunnelFailed},
      {"an unknown address type", {Send(kNoAuth), Send({5, 0, 0, 2})}, proxy_text::kTunnelFailed},
      {"a close during the connect reply", {Send(kNoAuth), Send({5, 0, 0, 1, 10}), kClose},
       proxy_text::kTunnelFailed},
  };
  // Apart from the code the reply is well formed and complete, so the refusal must come from the
  // second byte and not from a short or malformed reply.
  for (std::uint8_t code = 1; code <= 8; ++code) {
    cases.push_back({"connect refused with code " + std::to_string(code),
                     {Send(kNoAuth), Send({5, code, 0, 1, 0, 0, 0, 0, 0, 0})},
                     proxy_text::kTunnelFailed});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProxyTable t;
    t.Start();
    ASSERT_EQ(t.Written(), kGreeting);
    // The acts take half a second at most, far less than the ten seconds of patience, so these
    // failures are judged from the reply or the close itself. Answer also takes the client's
    // requests away, as ExpectFailed needs.
    for (const Act& a : c.acts) {
      if (a.kind == Act::kSend) t.Answer(a.bytes);
      if (a.kind == Act::kClose) t.sim.peer.Drop();
      t.sim.RunFor(100);
    }
    t.ExpectFailed(c.box);
  }
}

TEST(Proxy, APatienceOfTenSecondsForEachAnswer) {
  struct Case {
    const char* what;
    bool accepts;  // the proxy's TCP connection comes up
    std::vector<Act> acts;
    std::string box;
  };
  const std::vector<Case> cases = {
      {"a proxy that cannot be reached", false, {}, proxy_text::kConnectFailed},
      {"no answer to the greeting", true, {}, proxy_text::kMethodFailed},
      {"half a method reply", true, {Send({5})}, proxy_text::kMethodFailed},
      {"no answer to the user", true, {Send(kAskAuth)}, proxy_text::kAuthFailed},
      {"half a connect reply", true, {Send(kNoAuth), Send({5, 0, 0, 3, 9, 'x'})}, proxy_text::kTunnelFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProxyTable t;
    // Has to be set before Start, because launching already opens the connection.
    t.sim.peer.autoAccept = c.accepts;
    t.Start();
    t.Written();
    // The kind is not looked at, so the cases of this test may hold sends only.
    for (const Act& a : c.acts) t.Answer(a.bytes);
    // The two checks stand about nine and eleven seconds after the last act, on either side of the
    // limit. A partial answer, such as one byte of a nine-byte name, must not keep the client
    // waiting beyond it.
    t.sim.RunFor(9000);
    EXPECT_TRUE(t.Boxes().empty()) << "gave up before ten seconds";
    t.sim.RunFor(2000);
    t.ExpectFailed(c.box);
  }
}

TEST(Proxy, ARefusedConnectionEndsAtOnce) {
  ProxyTable t;
  t.sim.peer.autoAccept = false;
  t.Start();
  // With autoAccept off the connection is still pending here; the refusal must end it within 100
  // ms instead of leaving it to the ten-second limit.
  t.sim.peer.Refuse();
  t.sim.RunFor(100);
  t.ExpectFailed(proxy_text::kConnectFailed);
}

TEST(Proxy, AUserOrPasswordThatDoesNotFitOneBytePerCharacterIsRefusedAtStartUp) {
  // These characters take two bytes each in the wire's encoding, unlike the "€" that passes above.
  // One bad field is enough, whether it is the user or the password.
  const std::vector<std::string> lines = {ProxyLine("10.1.2.3", "锦九", "pp"), ProxyLine("10.1.2.3", "pu", "密码")};
  for (const auto& line : lines) {
    SCOPED_TRACE(line);
    ProxyTable t;
    t.Start(line);
    EXPECT_EQ(t.Boxes(), std::vector<std::string>{proxy_text::kBadCredentials});
    // Judged before a socket is opened, and the client ends, whereas after a failed handshake it
    // stays; that is why ExpectFailed is not used here.
    EXPECT_EQ(t.sim.peer.connects(), 0);
    EXPECT_TRUE(t.sim.ended());
  }
}

TEST(Proxy, TheLobbysConnectAgainGoesThroughTheProxyAgain) {
  ProxyTable t;
  t.Start();
  t.Written();
  // The proxy accepts neither method, which uses up the first attempt and shows its box.
  t.Answer({5, 0xFF});
  ASSERT_EQ(t.Boxes().size(), 1u);
  t.sim.windowLink.SendToClient(t.sim, t.client.MainForm.form.caption(), lobby_msg::kConnecting);
  t.sim.RunFor(100);
  // One connection from the launch and one from the lobby's message. The handshake must start over
  // from the greeting, with nothing kept from the failed one.
  EXPECT_EQ(t.sim.peer.connects(), 2);
  EXPECT_EQ(t.sim.peer.host(), kProxyHost);
  EXPECT_EQ(t.Written(), kGreeting);
  EXPECT_EQ(t.Answer(kNoAuth), kConnectTo10123);
  t.ExpectOpened(t.Answer(kOpened));
  // Still the box of the first failure; the second attempt adds none.
  EXPECT_EQ(t.Boxes().size(), 1u);
}

// A proxy that answers every request at once, letting everyone through unless told to refuse;
// behind an open tunnel the client's bytes are left to the test.
class WillingProxy {
 public:
  // The hook captures this object, so the peer must outlive it and the destructor has to clear the
  // hook.
  explicit WillingProxy(sim::SimPeer& peer) : peer_(peer) {
    peer_.onWritten = [this] { Answer(); };
  }
  ~WillingProxy() { peer_.onWritten = nullptr; }
  bool refuse = false;
  std::vector<Bytes> requests;  // as the proxy read them

 private:
  void Answer() {
    // A changed connection count means a new socket, and the stage goes back to the greeting.
    // Without this a reconnect would find stage 2 from the old tunnel and get no answer.
    if (peer_.connects() != connection_) connection_ = peer_.connects(), stage_ = 0;
    // Stage 0 awaits the greeting, stage 1 the connect request; at 2 the tunnel is open and the
    // bytes stay in the peer, where the test reads them as packets.
    if (stage_ == 2) return;
    requests.push_back(peer_.TakeBytes());
    // Never asks for a user, so a full handshake is two requests. When refusing, 0xFF answers the
    // greeting and the next connection starts again at stage 0.
    peer_.SendBytes(stage_ == 0 ? Bytes{5, static_cast<std::uint8_t>(refuse ? 0xFF : 0)} : kOpened);
    ++stage_;
  }
  sim::SimPeer& peer_;
  int connection_ = 0;
  int stage_ = 0;
};

class ProxyReconnectTest : public ClientTest {
 protected:
  // Logged in through the proxy and dealt a game.
  void InAGame() {
    Launch(ProxyLine());
    sim.RunFor(300);
    // The proxy has taken the handshake bytes, so the login is the only thing left to read as a
    // packet.
    ASSERT_EQ(Sent().size(), 1u);
    sim.peer.Send(LoginReply(golden::login_reply::kAccepted));
    sim.RunFor(100);
    DealAGame();
    // Throws away what was sent during the deal, so that the tests see only what follows the drop.
    Sent();
  }
  // As a member of the derived class it is in place before InAGame launches the client, and is
  // destroyed before the base's sim, whose peer it still has to unhook from.
  WillingProxy proxy{sim.peer};
};

TEST_F(ProxyReconnectTest, TheReconnectRequestGoesThroughANewTunnel) {
  InAGame();
  const int connects = sim.peer.connects();
  sim.peer.Drop();
  sim.RunFor(200);
  // Queued while the socket is down: it must not go into the handshake.
  sim.Invoke([&] { SendPacket(client.session, msg::KeepAlive{1}.Encode()); });
  // Forgets the first tunnel's handshake, leaving only the new one to compare.
  proxy.requests.clear();
  // Together with the 200 ms above this passes the first attempt, three seconds after the drop,
  // and leaves time for the handshake.
  sim.RunFor(3100);
  EXPECT_EQ(sim.peer.connects(), connects + 1);
  EXPECT_EQ(sim.peer.host(), kProxyHost);
  EXPECT_EQ(proxy.requests, (std::vector<Bytes>{kGreeting, kConnectTo10123}));
  const auto written = Sent();
  // The reconnect request must come first although the keep-alive was queued earlier: the queue
  // waits for the tunnel and then for the request.
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0].command(), cmd::kReconnect);
  EXPECT_EQ(wire::login::kGameNumber.Get(written[0]), 0x01020380u);
  EXPECT_EQ(written[1].command(), cmd::kKeepAlive);
  sim.peer.Send(ServerPacket(cmd::kReconnectReply, golden::reconnect_reply::kAccepted));
  // Longer than the three seconds between attempts, so one that was not called off would show in
  // the connection count.
  sim.RunFor(3500);
  EXPECT_TRUE(client.session.reconnected);
  EXPECT_EQ(sim.peer.connects(), connects + 1) << "no attempt once back";
  EXPECT_TRUE(sim.messageBoxes.empty());
}

TEST_F(ProxyReconnectTest, AProxyFailingDuringTheAttemptsLeavesTheNextAttemptToTryAgain) {
  InAGame();
  const int connects = sim.peer.connects();
  proxy.refuse = true;
  sim.peer.Drop();
  // Attempts fall at about 3, 6, 9 and 12 seconds after the drop; 12.3 seconds covers four of them
  // with a little room for each handshake.
  sim.RunFor(3300 + 3000 * 3);
  EXPECT_EQ(sim.peer.connects(), connects + 4) << "an attempt every three seconds";
  EXPECT_EQ(client.ui.ReconnectAttempts, 4) << "the count of attempts goes on";
  EXPECT_TRUE(sim.messageBoxes.empty()) << "no box per attempt";
  EXPECT_TRUE(Requests().empty());
  proxy.refuse = false;
  sim.RunFor(3000);
  EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(ProxyReconnectTest, AttemptsRunOutWhenTheProxyNeverLetsThrough) {
  InAGame();
  proxy.refuse = true;
  const int connects = sim.peer.connects();
  sim.peer.Drop();
  // One interval more than the attempts need: the last one falls at 3 * kMaxReconnectAttempts
  // seconds, and the tick after it must show the exit form instead of connecting again.
  sim.RunFor(3300 + 3000 * kMaxReconnectAttempts);
  EXPECT_EQ(sim.peer.connects(), connects + kMaxReconnectAttempts);
  EXPECT_TRUE(client.frmOtherExit.form.visible());
  EXPECT_EQ(client.frmOtherExit.Label1->caption(), "网络已断开,请退出大厅重新登陆游戏");
  EXPECT_TRUE(sim.messageBoxes.empty());
}

}  // namespace
}  // namespace jj::test
