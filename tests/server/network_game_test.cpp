// A client on a raw loopback socket plays whole games against bots through the real server.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <asio.hpp>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "accounts.h"
#include "../golden_layout.h"
#include "options.h"
#include "packets.h"
#include "rules.h"
#include "server.h"
#include "protocol/packet.h"
#include "raw_client.h"
#include "running_server.h"
#include "protocol/wire.h"
#include "table.h"

namespace jj::server {
namespace {

using jj::test::RunningServer;
using Socket = jj::test::RawClient;

using jj::test::LoginRequest;

// The little a client must keep to play: its seat, hand, the play to beat, the stamp and the
// game number. Its own plays leave the hand when the server reports them.
class Player {
 public:
  // Stores the credentials and opens nothing: socket_ stays null until Login or an accepted
  // Reconnect, so one of them must come before Step or Act.
  Player(std::uint16_t port, std::string account, std::string password)
      : port_(port), account_(std::move(account)), password_(std::move(password)) {}

  // Sends the login without reading an answer; whatever the server replies is picked up by the
  // Step calls that follow.
  void Login() {
    socket_ = std::make_unique<Socket>(port_);
    ASSERT_TRUE(socket_->connected());
    ASSERT_TRUE(socket_->Send(LoginRequest(account_, password_)));
  }

  // Sends a reconnect request on a fresh socket; returns byte 15 of the reply.
  // Packets queued while away go first, as the client's send ring writes them.
  std::optional<std::uint8_t> Reconnect(std::uint16_t stamp, std::uint32_t game, const std::string& password,
                                        const std::vector<Packet>& queued = {}) {
    // The attempt runs on its own socket, so socket_, hand and stamp survive a refusal and the
    // caller can try again. It also lets a test reconnect while the old connection is still up.
    auto fresh = std::make_unique<Socket>(port_);
    if (!fresh->connected()) return std::nullopt;
    for (const auto& p : queued) fresh->Send(p);
    Packet request = LoginRequest(account_, password, cmd::kReconnect);
    // Byte order differs by field: the stamp goes out big-endian and the game number
    // little-endian, as Step and the deal case read them.
    request.PutU16Be(golden::kStamp, stamp);
    request.PutU32Le(golden::kGameNumber, game);
    fresh->Send(request);
    // The reply must be the first packet on the new connection. It is consumed here, so Step does
    // not see it; packets that follow it are left for Step.
    const auto reply = fresh->Receive();
    if (!reply || reply->command() != cmd::kReconnectReply) return std::nullopt;
    const std::uint8_t code = reply->Get(golden::kResult);
    if (code == golden::reconnect::kAccepted) {
      // Replacing socket_ destroys the previous one, which closes the old connection if Drop has
      // not already done so.
      socket_ = std::move(fresh);
    } else {
      EXPECT_TRUE(fresh->ClosedByServer()) << "a refused reconnect is closed";
    }
    return code;
  }

  // Closes the connection but keeps hand, stamp and game, which a later Reconnect needs. Step and
  // Act must not be called until one is accepted.
  void Drop() { socket_.reset(); }

  // Reads and answers one packet; false when the connection ends.
  bool Step() {
    const auto p = socket_->Receive();
    if (!p) return false;
    // stamp follows the last ordinary packet read, which is the point a reconnect asks to resume
    // from. A reconnect reply must not move it.
    if (p->command() != cmd::kReconnectReply) stamp = p->GetU16Be(golden::kStamp);
    Handle(*p);
    return true;
  }

  int seat = -1;
  // Grows with each deal packet and shrinks when a turn notice reports an own play, not when the
  // play is sent.
  std::vector<Card> hand;
  std::uint16_t stamp = 0;
  std::uint32_t game = 0;
  int ownPlays = 0;
  int ownActs = 0;  // plays and passes
  bool myTurnPending = false;  // the last notice names this seat and it has not acted
  // Round-end packets since the last deal, one for each seat; the fourth one tells the tests that
  // the game is over.
  std::vector<Packet> records;
  int prompts = 0;
  std::array<int, 4> played{};  // cards each seat was seen to play
  // Counts turn notices whose reporter was not the seat announced before. A new deal does not
  // reset it.
  int brokenChains = 0;

