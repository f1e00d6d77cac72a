/*
 * Drives the room directly, with no socket, by feeding it packets and moving a hand-held clock,
 * then checks the packets, log lines and deadlines that come out. Tests seat humans and bots, send
 * client packets through the fixture, and let RunUntil carry the clock forward until a condition
 * holds. What the room sends is kept per seat in f.out, so a test notes the size of a seat's list
 * before an action and looks at what was added after it. The fixed seed decides the deal, and
 * several tests depend on who opens with it. Besides play and its refusals, the cases cover lost
 * connections, watchers, chat, readiness, bots filling seats and coins.
 */
#include "room.h"
#include "../golden_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "packets.h"
#include "room_fixture.h"
#include "platform/codepage.h"
#include "protocol/wire.h"
#include "table.h"

namespace jj::server {
namespace {

using namespace std::string_literals;

// Base settings of the tests. The fixed seed makes the deals repeat, so tests may rely on alice at
// seat 0 opening game 1. With no bot delay a bot's deadline equals the current time, and with no
// table charge the coin amounts need no allowance for it. Changing the seed breaks the tests that
// expect alice to open.
RoomSettings Fast() {
  RoomSettings s;
  s.seed = 4242;
  s.botDelayMs = 0;
  s.tableCharge = 0;
  return s;
}

// A room whose clock the test moves.
struct Fixture : RoomClock {
  explicit Fixture(RoomSettings settings = Fast()) : RoomClock(settings) {}

  // Answers every prompt of the seat with a pass and plays the lowest legal play, as a simple
  // client would, until the game is over.
  void PlayHuman(int seat) {
    // The game is fetched anew on each pass, because both RunUntil and the seat's own packets can
    // end it or let another one begin.
    while (room.gameRunning()) {
      const Game& g = *room.game();
      if (g.actor() != seat) {
        const auto before = room.gamesPlayed();
        const auto number = g.number();
        // Waits for whichever comes first: the game stops, another game replaces it, the seat is
        // to act, or a game is counted as played. Testing gameRunning first keeps the condition
        // from reading game() when none is running.
        ASSERT_TRUE(RunUntil([&] {
          return !room.gameRunning() || room.game()->number() != number || room.game()->actor() == seat ||
                 room.gamesPlayed() != before;
        }));
        // A finished game ends the helper even if the next has already been dealt, so a call plays
        // at most the rest of one game and never goes on into the following one.
        if (!room.gameRunning() || room.gamesPlayed() != before) return;
        continue;
      }
      if (g.phase() == Phase::kDeclaring) {
        Send(seat, Declare(seat, decl::kPass));
      } else {
        // The plays are computed from the same three things that bind a client: its hand, the play
        // on the table, and whether this is the first lead. No legal play means the seat passes.
        const auto plays = LegalPlays(g.hand(seat), g.tablePlay(), g.firstLead());
        if (plays.empty()) {
          Send(seat, PassPacket(seat));
        } else {
          Send(seat, PlayPacket(seat, plays.front().cards));
        }
      }
    }
  }