 private:
  void Handle(const Packet& p) {
    switch (p.command()) {
      case cmd::kPlayerInfo:
        // The first player info fixes the seat; later ones leave it alone.
        if (seat < 0) seat = SeatOfMask(p.Get(golden::kSeat));
        break;
      case cmd::kDeal:
        // Deal packets with the same game number add to the hand, while a new number starts an
        // empty one.
        if (game != p.GetU32Le(golden::kGameNumber)) hand.clear();
        game = p.GetU32Le(golden::kGameNumber);
        for (std::size_t i = 0; i < p.Get(golden::deal::kCount); ++i) {
          const std::uint32_t code = p.GetU32Le(golden::deal::kCards + 4 * i);
          // The code packs three fields: 0x05000C03 gives 12 from the second-lowest byte, 3 from
          // the low four bits and 5, the id, from the top byte.
          hand.push_back(Card{static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code & 15),
                              static_cast<std::uint8_t>(code >> 24)});
        }
        records.clear();
        firstLead_ = true;
        table_ = Play{};
        played = {};
        // With no seat announced yet, the first notice of a game is neither checked against the
        // chain nor counted as an own act.
        expectedReporter_ = -1;
        break;
      case cmd::kDeclarePrompt:
        // Prompts for other seats are ignored. Her own is answered at once, even while holdActions
        // is set.
        if (SeatOfMask(p.Get(golden::kSeat)) == seat) {
          ++prompts;
          Packet answer(cmd::kDeclare);
          answer.Put(golden::kSeat, SeatMask(seat));
          answer.PutU16Be(golden::kValue, 1);
          socket_->Send(answer);
        }
        break;
      case cmd::kTurn:
        OnTurn(p);
        break;
      case cmd::kRoundEnd:
        records.push_back(p);
        break;
      default:
        break;
    }
  }

  // Takes in one notice: who acted, with which cards, and who is next. Hand and table_ must be
  // brought up to date before Act at the end, because Action chooses from them.
  void OnTurn(const Packet& p) {
    const int reported = SeatOfMask(p.Get(golden::kSeat));
    const int next = SeatOfMask(p.Get(golden::turn::kNext));
    const std::uint8_t state = p.Get(golden::turn::kState);
    const std::size_t n = p.Get(golden::turn::kCount);
    // Each report comes from the seat the notice before it named: a missing notice shows here.
    if (expectedReporter_ >= 0 && reported != expectedReporter_) ++brokenChains;
    // The opening notice names the opener without an action of its own.
    if (reported == seat && expectedReporter_ >= 0) ++ownActs;
    expectedReporter_ = next;
    played[static_cast<std::size_t>(reported)] += static_cast<int>(n);
    if (n > 0) {
      firstLead_ = false;
      // Inside this block the name means the local play and hides the per-seat counters, which
      // were updated just above.
      Play played;
      for (std::size_t i = 0; i < n; ++i) {
        // The notice holds the two face bytes in the reverse order of Card's fields. The id is
        // left at 0, so these cards can be matched by face but not by id.
        played.cards.push_back(Card{p.Get(golden::turn::kCards + 4 * i + 1), p.Get(golden::turn::kCards + 4 * i), 0});
      }
      played.type = p.Get(golden::turn::kType);
      played.value = played.cards.front().value;
      if (reported == seat) {
        ++ownPlays;
        for (const auto& c : played.cards) {
          std::erase_if(hand, [&](const Card& h) { return h.SameFace(c); });
        }
      }
      // A pass has no cards and skips this block, so the earlier play stays the one to beat.
      table_ = played;
    }
    // The next seat leads freely after these states, so nothing is left to beat. This has to
    // follow the assignment above, or the winning play would stay on the table.
    if (state == round_state::kWonLead || state == round_state::kHandedLead || state == round_state::kOver) {
      table_ = Play{};
    }
    // Recomputed on each notice; once the state reaches kOver, the seat named as next is not asked
    // to act.
    myTurnPending = next == seat && state < round_state::kOver;
    if (myTurnPending && !holdActions) Act();
  }