  // The value is a big-endian bit mask, not an index. A test can therefore join two bits into one
  // value to form a declaration that must be refused.
  static Packet Declare(int seat, std::uint16_t bit) {
    Packet p(cmd::kDeclare);
    p.Put(golden::kSeat, SeatMask(seat));
    p.PutU16Be(golden::kValue, bit);
    return p;
  }
  // In a play packet the action byte is 1 for a pass and 2 for cards, as the next builder shows. A
  // pass carries no count and no cards.
  static Packet PassPacket(int seat) {
    Packet p(cmd::kPlay);
    p.Put(golden::kSeat, SeatMask(seat));
    p.Put(golden::kResult, 1);
    return p;
  }
  // A well-formed play has the card count at byte 17, the class of the play at byte 18 and one id
  // per byte from byte 20. Three cards thus fill bytes 20 to 22.
  static Packet PlayPacket(int seat, const std::vector<Card>& cards) {
    Packet p(cmd::kPlay);
    p.Put(golden::kSeat, SeatMask(seat));
    p.Put(golden::kResult, 2);
    p.Put(17, static_cast<std::uint8_t>(cards.size()));
    p.Put(18, static_cast<std::uint8_t>(ClassifyPlay(cards)));
    for (std::size_t i = 0; i < cards.size(); ++i) p.Put(20 + i, cards[i].id);
    return p;
  }
  // Builds the table-status packet a client sends about its own seat. The tests send action 1 for
  // ready and action 0 for leaving.
  static Packet SeatAction(int seat, std::uint8_t action) {
    Packet p(cmd::kTableStatus);
    p.Put(golden::kSeat, SeatMask(seat));
    p.Put(golden::kResult, action);
    return p;
  }

};

TEST(ServerRoom, BotsPlayAWholeGameThatEveryPacketDescribes) {
  Fixture f;
  f.room.AddBots(4, f.now);
  ASSERT_TRUE(f.RunUntil([&] { return f.room.gamesPlayed() == 1; }));
  const Game& g = *f.room.lastGame();

  // Gathers the ids from all four deals. Ten cards for each of four seats give 40 distinct ids
  // only if no card was dealt twice, which is checked after the loop.
  std::set<int> ids;
  for (int seat = 0; seat < 4; ++seat) {
    SCOPED_TRACE(seat);
    // The bots are ready at once, so the second game has begun: look at the first one only.
    const auto& all = f.out.sent[static_cast<std::size_t>(seat)];
    // The first search finds the deal of game 1 and the second, starting one past it, the deal of
    // game 2. If there is no second deal the slice runs to the end of the list. Whatever was sent
    // between the end of game 1 and the second deal stays in the slice.
    auto end = std::find_if(all.begin(), all.end(), [](const Packet& p) { return p.command() == cmd::kDeal; });
    end = std::find_if(end + 1, all.end(), [](const Packet& p) { return p.command() == cmd::kDeal; });
    const std::vector<Packet> packets(all.begin(), end);
    const auto deals = OfCommand(packets, cmd::kDeal);
    ASSERT_EQ(deals.size(), 1u);
    EXPECT_EQ(deals[0].Get(golden::deal::kCount), 10);
    EXPECT_EQ(deals[0].GetU32Le(golden::kGameNumber), 1u);
    std::vector<std::uint32_t> dealt;
    for (std::size_t k = 0; k < 10; ++k) {
      // Card k is a little-endian 32-bit code at byte 16 + 4k, so card 3 starts at byte 28. The
      // top byte of the code is the card's id, which is the last of its four bytes in the packet.
      const std::uint32_t code = deals[0].GetU32Le(16 + 4 * k);
      dealt.push_back(code);
      ids.insert(static_cast<int>(code >> 24));
    }
    std::vector<std::uint32_t> expected;
    for (const auto& c : g.dealt(seat)) expected.push_back(c.Code());
    // Both sides are sorted because the order of the cards within the deal packet is not part of
    // what is checked.
    std::sort(dealt.begin(), dealt.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dealt, expected);

    // The advertisement closes before the deal and the start status follows it.
    const auto deal = std::find_if(packets.begin(), packets.end(), [](const Packet& p) { return p.command() == 1; });
    // Makes sure a packet stands before the deal, so that the step back to deal - 1 is valid.
    ASSERT_NE(deal, packets.begin());
    EXPECT_EQ((deal - 1)->command(), cmd::kTableStatus);
    EXPECT_EQ((deal - 1)->Get(golden::status::kKind), golden::status::kCloseAd);
    EXPECT_EQ((deal + 1)->command(), cmd::kTableStatus);
    EXPECT_EQ((deal + 1)->Get(golden::status::kKind), golden::status::kStart);

    // The first turn packet announces the opener before anything is played: both seat fields name
    // the opener and the card count is zero. The last one in the slice carries the state for a
    // finished round.
    const auto turns = OfCommand(packets, cmd::kTurn);
    ASSERT_FALSE(turns.empty());
    EXPECT_EQ(turns[0].Get(golden::kSeat), SeatMask(g.opener()));
    EXPECT_EQ(turns[0].Get(golden::turn::kNext), SeatMask(g.opener()));
    EXPECT_EQ(turns[0].Get(golden::turn::kState), round_state::kHandedLead);
    EXPECT_EQ(turns[0].Get(golden::turn::kCount), 0);
    EXPECT_EQ(turns.back().Get(golden::turn::kState), round_state::kOver);

    const auto records = OfCommand(packets, cmd::kRoundEnd);
    ASSERT_EQ(records.size(), 4u);
    for (int r = 0; r < 4; ++r) EXPECT_EQ(records[static_cast<std::size_t>(r)].Get(golden::kSeat), SeatMask(r));
    // The holders summary comes before the records.
    const auto declarations = OfCommand(packets, cmd::kDeclare);
    ASSERT_FALSE(declarations.empty());
    EXPECT_EQ(declarations.back().GetU16Be(golden::declaration::kCode), decl::kSummary);
  }
  EXPECT_EQ(ids.size(), 40u);
  EXPECT_TRUE(f.out.Logged("server: game 1 dealt"));
}

// Pins the byte layout of the player description by comparing raw bytes at fixed offsets, then
// checks who receives which description when a second player sits down.
TEST(ServerRoom, PlayerInfoFields) {
  RoomSettings settings = Fast();
  settings.score.wealth = 3;
  Fixture f(settings);
  ASSERT_EQ(f.room.Join("alice", f.now), 0);
  const auto& packets = f.out.sent[0];
  ASSERT_GE(packets.size(), 2u);
  const Packet& info = packets[0];
  ASSERT_EQ(info.command(), cmd::kPlayerInfo);
  const Profile profile = HumanProfile("alice");
  struct Field {
    const char* name;
    std::size_t offset;
    std::size_t width;
    std::string bytes;
  };
  // Writes a number as n bytes, lowest first. For example le(10000, 8) is 0x10, 0x27 and six zero
  // bytes, since 10000 is 0x2710.
  auto le = [](std::uint64_t v, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
    return s;
  };
  // A width includes the terminating zero where the test wants it checked: "alice" is compared
  // over six bytes, and the three-character level name over seven, two bytes per character plus
  // the zero. The portrait is padded with zeros to its three bytes. The s suffix keeps the
  // embedded zeros, which a plain literal would cut off.
  const std::vector<Field> fields = {
      {"own seat", 6, 1, "\x01"},
      {"nickname", 16, 6, "alice\0"s},
      {"portrait", 48, 3, profile.portrait + std::string(3 - profile.portrait.size(), '\0')},
      {"sex", 64, 1, std::string(1, static_cast<char>(profile.sex))},
      {"location", 72, 4, codepage::FromUtf8(profile.location)},
      {"points", 80, 8, le(0, 8)},
      {"credit", 88, 8, le(100, 8)},
      {"coins", 96, 8, le(10000, 8)},
      {"level", 112, 7, codepage::FromUtf8("第一级") + "\0"s},
      {"logins", 152, 4, le(1, 4)},
      {"account", 168, 6, "alice\0"s},
      {"tag", 184, 6, codepage::FromUtf8(profile.tag)},
      {"ready", 208, 1, "\x01"},
      {"voice set", 210, 3, "27\0"s},
      {"voice number", 218, 2, profile.voiceNo},
      {"seat", 226, 1, "\x01"},
      {"wealth", 234, 4, le(3, 4)},
      {"no plug-in", 255, 1, "\x01"},
  };
  for (const auto& field : fields) {
    const auto b = info.bytes().subspan(field.offset, field.width);
    EXPECT_EQ(std::string(b.begin(), b.end()), field.bytes) << field.name;
  }
  EXPECT_TRUE(profile.portrait == "m" + profile.portrait.substr(1) || profile.portrait[0] == 'w');
  // The portrait's first letter and the sex must agree: 'w' exactly when the sex is 0, and by the
  // check before it 'm' otherwise.
  EXPECT_EQ(profile.portrait[0] == 'w', profile.sex == 0);

  // The start status with the wealth multiplier follows; a second player is described to both.
  EXPECT_EQ(packets[1].command(), cmd::kTableStatus);
  EXPECT_EQ(packets[1].GetU32Le(golden::status::kWealth), 3u);
  ASSERT_EQ(f.room.Join("bob", f.now), 1);
  // Two seats appear in each description: byte 226 is the seat described and byte 6 the seat of
  // whoever receives it. Alice's second packet describes bob, so it holds 2 at byte 226 but still
  // 1 at byte 6. Seat bytes are masks, so seat 1 is written as 2.
  const auto aliceSees = OfCommand(f.out.sent[0], cmd::kPlayerInfo);
  ASSERT_EQ(aliceSees.size(), 2u);
  EXPECT_EQ(aliceSees[1].Get(226), 2);
  EXPECT_EQ(aliceSees[1].Get(6), 1) << "byte 6 is always the receiver's own seat";
  const auto bobSees = OfCommand(f.out.sent[1], cmd::kPlayerInfo);
  ASSERT_EQ(bobSees.size(), 2u);
  EXPECT_EQ(bobSees[0].Get(226), 2) << "its own description first";
  EXPECT_EQ(bobSees[1].Get(226), 1);
  for (const auto& p : bobSees) EXPECT_EQ(p.Get(6), 2);
}

TEST(ServerRoom, AHumanWhoDoesNotActIsActedForAfterTheClockAndGrace) {
  Fixture f;
  ASSERT_EQ(f.room.Join("alice", f.now), 0);
  f.room.AddBots(3, f.now);
  ASSERT_TRUE(f.room.gameRunning());
  // The client lays its hand out before its first clock starts.
  const Millis laidOut = f.now + Room::kDealAnimation;
  int timeouts = 0;
  bool sawFirstLead = false;
  while (f.room.gameRunning()) {
    const Game& g = *f.room.game();
    if (g.actor() == 0) {
      const auto deadline = f.room.NextDeadline();
      ASSERT_TRUE(deadline.has_value());
      const int seconds = g.phase() == Phase::kDeclaring ? 8 : 20;
      // A declaration gets 8 seconds and a play 20, each with 2 seconds of grace, so the room acts
      // after 10000 or 22000 ms. The clock starts at the later of now and the end of the dealing
      // animation, which matters only for turns that begin while the hand is still being laid out.
      EXPECT_EQ(*deadline, std::max(f.now, laidOut) + Millis{seconds + 2} * 1000);
      const bool firstLead = g.phase() == Phase::kPlaying && g.firstLead();
      const auto before = f.out.sent[1].size();
      // One millisecond early must change nothing. The tick at the deadline itself must act, so
      // the limit is inclusive.
      f.room.Tick(*deadline - 1);
      EXPECT_EQ(f.out.sent[1].size(), before) << "nothing happens before the deadline";
      f.now = *deadline;
      f.room.Tick(f.now);
      ++timeouts;
      // On the first lead the room plays for the absent player, and the play it picks is the
      // single eight of hearts. It is read from seat 1's packets, as the other players see it.
      if (firstLead) {
        sawFirstLead = true;
        const auto turns = OfCommand(f.out.sent[1], cmd::kTurn, before);
        ASSERT_FALSE(turns.empty());
        EXPECT_EQ(turns[0].Get(golden::turn::kCount), 1);
        EXPECT_EQ(turns[0].Get(golden::turn::kCards), kHearts);
        EXPECT_EQ(turns[0].Get(golden::turn::kCards + 1), kEight);
      }
    } else {
      const auto next = f.room.NextDeadline();
      ASSERT_TRUE(next.has_value());
      EXPECT_EQ(*next, f.now) << "bots act at once with no delay";
      f.room.Tick(f.now);
    }
  }
  EXPECT_GT(timeouts, 0);
  EXPECT_TRUE(f.out.Logged("server: alice timed out"));
  // If another seat opened, alice would never time out on the first lead and the branch above
  // would go untested. Should the dealing or the seed change, this line tells why the next one
  // fails.
  EXPECT_EQ(f.room.lastGame()->opener(), 0) << "with this seed alice opens";
  EXPECT_TRUE(sawFirstLead);
  EXPECT_EQ(OfCommand(f.out.sent[0], cmd::kRoundEnd).size(), 4u);
}

// Builds a play from raw ids without checking them, so malformed plays can be sent. A count of
// 0xFF stands for the real number of ids; another value, such as 0 or 11, is written as it is and
// may disagree with the ids. Unlike PlayPacket it does not set byte 18.
Packet PlayIds(int seat, std::vector<std::uint8_t> ids, std::uint8_t action = 2, std::uint8_t count = 0xFF) {
  Packet p(cmd::kPlay);
  p.Put(golden::kSeat, SeatMask(seat));
  p.Put(golden::kResult, action);
  p.Put(17, count == 0xFF ? static_cast<std::uint8_t>(ids.size()) : count);
  for (std::size_t i = 0; i < ids.size(); ++i) p.Put(20 + i, ids[i]);
  return p;
}

// The seat whose connection sends the packet is kept apart from the seat byte inside it, so a case
// can have seat 0 send a packet that names seat 1.
struct Refusal {
  const char* name;
  int from;
  Packet packet;
};

// Sends each packet and checks that nothing was said and nothing changed.
void ExpectRefused(Fixture& f, const std::vector<Refusal>& cases) {
  // The hand is copied here, so later comparisons are with the state before the first packet. Seat
  // 0 must be the one to act when this is called, even for cases sent by another seat, because
  // each case checks that it still is.
  const auto hand = f.room.game()->hand(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The total covers all receivers, so a refusal must also be silent: an error reply to the
    // sender would fail the test just as a broadcast would.
    const auto total = f.out.Total();
    f.Send(c.from, c.packet);
    EXPECT_EQ(f.out.Total(), total) << "nothing is sent";
    EXPECT_EQ(f.room.game()->actor(), 0);
    EXPECT_EQ(f.room.game()->hand(0), hand);
  }
}

TEST(ServerRoom, RefusesWhatAClientMayNotDo) {
  // With this seed alice holds the eight of hearts and opens game 1.
  Fixture f;
  ASSERT_EQ(f.room.Join("alice", f.now), 0);
  f.room.AddBots(3, f.now);
  // The condition also does alice's part: when she is to declare it first tries the bad packets
  // and then passes. The refusals come first because they need her to be still on turn. The phase
  // is read after the pass, so the wait can end in the same call.
  ASSERT_TRUE(f.RunUntil([&] {
    const Game& g = *f.room.game();
    if (g.actor() == 0 && g.phase() == Phase::kDeclaring) {
      ExpectRefused(f, {{"a play while declaring", 0, PlayIds(0, {g.hand(0).back().id})},
                        {"a bit not offered", 0, Fixture::Declare(0, 0x8000)},
                        {"two bits", 0, Fixture::Declare(0, decl::kPass | decl::kSeize)}});
      f.Send(0, Fixture::Declare(0, decl::kPass));
    }
    return g.phase() == Phase::kPlaying && g.actor() == 0;
  }));
  const Game& g = *f.room.game();
  ASSERT_TRUE(g.firstLead());
  const auto& hand = g.hand(0);
  // Ends as the highest id from 1 to 40 that alice does not hold. One exists, since she holds ten
  // cards of the forty.
  std::uint8_t stranger = 0;
  for (std::uint8_t id = 1; id <= 40; ++id) {
    if (std::none_of(hand.begin(), hand.end(), [&](const Card& c) { return c.id == id; })) stranger = id;
  }
  const auto eight = std::find_if(hand.begin(), hand.end(), IsHeartEight);
  ASSERT_NE(eight, hand.end());
  // The cases lean on the fixed deal: hand[0] must not be an eight, or "mixed values" and the lead
  // without the eight of hearts would no longer test what they say. The out-of-turn play names a
  // card seat 1 really holds, under its own seat byte. A count of eleven is more than a whole
  // hand.
  std::vector<Refusal> cases = {
      {"a card not held", 0, PlayIds(0, {stranger})},
      {"the eight of hearts named twice", 0, PlayIds(0, {eight->id, eight->id})},
      {"count zero", 0, PlayIds(0, {eight->id}, 2, 0)},
      {"count eleven", 0, PlayIds(0, {eight->id}, 2, 11)},
      {"unknown action", 0, PlayIds(0, {eight->id}, 7)},
      {"another seat's byte", 0, PlayIds(1, {eight->id})},
      {"a seat byte of two seats", 0, PlayIds(0, {eight->id})},
      {"out of turn", 1, PlayIds(1, {g.hand(1).back().id})},
      {"a declaration while playing", 0, Fixture::Declare(0, decl::kPass)},
      {"five cards", 0, PlayIds(0, {hand[0].id, hand[1].id, hand[2].id, hand[3].id, hand[4].id})},
      {"mixed values", 0, PlayIds(0, {hand[0].id, eight->id})},
      {"first lead without the eight of hearts", 0, PlayIds(0, {hand[0].id})},
      {"a pass on the lead", 0, Fixture::PassPacket(0)},
      {"garbage command", 0, Packet(200)},
  };
  // Index 6 is the case of a seat byte naming two seats: 0x03 joins the masks of seats 0 and 1.
  // Inserting a case before it shifts the index and would alter the wrong packet.
  cases[6].packet.Put(golden::kSeat, 0x03);
  ExpectRefused(f, cases);

  // Later, following: a card that does not beat the table is refused too.
  f.Send(0, PlayIds(0, {eight->id}));
  // Waits until alice must follow a single that at least one of her cards does not beat. Nobody
  // sends packets for her meanwhile, so on her earlier turns her clock runs out and the room acts
  // for her.
  ASSERT_TRUE(f.RunUntil([&] {
    const Game& now = *f.room.game();
    return now.actor() == 0 && !now.leading() &&
           std::any_of(now.hand(0).begin(), now.hand(0).end(),
                       [&](const Card& c) { return now.tablePlay().type == 1 && c.value <= now.tablePlay().value; });
  }));
  const Game& later = *f.room.game();
  const auto low = std::find_if(later.hand(0).begin(), later.hand(0).end(),
                                [&](const Card& c) { return c.value <= later.tablePlay().value; });
  // The pair is refused whether or not the two cards match in value, since two cards do not answer
  // a single.
  ExpectRefused(f, {{"not higher than the table", 0, PlayIds(0, {low->id})},
                    {"a pair on a single", 0, PlayIds(0, {later.hand(0)[0].id, later.hand(0)[1].id})}});

  // A seat that holds nobody is not heard either.
  Fixture empty;
  // ExpectRefused cannot be used here because it reads the running game, and an empty room has
  // none.
  empty.Send(2, PlayIds(2, {1}));
  EXPECT_EQ(empty.out.Total(), 0u);
}

// The room with alice at seat 0 and bots, run until the play is under way and seat 0 is not to act.
void PlayUntilOthersAct(Fixture& f) {
  // Alice answers the declaring prompts with a pass but plays no cards. As she opens with this
  // seed, her first lead is made by the timeout, so the clock has moved on by the time this
  // returns.
  ASSERT_TRUE(f.RunUntil([&] {
    const Game& g = *f.room.game();
    if (g.actor() == 0 && g.phase() == Phase::kDeclaring) f.Send(0, Fixture::Declare(0, decl::kPass));
    return g.phase() == Phase::kPlaying && g.actor() != 0 && !g.firstLead();
  }));
}

// Alice and three bots; alice's connection goes while the bots play. The game's number.
std::uint32_t AliceLostInThePlay(Fixture& f) {
  // A plain EXPECT, because the ASSERT macros return without a value and so cannot be used in a
  // function that returns one.
  EXPECT_EQ(f.room.Join("alice", f.now), 0);
  f.room.AddBots(3, f.now);
  PlayUntilOthersAct(f);
  f.room.OnConnectionLost(0, f.now);
  return f.room.gameNumber();
}

std::vector<Packet> TurnsFrom(const std::vector<Packet>& packets, std::size_t from) {
  return OfCommand(packets, cmd::kTurn, from);
}

TEST(ServerRoom, ALostPlayerIsWaitedForAndGetsWhatItMissed) {
  Fixture f;
  const std::uint32_t number = AliceLostInThePlay(f);
  const Millis lostAt = f.now;
  EXPECT_TRUE(f.room.occupied(0));
  // Reconnecting needs both the right account and the number of the game that was lost; either one
  // wrong is enough for a refusal.
  EXPECT_TRUE(f.room.CanReconnect("alice", number));
  EXPECT_FALSE(f.room.CanReconnect("alice", number + 1));
  EXPECT_FALSE(f.room.CanReconnect("bob", number));
  // Both sizes are taken right after the loss, so what is added from here on is what alice missed
  // and what the bot at seat 1 saw in that time.
  const auto seenByAlice = f.out.sent[0].size();
  const auto seenByBot = f.out.sent[1].size();

  // The bots play on until it is alice's turn; then the table waits for her, not her clock.
  ASSERT_TRUE(f.RunUntil([&] { return f.room.game()->actor() == 0; }));
  EXPECT_EQ(*f.room.NextDeadline(), lostAt + Room::kReconnectWindow);
  EXPECT_EQ(f.out.sent[0].size(), seenByAlice) << "nothing goes to a lost connection";
  // Thirty seconds is longer than the 22 a present player would get, so if her turn clock were
  // still running it would have acted by now.
  f.now += 30000;
  f.room.Tick(f.now);
  EXPECT_EQ(f.room.game()->actor(), 0) << "nobody plays for a player who may come back";

  f.room.Reconnected(0, f.now);
  // The missed turns are sent again in full and in order. The packets can be equal to the last
  // byte because it is alice's own turn and her clock starts afresh; when another player's clock
  // is running, the last turn carries the time left instead.
  EXPECT_EQ(TurnsFrom(f.out.sent[0], seenByAlice), TurnsFrom(f.out.sent[1], seenByBot));
  EXPECT_EQ(*f.room.NextDeadline(), f.now + 22000) << "back on its turn with the whole clock";
  f.PlayHuman(0);
  EXPECT_FALSE(f.room.CanReconnect("alice", number)) << "the game is over";
}

TEST(ServerRoom, APlayerWhoDoesNotComeBackIsPlayedForAndCannotReturn) {
  Fixture f;
  const std::uint32_t number = AliceLostInThePlay(f);
  const Millis lostAt = f.now;
  ASSERT_TRUE(f.RunUntil([&] { return f.room.game()->actor() == 0; }));
  // The window is counted from the loss of the connection, not from the moment alice's turn came.
  f.now = lostAt + Room::kReconnectWindow;
  f.room.Tick(f.now);
  EXPECT_TRUE(f.out.Logged("server: alice did not come back; the seat plays on by itself"));
  EXPECT_FALSE(f.room.CanReconnect("alice", number));
  ASSERT_TRUE(f.RunUntil([&] { return f.room.gamesPlayed() == 1; }));
  EXPECT_FALSE(f.room.occupied(0)) << "the seat is free after the game";
}

TEST(ServerRoom, AReturningPlayerSeesTheClockThatIsRunning) {
  Fixture f;
  ASSERT_EQ(f.room.Join("alice", f.now), 0);
  ASSERT_EQ(f.room.Join("bob", f.now), 1);
  f.room.AddBots(2, f.now);
  // Both humans only pass or play low until it is bob's turn in the play with alice away.
  ASSERT_TRUE(f.RunUntil([&] {
    const Game& g = *f.room.game();
    if (g.phase() == Phase::kDeclaring && (g.actor() == 0 || g.actor() == 1)) f.Send(g.actor(), Fixture::Declare(g.actor(), decl::kPass));
    return g.phase() == Phase::kPlaying && g.actor() == 2;
  }));
  f.room.OnConnectionLost(0, f.now);
  ASSERT_TRUE(f.RunUntil([&] { return f.room.game()->actor() == 1; }));
  const Millis bobsClock = f.now;
  // Bob's 22 seconds are not over yet, so the tick leaves him on turn and only the time shown to
  // alice is affected.
  f.now += 7500;
  f.room.Tick(f.now);
  const auto before = f.out.sent[0].size();
  f.room.Reconnected(0, f.now);
  const auto turns = TurnsFrom(f.out.sent[0], before);
  ASSERT_FALSE(turns.empty());
  EXPECT_EQ(turns.back().Get(golden::turn::kNext), SeatMask(1));
  // Twenty seconds from bob's notice, 7.5 of them gone: 13 left, counted up as the client counts.
  EXPECT_EQ(turns.back().Get(255), 13) << "bob's clock started at " << bobsClock;
  // The turns before the last are history and keep the full twenty seconds; only the last one is
  // adjusted to the running clock.
  for (std::size_t k = 0; k + 1 < turns.size(); ++k) EXPECT_EQ(turns[k].Get(255), 20);
}

TEST(ServerRoom, WatchersSeeTheGameFromItsStartButNeverAHiddenCard) {
  Fixture f;
  ASSERT_EQ(f.room.Join("alice", f.now), 0);
  // Watch returns the seat the watcher sits behind. Watcher 7 is there before the deal and watcher
  // 8 comes in mid-play, yet both are held to the same checks below, so the late one must be given
  // everything sent before it came.
  EXPECT_EQ(f.room.Watch(7, f.now), 0) << "behind the first human";
  f.room.AddBots(3, f.now);
  // One joins in the middle of the play, while a bot is to act.
  PlayUntilOthersAct(f);
  ASSERT_TRUE(f.RunUntil([&] { return f.room.game()->actor() == 2; }));
  EXPECT_EQ(f.room.Watch(8, f.now), 0);
  auto chat = [](int seat, std::uint8_t target) {
    msg::ChatLine line;
    line.seat = SeatMask(seat);
    line.target = target;
    line.text = codepage::FromUtf8(target == 0 ? "大家好" : "悄悄话");
    return line.Encode();
  };
  f.Send(0, chat(0, SeatMask(1)));
  // Without this step the second line would come too soon after the first and be dropped, and the
  // watchers would have no public line to see.
  f.now += Room::kChatInterval;
  f.Send(0, chat(0, 0));
  f.PlayHuman(0);

  const auto& alice = f.out.sent[0];
  for (const std::uint64_t watcher : {7u, 8u}) {
    SCOPED_TRACE(watcher);
    const auto& seen = f.out.watched[watcher];
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().command(), cmd::kPlayerInfo);
    for (const auto& info : OfCommand(seen, cmd::kPlayerInfo)) EXPECT_EQ(info.Get(golden::kSeat), 1) << "alice's seat is its own";
    EXPECT_EQ(OfCommand(seen, cmd::kPlayerInfo).size(), 4u);
    const auto deals = OfCommand(seen, cmd::kDeal);
    ASSERT_EQ(deals.size(), 1u);
    EXPECT_EQ(deals[0].Get(golden::deal::kCount), 10);
    EXPECT_EQ(deals[0].GetU32Le(golden::kGameNumber), f.room.lastGame()->number());
    for (std::size_t k = 0; k < 10; ++k) EXPECT_EQ(deals[0].GetU32Le(16 + 4 * k), kHiddenCard);
    EXPECT_TRUE(OfCommand(seen, cmd::kDeclarePrompt).empty());
    // These three kinds must match alice's own packets exactly, in content and order. The deal and
    // the prompts are where a watcher's stream differs from hers.
    EXPECT_EQ(OfCommand(seen, cmd::kTurn), OfCommand(alice, cmd::kTurn));
    EXPECT_EQ(OfCommand(seen, cmd::kDeclare), OfCommand(alice, cmd::kDeclare));
    EXPECT_EQ(OfCommand(seen, cmd::kRoundEnd), OfCommand(alice, cmd::kRoundEnd));
    std::vector<msg::ChatLine> lines;
    for (const auto& p : OfCommand(seen, cmd::kChat)) {
      // Counts the lines from alice's seat alone, so anything said from another seat does not
      // disturb the count.
      if (msg::ChatLine::Decode(p).seat == SeatMask(0)) lines.push_back(msg::ChatLine::Decode(p));
    }
    ASSERT_EQ(lines.size(), 1u) << "alice's line to everybody, not her private one";
    EXPECT_EQ(lines[0].target, 0);
  }
  EXPECT_FALSE(OfCommand(alice, cmd::kDeclarePrompt).empty()) << "alice herself was prompted";

  // When alice goes, the watchers hear it although her seat is empty.
  f.Send(0, Fixture::SeatAction(0, wire::seat_action::kLeave));
  EXPECT_EQ(OfCommand(f.out.watched[7], cmd::kPlayerLeft).size(), 1u);
  f.room.Unwatch(7);
  f.room.Unwatch(8);
  EXPECT_FALSE(f.room.watching(7));
}

TEST(ServerRoom, AWatcherOfAnEmptyTableSitsBehindTheFirstPlayer) {
  Fixture f;
  // An empty table still gives seat 0, but there is nobody to describe yet, so nothing is sent
  // until a player sits down.
  EXPECT_EQ(f.room.Watch(5, f.now), 0);
  EXPECT_TRUE(f.out.watched[5].empty());
  ASSERT_EQ(f.room.Join("alice", f.now), 0);
  ASSERT_EQ(f.room.Join("bob", f.now), 1);
  const auto infos = OfCommand(f.out.watched[5], cmd::kPlayerInfo);
  ASSERT_FALSE(infos.empty());
  for (const auto& info : infos) EXPECT_EQ(info.Get(golden::kSeat), 1);
  EXPECT_EQ(infos.back().GetZeroTerminated(168, 16), "bob");
}

// With no game running there is nothing to come back to: the seat is freed at once, with no
// reconnect window, and the others are told. The log counts seats from one, so seat 0 appears as
// seat 1.
TEST(ServerRoom, AConnectionLostBetweenGamesFreesTheSeat) {
  Fixture f;
  ASSERT_EQ(f.room.Join("alice", f.now), 0);
  ASSERT_EQ(f.room.Join("bob", f.now), 1);
  f.room.OnConnectionLost(0, f.now);
  EXPECT_FALSE(f.room.occupied(0));
  const auto left = OfCommand(f.out.sent[1], cmd::kPlayerLeft);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].GetZeroTerminated(16, 16), "alice");
  EXPECT_TRUE(f.out.Logged("server: alice leaves seat 1"));
}