 public:
  // While set, a turn stays pending until a test calls Act itself. PlayUntilOwnTurnAfter leaves it
  // set, so a test clears it before playing on.
  bool holdActions = false;

  void Act() {
    myTurnPending = false;
    socket_->Send(Action());
  }

  // The play (or pass) the player makes now.
  Packet Action() const {
    // Builds the packet without sending it or changing the player, so a test can also hand it to
    // Reconnect as a queued packet.
    Packet action(cmd::kPlay);
    action.Put(golden::kSeat, SeatMask(seat));
    const auto plays = LegalPlays(hand, table_, firstLead_);
    if (plays.empty()) {
      action.Put(golden::play::kAction, golden::play::kPass);
    } else {
      // The first legal play is taken whenever there is one; a pass is sent just when the list is
      // empty.
      const Play& play = plays.front();
      action.Put(golden::play::kAction, golden::play::kPlay);
      action.Put(golden::play::kCount, static_cast<std::uint8_t>(play.cards.size()));
      action.Put(golden::play::kType, static_cast<std::uint8_t>(play.type));
      // Cards are named by the ids from the deal, not by their faces.
      for (std::size_t i = 0; i < play.cards.size(); ++i) action.Put(golden::play::kIds + i, play.cards[i].id);
    }
    return action;
  }