TEST(ServerRoom, ChatGoesWhereItIsAddressed) {
  Fixture f;
  ASSERT_EQ(f.room.Join("alice", f.now), 0);
  ASSERT_EQ(f.room.Join("bob", f.now), 1);
  ASSERT_EQ(f.room.Join("carol", f.now), 2);
  auto line = [](int seat, const std::string& text, std::uint8_t target) {
    Packet p(cmd::kChat);
    p.Put(golden::kSeat, SeatMask(seat));
    p.Put(11, target);
    p.PutBytes(16, 200, text);
    return p;
  };
  const std::string hello = codepage::FromUtf8("alice说道： 你好");
  struct Case {
    const char* name;
    Packet packet;
    // One flag per seat, including the sender's own. Seat 3 is empty throughout, so its flag stays
    // false.
    std::array<bool, 4> reaches;
  };
  // The payload length and the byte at 100 make this a plug-in message. It is relayed byte for
  // byte to the others but, unlike a spoken line, not back to its sender.
  Packet plugin(cmd::kChat);
  plugin.Put(golden::kSeat, 1);
  plugin.PutU32Be(golden::kPayloadLength, 272);
  plugin.Put(100, 0xAB);
  // Bytes 9, 13 and 15 are set by the client here and must arrive as zero, while the text itself
  // still goes through.
  Packet voiced = line(0, hello, 0);
  voiced.Put(9, 1);
  voiced.Put(13, 'a');
  voiced.Put(15, 3);
  // 0xC4 opens a two-byte character whose second byte is absent. The room drops the half character
  // and passes on "ab".
  Packet cutLead = line(0, "ab\xc4", 0);
  // The target is a seat mask, with 0 for the whole table: 2 is bob, 8 the empty seat 3, and 3
  // would be two seats. In 0x12 the low half is bob's mask, yet the line is dropped rather than
  // trimmed to fit. A line that cannot be delivered is not echoed to its sender either.
  const std::vector<Case> cases = {
      {"to the table", line(0, hello, 0), {true, true, true, false}},
      {"to bob only", line(0, hello, 2), {true, true, false, false}},
      {"to an empty seat", line(0, hello, 8), {false, false, false, false}},
      {"to two seats", line(0, hello, 3), {false, false, false, false}},
      {"to a seat byte with a high nibble", line(0, hello, 0x12), {false, false, false, false}},
      {"empty text", line(0, "", 0), {false, false, false, false}},
      {"a plug-in message", plugin, {false, true, true, false}},
      {"voice bytes from a client are dropped", voiced, {true, true, true, false}},
      {"a lead byte without its trail", cutLead, {true, true, true, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    f.now += Room::kChatInterval;
    std::array<std::size_t, 4> before{};
    for (std::size_t s = 0; s < 4; ++s) before[s] = f.out.sent[s].size();
    f.Send(0, c.packet);
    for (std::size_t s = 0; s < 4; ++s) {
      ASSERT_EQ(f.out.sent[s].size(), before[s] + (c.reaches[s] ? 1 : 0)) << s;
      if (!c.reaches[s]) continue;
      const Packet& got = f.out.sent[s].back();
      EXPECT_EQ(got.command(), cmd::kChat);
      if (wire::chat::IsPluginMessage(c.packet)) {
        EXPECT_EQ(got, c.packet) << "plug-in messages pass untouched";
        continue;
      }
      EXPECT_EQ(got.Get(6), 1) << "the sender's seat";
      EXPECT_EQ(got.Get(9), 0);
      EXPECT_EQ(got.Get(13), 0);
      EXPECT_EQ(got.Get(15), 0);
      EXPECT_EQ(got.GetU32Be(golden::kPayloadLength), 0u);
      const std::string text = got.GetZeroTerminated(16, 200);
      EXPECT_EQ(text, c.packet.GetZeroTerminated(16, 200) == "ab\xc4" ? "ab" : hello);
    }
  }
  // Lines closer than the interval are dropped.
  const auto before = f.out.sent[1].size();
  // The clock has not moved since the last case, whose line was accepted, so even the first of
  // these two comes too early.
  f.Send(0, line(0, hello, 0));
  f.Send(0, line(0, hello, 0));
  EXPECT_EQ(f.out.sent[1].size(), before);
}

TEST(ServerRoom, ReadyLeaveAndTheNextGame) {
  RoomSettings settings = Fast();
  settings.readySeconds = 15;
  Fixture f(settings);
  ASSERT_EQ(f.room.Join("alice", f.now), 0);
  f.room.AddBots(3, f.now);
  f.PlayHuman(0);
  ASSERT_EQ(f.room.gamesPlayed(), 1);
  ASSERT_FALSE(f.room.gameRunning()) << "alice is not ready yet";
  // Bots said they are ready; a ready from alice is relayed by name, and the next game starts.
  const auto readies = OfCommand(f.out.sent[0], cmd::kPlayerReady);
  EXPECT_GE(readies.size(), 3u);
  // The wait for alice is counted from the end of the game: 15 seconds make 15000 ms, with no
  // grace added as there is for a turn.
  EXPECT_EQ(*f.room.NextDeadline(), f.now + 15000);
  const auto before = f.out.sent[0].size();
  f.Send(0, Fixture::SeatAction(0, 1));
  const auto mine = OfCommand(f.out.sent[0], cmd::kPlayerReady, before);
  ASSERT_FALSE(mine.empty());
  EXPECT_EQ(mine[0].GetZeroTerminated(16, 16), "alice");
  EXPECT_EQ(mine[0].Get(15), 1);
  ASSERT_TRUE(f.room.gameRunning());
  EXPECT_EQ(f.room.gameNumber(), 2u);

  // Leaving during a game: the seat plays on by itself and is freed at the end.
  f.Send(0, Fixture::SeatAction(0, 0));
  // The connection is let go at once, while the seat stays occupied until the game has been played
  // out. The others hear that alice left exactly once.
  EXPECT_EQ(f.out.dismissed, std::vector<int>{0});
  EXPECT_TRUE(f.room.occupied(0));
  ASSERT_TRUE(f.RunUntil([&] { return f.room.gamesPlayed() == 2; }));
  EXPECT_FALSE(f.room.occupied(0));
  EXPECT_FALSE(f.room.gameRunning());
  const auto left = OfCommand(f.out.sent[1], cmd::kPlayerLeft);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].GetZeroTerminated(16, 16), "alice");
}

TEST(ServerRoom, AHumanWhoIsNotReadyIsMadeReady) {
  RoomSettings settings = Fast();
  settings.readySeconds = 15;
  Fixture f(settings);
  ASSERT_EQ(f.room.Join("alice", f.now), 0);
  f.room.AddBots(3, f.now);
  f.PlayHuman(0);
  const Millis ended = f.now;
  ASSERT_TRUE(f.RunUntil([&] { return f.room.gameRunning(); }));
  EXPECT_EQ(f.now, ended + 15000);
  EXPECT_TRUE(f.out.Logged("server: alice made ready after 15 s"));
}

TEST(ServerRoom, TheTableStopsDealingAfterItsGames) {
  RoomSettings settings = Fast();
  settings.games = 2;
  Fixture f(settings);
  ASSERT_EQ(f.room.Join("alice", f.now), 0);
  f.room.AddBots(3, f.now);
  f.PlayHuman(0);
  f.Send(0, Fixture::SeatAction(0, 1));
  ASSERT_TRUE(f.room.gameRunning());
  f.PlayHuman(0);
  ASSERT_EQ(f.room.gamesPlayed(), 2);
  EXPECT_TRUE(f.out.Logged("server: 2 games played, no more deals"));
  // Ready by hand and by the clock: neither deals a third game.
  f.Send(0, Fixture::SeatAction(0, 1));
  // Here RunUntil is expected to fail: even with the clock free to run, no third game may begin.
  EXPECT_FALSE(f.RunUntil([&] { return f.room.gameRunning(); }));
  EXPECT_EQ(f.room.gamesPlayed(), 2);
}