 private:
  std::uint16_t port_;
  std::string account_;
  std::string password_;
  std::unique_ptr<Socket> socket_;
  Play table_;
  bool firstLead_ = true;
  int expectedReporter_ = -1;
};

// Plays until the player has made that many plays and it is its turn again, which it holds.
void PlayUntilOwnTurnAfter(Player& p, int plays) {
  // Turns that come too early are acted on by hand. With plays = 2, she acts until two of her
  // plays have been reported, then the next turn is left pending. Passes do not count.
  p.holdActions = true;
  for (;;) {
    ASSERT_TRUE(p.Step());
    ASSERT_LT(p.records.size(), 4u) << "the game ended first";
    if (!p.myTurnPending) continue;
    if (p.ownPlays >= plays) break;
    p.Act();
  }
}

// Three bots and alice fill the four seats. The bots act without delay and the seed is fixed.
ServerOptions WithBots() {
  ServerOptions o;
  o.accounts = {{"alice", "secret"}};
  o.game.bots = 3;
  o.game.botDelayMs = 0;
  o.seed = 31337;
  return o;
}

// Checks the server's final records against what alice saw on the way, so a lost, doubled or
// misread notice shows up even if the game ended normally.
void ExpectConsistentRecords(const Player& alice) {
  ASSERT_EQ(alice.records.size(), 4u);
  EXPECT_EQ(alice.brokenChains, 0) << "every turn notice arrived, in order";
  std::uint64_t gains = 0;
  std::uint64_t losses = 0;
  for (const auto& r : alice.records) {
    const int seat = SeatOfMask(r.Get(golden::kSeat));
    // Hands start at 10 cards: a seat seen to play 7 must be recorded with 3 left.
    EXPECT_EQ(r.Get(golden::round_end::kCardsLeft), 10 - alice.played[static_cast<std::size_t>(seat)])
        << "every play of seat " << seat << " was seen";
    // Sign 1 adds to the gains and sign 2 to the losses. The sums must match: one seat gaining 6
    // balances three losing 1, 2 and 3.
    if (r.Get(golden::round_end::kSign) == 1) gains += r.GetU64Le(golden::round_end::kTotal);
    if (r.Get(golden::round_end::kSign) == 2) losses += r.GetU64Le(golden::round_end::kTotal);
    if (SeatOfMask(r.Get(golden::kSeat)) != alice.seat) continue;
    // The server's record of alice's remaining cards is the hand alice kept.
    std::vector<std::uint32_t> left;
    for (std::size_t i = 0; i < r.Get(golden::round_end::kCardsLeft); ++i) {
      left.push_back(r.GetU32Le(golden::round_end::kCards + 4 * i));
    }
    std::vector<std::uint32_t> kept;
    for (const auto& c : alice.hand) kept.push_back(c.Code());
    // The two lists may hold the same cards in different orders, so both are sorted before
    // comparing.
    std::sort(left.begin(), left.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(left, kept);
  }
  EXPECT_EQ(gains, losses);
}

TEST(ServerNetworkGame, AClientPlaysAWholeGameWithThreeBots) {
  RunningServer server(WithBots());
  Player alice(server.port(), "alice", "secret");
  alice.Login();
  while (alice.records.size() < 4) ASSERT_TRUE(alice.Step());
  EXPECT_EQ(alice.game, 1u);
  EXPECT_GT(alice.ownPlays, 0);
  ExpectConsistentRecords(alice);
  // The log is written independently of the packets alice reads, so the line is waited for.
  EXPECT_TRUE(server.WaitForLineStarting("server: game 1 over:"));
  for (const auto& line : server.Lines()) {
    EXPECT_EQ(line.find("refused"), std::string::npos) << line;
    EXPECT_EQ(line.find("timed out"), std::string::npos) << line;
  }
}

TEST(ServerNetworkGame, AClientReconnectsInTheMiddleAndFinishes) {
  RunningServer server(WithBots());
  Player alice(server.port(), "alice", "secret");
  alice.Login();
  // Her turn after two plays: she drops without acting.
  PlayUntilOwnTurnAfter(alice, 2);
  const std::uint16_t stamp = alice.stamp;
  const std::uint32_t game = alice.game;
  alice.Drop();
  // The server must have noticed the drop first, or the attempts below would race with the closing
  // of the old connection.
  ASSERT_TRUE(server.WaitForLineStarting("server: alice lost the connection"));

  struct Attempt {
    const char* name;
    std::uint16_t stamp;
    std::uint32_t game;
    std::string password;
    std::uint8_t expected;
  };
  // Each attempt differs from the valid request in one field, so the expected code can come from
  // that field alone.
  const std::vector<Attempt> refused = {
      {"wrong password", stamp, game, "nope", golden::reconnect::kBadCredentials},
      {"another game", stamp, game + 1, "secret", golden::reconnect::kNoSuchGame},
      {"a stamp never sent", 60000, game, "secret", golden::reconnect::kUnknownStamp},
  };
  for (const auto& a : refused) {
    SCOPED_TRACE(a.name);
    EXPECT_EQ(alice.Reconnect(a.stamp, a.game, a.password), std::optional<std::uint8_t>(a.expected));
  }
  ASSERT_EQ(alice.Reconnect(stamp, game, "secret"), std::optional<std::uint8_t>(golden::reconnect::kAccepted));
  EXPECT_TRUE(server.WaitForLineStarting("server: reconnect alice accepted"));
  // Still her turn: she acts now and plays on to the end.
  alice.holdActions = false;
  // The notice of this turn was read before the drop and is covered by the stamp, so no Step would
  // trigger the action; it is made directly.
  alice.Act();
  while (alice.records.size() < 4) ASSERT_TRUE(alice.Step());
  EXPECT_EQ(alice.game, game);
  ExpectConsistentRecords(alice);
  for (const auto& line : server.Lines()) {
    EXPECT_EQ(line.find("alice play refused"), std::string::npos) << line;
    EXPECT_EQ(line.find("alice timed out"), std::string::npos) << line;
  }
}

TEST(ServerNetworkGame, APlayQueuedWhileAwayCountsOnceTheReconnectIsAccepted) {
  RunningServer server(WithBots());
  Player alice(server.port(), "alice", "secret");
  alice.Login();
  PlayUntilOwnTurnAfter(alice, 1);
  // Acts are counted rather than plays, because the queued action may be a pass.
  const int actsBefore = alice.ownActs;
  alice.Drop();
  ASSERT_TRUE(server.WaitForLineStarting("server: alice lost the connection"));
  // Her clock ran out while she was away and the client queued its play.
  alice.myTurnPending = false;
  // The action is built from the hand and table as they stood at the drop, and goes out ahead of
  // the reconnect request on the same new socket.
  ASSERT_EQ(alice.Reconnect(alice.stamp, alice.game, "secret", {alice.Action()}),
            std::optional<std::uint8_t>(golden::reconnect::kAccepted));
  EXPECT_TRUE(server.WaitForLineStarting("server: alice sent 1 packets before reconnecting"));
  alice.holdActions = false;
  while (alice.ownActs == actsBefore) ASSERT_TRUE(alice.Step()) << "the queued play is reported";
  while (alice.records.size() < 4) ASSERT_TRUE(alice.Step());
  ExpectConsistentRecords(alice);
  for (const auto& line : server.Lines()) {
    EXPECT_EQ(line.find("alice play refused"), std::string::npos) << line;
    EXPECT_EQ(line.find("alice timed out"), std::string::npos) << line;
  }
}

TEST(ServerNetworkGame, WhatWentOutAfterTheStampIsSentAgain) {
  RunningServer server(WithBots());
  Player alice(server.port(), "alice", "secret");
  alice.Login();
  for (;;) {
    ASSERT_TRUE(alice.Step());
    ASSERT_LT(alice.records.size(), 4u);
    // Stops as soon as her own play is reported, so what the bots do next is still unread.
    if (alice.ownPlays >= 1) break;
  }
  // Alice stops reading but her connection stays up, so the server keeps sending on it what
  // the bots play until her turn comes.
  const std::uint16_t stamp = alice.stamp;
  const std::uint32_t game = alice.game;
  // Searches the log backwards for alice's latest play and requires a bot line after it. If her
  // play is still the newest line, nothing has gone out past the stamp and the wait goes on.
  ASSERT_TRUE(server.WaitFor([](const std::vector<std::string>& lines) {
    const auto mine = std::find_if(lines.rbegin(), lines.rend(),
                                   [](const std::string& l) { return l.starts_with("server: alice plays"); });
    return mine != lines.rend() && mine != lines.rbegin() &&
           std::any_of(lines.rbegin(), mine, [](const std::string& l) { return l.starts_with("server: bot-"); });
  }));
  ASSERT_EQ(alice.Reconnect(stamp, game, "secret"), std::optional<std::uint8_t>(golden::reconnect::kAccepted));
  ASSERT_TRUE(server.WaitForLineStarting("server: reconnect alice accepted"));
  std::size_t resent = 0;
  for (const auto& line : server.Lines()) {
    // The prefix is 34 characters long, so the number starts right after the bracket; stoul stops
    // at the first character that is not a digit.
    if (line.starts_with("server: reconnect alice accepted (")) resent = std::stoul(line.substr(34));
  }
  EXPECT_GT(resent, 0u);
  // None count as missed because the old connection was still up when they were sent, yet the
  // count above shows that they were sent again.
  EXPECT_TRUE(server.WaitForLineStarting("server: alice is back in game 1 (0 packets missed)"));
  while (alice.records.size() < 4) ASSERT_TRUE(alice.Step());
  ExpectConsistentRecords(alice);
  for (const auto& line : server.Lines()) EXPECT_EQ(line.find("alice play refused"), std::string::npos) << line;
}

TEST(ServerNetworkGame, ASilentPlayerInAGameIsNotClosedForSilence) {
  // The client stops its keep-alives at the deal, so silence during a game is normal.
  ServerOptions options = WithBots();
  // The idle limit is shorter than the turn clock, so a connection closed for silence would go
  // before her turn could time out.
  options.idleTimeoutSeconds = 1;
  options.game.bidSeconds = 1;
  options.game.turnSeconds = 2;
  RunningServer server(options);
  // A bare socket is used instead of Player, since Player would answer the prompts and turns.
  Socket alice(server.port());
  ASSERT_TRUE(alice.Send(LoginRequest("alice", "secret")));
  ASSERT_TRUE(server.WaitForLineStarting("server: game 1 dealt"));
  // The wait is stretched because the bidding and turn clocks have to run down in real time first.
  ASSERT_TRUE(server.WaitForLineStarting("server: alice timed out", 4 * jj::test::kServerWaitMs))
      << "her clock ran out, not her connection";
  for (const auto& line : server.Lines()) {
    EXPECT_EQ(line.find("silent"), std::string::npos) << line;
    EXPECT_EQ(line.find("closed"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace jj::server