TEST(ServerRoom, BotWaitFillsTheTable) {
  RoomSettings settings = Fast();
  settings.botWaitSeconds = 30;
  Fixture f(settings);
  // Starting at a time other than zero shows that the wait counts from the join: 1000 + 30 * 1000
  // = 31000.
  f.now = 1000;
  ASSERT_EQ(f.room.Join("alice", f.now), 0);
  EXPECT_EQ(*f.room.NextDeadline(), 31000);
  ASSERT_TRUE(f.RunUntil([&] { return f.room.gameRunning(); }));
  EXPECT_EQ(f.now, 31000);
  for (int s = 1; s < 4; ++s) EXPECT_TRUE(f.room.isBot(s));
}

TEST(ServerRoom, CoinCheckRemovesPlayersBelowTheMinimum) {
  RoomSettings settings = Fast();
  // With the starting coins equal to the minimum, any loss takes a player below it, so the first
  // game that moves coins brings on the check.
  settings.startCoins = 100;
  settings.minCoins = 100;
  Fixture f(settings);
  ASSERT_EQ(f.room.Join("alice", f.now), 0);
  f.room.AddBots(3, f.now);
  // Play games until someone loses coins.
  while (f.out.dismissed.empty() && f.room.gamesPlayed() < 20) {
    if (!f.room.gameRunning()) f.Send(0, Fixture::SeatAction(0, 1));
    if (!f.room.occupied(0)) break;
    f.PlayHuman(0);
    // A removed bot shows up as a coin-check status in alice's packets, so the loop looks for that
    // as well as for a dismissal. The limit of 20 games keeps it from running on if no coins ever
    // move.
    if (std::any_of(f.out.sent[0].begin(), f.out.sent[0].end(), [](const Packet& p) {
          return p.command() == cmd::kTableStatus && p.Get(15) == golden::status::kCoinCheck;
        })) {
      break;
    }
  }
  const auto checks = [&] {
    std::vector<Packet> out;
    for (const auto& p : f.out.sent[0]) {
      if (p.command() == cmd::kTableStatus && p.Get(15) == golden::status::kCoinCheck) out.push_back(p);
    }
    return out;
  }();
  ASSERT_FALSE(checks.empty());
  const std::uint8_t seats = checks[0].Get(golden::status::kSeats);
  EXPECT_NE(seats, 0);
  for (int s = 0; s < 4; ++s) {
    // The seats byte is a mask of everyone removed at once; 5, for instance, would mean seats 0
    // and 2. Each seat named must now be empty.
    if ((seats & SeatMask(s)) != 0) {
      EXPECT_FALSE(f.room.occupied(s)) << s;
    }
  }
  if ((seats & 1) != 0) {
    EXPECT_EQ(f.out.dismissed, std::vector<int>{0});
  }
}

TEST(ServerRoom, SplitDealSeatShuffleAndTableCharge) {
  RoomSettings settings = Fast();
  settings.splitDeal = true;
  settings.seatShuffleEvery = 1;
  settings.tableCharge = 10;
  Fixture f(settings);
  ASSERT_EQ(f.room.Join("alice", f.now), 0);
  f.room.AddBots(3, f.now);
  const auto deals = OfCommand(f.out.sent[0], cmd::kDeal);
  // The ten cards come in two packets of five, both with the same game number.
  ASSERT_EQ(deals.size(), 2u);
  for (const auto& d : deals) {
    EXPECT_EQ(d.Get(golden::deal::kCount), 5);
    EXPECT_EQ(d.GetU32Le(golden::kGameNumber), 1u);
  }
  const auto starts = [&] {
    std::vector<Packet> out;
    for (const auto& p : f.out.sent[0]) {
      if (p.command() == cmd::kTableStatus && p.Get(15) == golden::status::kStart) out.push_back(p);
    }
    return out;
  }();
  ASSERT_GE(starts.size(), 2u);
  // Shuffling every game means each start status can speak of the next one too. The first status
  // here dates from when alice sat down, the last from the start of game 1.
  EXPECT_EQ(starts.back().Get(golden::status::kShuffleNext), 1) << "the next game shuffles";
  EXPECT_EQ(starts.front().Get(golden::status::kShuffleNow), 1) << "the notice runs while alice waits";

  f.PlayHuman(0);
  const auto own = OfCommand(f.out.sent[0], cmd::kOwnCoins);
  // The table charge of 10 is reported to alice alone in this packet, with sign byte 1. The
  // packets counted next name each of the four players by account.
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0].Get(golden::coins::kSign), 1);
  EXPECT_EQ(own[0].GetU64Le(golden::coins::kAmount), 10u);
  const auto everyone = OfCommand(f.out.sent[0], cmd::kPlayerCoins);
  ASSERT_EQ(everyone.size(), 4u);
  std::set<std::string> accounts;
  for (const auto& p : everyone) accounts.insert(p.GetZeroTerminated(golden::coins::kAccount, 16));
  EXPECT_TRUE(accounts.contains("alice"));

  const std::string before = f.room.profile(1).account + f.room.profile(2).account + f.room.profile(3).account;
  const auto infosBefore = OfCommand(f.out.sent[0], cmd::kPlayerInfo).size();
  f.Send(0, Fixture::SeatAction(0, 1));
  ASSERT_TRUE(f.room.gameRunning());
  EXPECT_EQ(f.room.profile(0).account, "alice") << "a client keeps its seat";
  // Changing seats makes the earlier descriptions wrong, so all four players are described again
  // before play goes on.
  EXPECT_EQ(OfCommand(f.out.sent[0], cmd::kPlayerInfo).size(), infosBefore + 4) << "the new seating is described";
  EXPECT_TRUE(f.out.Logged("server: game 2: the bots change seats"));
  (void)before;
}

TEST(ServerRoom, AFreshLoginDuringTheGameGetsTheHandAndTheTurn) {
  Fixture f;
  ASSERT_EQ(f.room.Join("alice", f.now), 0);
  f.room.AddBots(3, f.now);
  ASSERT_TRUE(f.RunUntil([&] {
    const Game& g = *f.room.game();
    if (g.actor() == 0 && g.phase() == Phase::kDeclaring) f.Send(0, Fixture::Declare(0, decl::kPass));
    return g.phase() == Phase::kPlaying && !g.firstLead() && g.actor() != 0;
  }));
  f.room.OnConnectionLost(0, f.now);
  const auto before = f.out.sent[0].size();
  // Joining under the same name takes alice back to seat 0, but as a client that knows nothing of
  // the game. Unlike Reconnected, which replays the missed turns, this gives her a full picture of
  // the present state.
  ASSERT_EQ(f.room.Join("alice", f.now), 0);
  const std::vector<Packet> got(f.out.sent[0].begin() + static_cast<std::ptrdiff_t>(before), f.out.sent[0].end());
  const auto deals = OfCommand(got, cmd::kDeal);
  ASSERT_EQ(deals.size(), 1u);
  // The deal holds the cards she has left, not the ten she was first dealt.
  EXPECT_EQ(deals[0].Get(golden::deal::kCount), f.room.game()->hand(0).size());
  EXPECT_EQ(deals[0].GetU32Le(golden::kGameNumber), f.room.gameNumber());
  const auto turns = OfCommand(got, cmd::kTurn);
  // One turn packet is enough to show whose move it is; the earlier turns are not replayed.
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_EQ(turns[0].Get(golden::turn::kNext), SeatMask(f.room.game()->actor()));
  EXPECT_NE(turns[0].Get(golden::kSeat), 1) << "never the own seat, which a fresh client takes for the opener";
  EXPECT_EQ(OfCommand(got, cmd::kPlayerInfo).size(), 4u);
}

}  // namespace
}  // namespace jj::server
