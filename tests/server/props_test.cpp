// The server's side of the props plug-in: the plug-in byte of the player information, the props
// dealt with each game, prop uses, the score information and the treasure-box round's prizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../golden_layout.h"
#include "options.h"
#include "room.h"
#include "room_fixture.h"
#include "table.h"

namespace jj::server {
namespace {

// The props messages at the offsets the sample plug-in reads.
namespace layout {
inline constexpr std::size_t kKind = 8;  // 16-bit big-endian
inline constexpr std::size_t kSeat = 16;
inline constexpr std::size_t kProp = 17;
// The same offset as kProp: the kind word decides whether byte 17 is a prop number or the
// box-round mark. Offset 20 is shared in the same way by the counts and the prizes.
inline constexpr std::size_t kBoxRound = 17;
inline constexpr std::size_t kTarget = 18;
inline constexpr std::size_t kCounts = 20;     // 16-bit big-endian per prop
inline constexpr std::size_t kPrizes = 20;     // 32-bit big-endian per seat index
// Values of the kind word: the held set after a deal, a client's request to use a prop, the
// server's notice of a use, and the score information.
inline constexpr std::uint16_t kHeld = 1, kUse = 2, kUsed = 3, kScore = 4;
}  // namespace layout

constexpr std::uint8_t kHeldCmd = 44, kUseCmd = 45, kScoreCmd = 46, kRecordCmd = 9, kChargeCmd = 92;

// The fixed seed and the missing bot delay make runs repeatable and quick. A boxEvery of 0 means
// that no game is a box round.
RoomSettings WithProps(bool on, int boxEvery = 0) {
  RoomSettings s;
  s.seed = 777;
  s.botDelayMs = 0;
  s.props.on = on;
  s.props.boxEvery = boxEvery;
  return s;
}

struct Fixture : RoomClock {
  explicit Fixture(const RoomSettings& settings) : RoomClock(settings) {}
  // The humans in the first seats, bots in the others; the first game is dealt.
  void Seat(const std::vector<std::string>& humans) {
    for (const auto& h : humans) room.Join(h, now);
    // Filling the last seat starts the first game inside this call, so its packets are already
    // recorded when Seat returns. An empty list of humans gives a table of four bots.
    room.AddBots(4 - static_cast<int>(humans.size()), now);
  }
};

// Builds a client's request. The target is a seat bit, not an index: 0 means the whole table and 2
// means seat 1. The kind can be changed to imitate messages that a client has no business sending.
Packet Use(int prop, std::uint8_t target, std::uint16_t kind = layout::kUse) {
  Packet p(kUseCmd);
  p.PutU16Be(layout::kKind, kind);
  p.Put(layout::kProp, static_cast<std::uint8_t>(prop));
  p.Put(layout::kTarget, target);
  return p;
}

TEST(ServerProps, OptionsSwitchPropsAndBoxRounds) {
  struct Case {
    std::vector<std::string> args;
    bool on;
    int boxEvery;
    const char* error;  // a part of the message, or empty
  };
  // The order of the two switches does not matter, and an interval of 0 is accepted as no box
  // rounds. A positive interval without --props is an error, as is a negative or absent number.
  const Case cases[] = {
      {{}, false, 0, ""},
      {{"--props"}, true, 0, ""},
      {{"--props", "--box-every", "3"}, true, 3, ""},
      {{"--box-every", "1", "--props"}, true, 1, ""},
      {{"--props", "--box-every", "0"}, true, 0, ""},
      {{"--box-every", "2"}, false, 0, "--box-every needs --props"},
      {{"--props", "--box-every", "-1"}, false, 0, "--box-every needs an integer"},
      {{"--props", "--box-every"}, false, 0, "needs a value"},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    const ParsedOptions parsed = ParseServerOptions(c.args);
    if (*c.error != 0) {
      EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
      // After an error the parsed options are not looked at, so the on and boxEvery columns of
      // those rows have no effect.
      continue;
    }
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.game.props.on, c.on);
    EXPECT_EQ(parsed.options.game.props.boxEvery, c.boxEvery);
  }
  EXPECT_NE(ServerUsage().find("--props"), std::string::npos);
  EXPECT_NE(ServerUsage().find("--box-every N"), std::string::npos);
}

TEST(ServerProps, PlayerInformationSaysWhetherThePlugInIsUsed) {
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "with props" : "without props");
    Fixture f(WithProps(on));
    f.Seat({"alice", "bob"});
    for (const auto& sent : f.out.sent) {
      const auto infos = OfCommand(sent, cmd::kPlayerInfo);
      ASSERT_FALSE(infos.empty());
      // The byte is inverted: it says that the plug-in is not used, so it is 0 with props and 1
      // without. Bots' packets are recorded too, which is why all four seats can be checked.
      for (const auto& p : infos) EXPECT_EQ(p.Get(golden::info::kNoPlugin), on ? 0 : 1);
    }
  }
}

TEST(ServerProps, EachHumanGetsItsOwnPropsRightAfterTheDeal) {
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "with props" : "without props");
    Fixture f(WithProps(on));
    f.Seat({"alice", "bob"});
    ASSERT_TRUE(f.room.gameRunning());
    for (int seat = 0; seat < 4; ++seat) {
      SCOPED_TRACE(seat);
      const auto& sent = f.out.sent[static_cast<std::size_t>(seat)];
      const auto held = OfCommand(sent, kHeldCmd);
      // Bots get no held message even when props are on; the message is for humans alone.
      if (!on || f.room.isBot(seat)) {
        EXPECT_TRUE(held.empty());
        continue;
      }
      ASSERT_EQ(held.size(), 1u);
      // The deal, the start status, then the props.
      const auto deal = std::find_if(sent.begin(), sent.end(), [](const Packet& p) { return p.command() == 1; });
      // Two more packets must follow the deal before the lines below may look at them.
      ASSERT_LT(deal + 2, sent.end());
      EXPECT_EQ((deal + 1)->command(), cmd::kTableStatus);
      EXPECT_EQ((deal + 2)->command(), kHeldCmd);
      EXPECT_EQ(held[0].GetU16Be(layout::kKind), layout::kHeld);
      EXPECT_EQ(held[0].Get(layout::kSeat), SeatMask(seat));
      // The counts are 16 bits wide, hence the step of two bytes for each prop.
      for (int i = 0; i < 4; ++i) EXPECT_EQ(held[0].GetU16Be(layout::kCounts + 2 * i), kStartProps[i]) << i;
    }
  }
}

TEST(ServerProps, UsesAreCheckedCountedAndToldToTheTable) {
  struct Step {
    Packet packet;
    bool told;          // the table hears of it
    // Compared only when the use is told; refused steps carry a 0 that means nothing.
    std::uint16_t left;  // the count after, when told
  };
  struct Case {
    const char* name;
    bool on;
    std::vector<Step> steps;
    const char* line;  // a report line expected, or empty
  };
  // A fresh player holds five flowers, five eggs and one lucky star, as the counts after the first
  // uses show. A target must be 0 or exactly one of the four seat bits: 3 names two seats, and
  // 0x10 and 0x12 have a bit beyond the table. All of these are refused without a packet to
  // anyone.
  const Case cases[] = {
      {"a flower for the table", true, {{Use(0, 0), true, 4}, {Use(0, 0), true, 3}}, "server: alice uses 鲜花"},
      {"an egg at bob", true, {{Use(1, 2), true, 4}}, "server: alice uses 鸡蛋 on bob"},
      {"the one lucky star, twice", true, {{Use(3, 0), true, 0}, {Use(3, 0), false, 0}},
       "server: alice prop refused: no 幸运星"},
      {"a prop that does not exist", true, {{Use(4, 0), false, 0}, {Use(255, 0), false, 0}}, ""},
      {"a client's report of a use", true, {{Use(0, 0, layout::kUsed), false, 0}}, ""},
      {"a held report", true, {{Use(0, 0, layout::kHeld), false, 0}}, ""},
      {"at two seats", true, {{Use(0, 3), false, 0}}, ""},
      {"at a seat beyond the table", true, {{Use(0, 0x12), false, 0}, {Use(0, 0x10), false, 0}}, ""},
      {"without props", false, {{Use(0, 0), false, 0}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new room for each case, so that counts used up in one do not carry over to the next.
    Fixture f(WithProps(c.on));
    f.Seat({"alice", "bob"});
    for (const auto& step : c.steps) {
      std::array<std::size_t, 4> before{};
      for (int s = 0; s < 4; ++s) before[s] = f.out.sent[s].size();
      f.Send(0, step.packet);
      for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        const auto& sent = f.out.sent[s];
        if (!step.told) {
          EXPECT_EQ(sent.size(), before[s]);
          continue;
        }
        // Exactly one packet for each seat: the user hears of its own use from the server just as
        // the others do, and the bots' seats are sent it as well.
        ASSERT_EQ(sent.size(), before[s] + 1);
        const Packet& p = sent.back();
        EXPECT_EQ(p.command(), kUseCmd);
        EXPECT_EQ(p.GetU16Be(layout::kKind), layout::kUsed);
        EXPECT_EQ(p.Get(layout::kSeat), 1);
        EXPECT_EQ(p.Get(layout::kProp), step.packet.Get(layout::kProp));
        EXPECT_EQ(p.Get(layout::kTarget), step.packet.Get(layout::kTarget));
        // A notice of a use holds a single count at this offset, that of the prop used. An egg's
        // remaining 4 therefore stands at 20, not at the egg's place in the held set.
        EXPECT_EQ(p.GetU16Be(layout::kCounts), step.left);
      }
    }
    if (*c.line != 0) {
      EXPECT_NE(std::find(f.out.lines.begin(), f.out.lines.end(), c.line), f.out.lines.end()) << c.line;
    }
  }
}

TEST(ServerProps, UsedPropsComeBackOneAGameUpToTheStartSet) {
  Fixture f(WithProps(true));
  f.Seat({"alice"});
  // Three flowers leave 5 - 3 = 2, and the next line takes the lucky star down to 0. Alice sends
  // nothing afterwards, so the room's clocks act for her in both games.
  for (int k = 0; k < 3; ++k) f.Send(0, Use(0, 0));
  f.Send(0, Use(3, 0));
  // Two games played and one running means that the third deal, and the held message that goes
  // with it, has happened.
  ASSERT_TRUE(f.RunUntil([&] { return f.room.gamesPlayed() == 2 && f.room.gameRunning(); }));
  const auto held = OfCommand(f.out.sent[0], kHeldCmd);
  ASSERT_EQ(held.size(), 3u);
  // Game 2: one of each used kind back; game 3: another flower.
  EXPECT_EQ(held[1].GetU16Be(layout::kCounts), 3);
  // Offset + 6 is prop 3, the lucky star. It is back to 1 here and stays there in game 3, because
  // 1 is its start count and the refill stops at that.
  EXPECT_EQ(held[1].GetU16Be(layout::kCounts + 6), 1);
  EXPECT_EQ(held[2].GetU16Be(layout::kCounts), 4);
  EXPECT_EQ(held[2].GetU16Be(layout::kCounts + 6), 1);
}

TEST(ServerProps, WatchersSeeNoPropsAndAFreshLoginGetsItsOwn) {
  // A box round every game makes sure that score information is sent while the watcher is looking
  // on.
  RoomSettings settings = WithProps(true, 1);
  Fixture f(settings);
  f.room.Watch(9, f.now);
  f.Seat({"alice"});
  f.Send(0, Use(0, 0));
  ASSERT_TRUE(f.RunUntil([&] { return f.room.gamesPlayed() == 1 && f.room.gameRunning(); }));
  const std::vector<Packet>& watched = f.out.watched[9];
  for (const auto& p : watched) {
    EXPECT_TRUE(p.command() != kHeldCmd && p.command() != kUseCmd && p.command() != kScoreCmd) << int(p.command());
  }
  // The watcher does receive the round's records, so the check above was not passed by an empty
  // stream.
  EXPECT_FALSE(OfCommand(watched, kRecordCmd).empty());

  f.out.sent[0].clear();
  // Alice's seat is still hers, and a second login under the same account gets seat 0 again. The
  // list was cleared first, so the one held message found belongs to this login.
  ASSERT_EQ(f.room.Join("alice", f.now), 0);
  const auto held = OfCommand(f.out.sent[0], kHeldCmd);
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].GetU16Be(layout::kCounts), 5);  // the flower used in game 1 came back at game 2's deal
}

TEST(ServerProps, ScoreInformationComesBeforeTheFourthRecord) {
  struct Case {
    bool on;
    int boxEvery;
  };
  for (const Case c : {Case{false, 0}, Case{true, 0}, Case{true, 1}, Case{true, 3}}) {
    SCOPED_TRACE(testing::Message() << "props " << c.on << ", box every " << c.boxEvery);
    Fixture f(WithProps(c.on, c.boxEvery));
    // Four bots are enough here: unlike the held set, score information goes to bots' seats too.
    f.Seat({});
    ASSERT_TRUE(f.RunUntil([&] { return f.room.gamesPlayed() == 6; }));
    for (int seat = 0; seat < 4; ++seat) {
      int records = 0, scores = 0, games = 0;
      for (const auto& p : f.out.sent[seat]) {
        if (p.command() == kScoreCmd) {
          ++scores;
          EXPECT_LT(records, 3) << "seat " << seat << ", game " << games + 1 << ": after the fourth record";
          EXPECT_EQ(p.GetU16Be(layout::kKind), layout::kScore);
          // games counts the finished games, so the current one is games + 1. With an interval of
          // 3 the mark is due in games 3 and 6. The test for a positive interval also keeps the
          // remainder from dividing by zero.
          EXPECT_EQ(p.Get(layout::kBoxRound), c.boxEvery > 0 && (games + 1) % c.boxEvery == 0 ? 1 : 0);
        } else if (p.command() == kRecordCmd && ++records == 4) {
          // Four records close a game, one for each seat. Both counts are cumulative, so a missing
          // or doubled score message shows at the end of the game it belongs to.
          ++games;
          records = 0;
          EXPECT_EQ(scores, c.on ? games : 0) << "seat " << seat << ", game " << games;
        }
      }
      EXPECT_EQ(games, 6);
    }
  }
}

// Every game's coins from what the table is sent, against what the server keeps: a winner's
// result and box prize, a loser's loss, then the table's charge.
TEST(ServerProps, BoxPrizesComeOutOfTheChargeAndCoinsBalance) {
  struct Case {
    const char* name;
    int boxEvery;
    std::int64_t charge;
    int fee;
    std::int64_t startCoins;
  };
  const Case cases[] = {
      {"every game", 1, 10, 0, 10000},
      {"every third game, a cut", 3, 40, 5, 10000},
      {"poor players", 2, 25, 10, 1200},
      {"no charge, no prize", 1, 0, 0, 10000},
  };
  constexpr int kGames = 150;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RoomSettings settings = WithProps(true, c.boxEvery);
    settings.tableCharge = c.charge;
    settings.score.feePercent = c.fee;
    settings.startCoins = c.startCoins;
    settings.seed = 31337;
    Fixture f(settings);
    f.Seat({});
    ASSERT_TRUE(f.RunUntil([&] { return f.room.gamesPlayed() == kGames; }));

    // Records name a seat by its bit, but charges name an account, so the replay needs this map to
    // book both on the same player.
    std::map<std::string, int> seatOf;
    for (int s = 0; s < 4; ++s) seatOf[f.room.profile(s).account] = s;
    std::array<std::int64_t, 4> coins;
    coins.fill(c.startCoins);
    std::int64_t prizes = 0, charges = 0, fees = 0, gamePrizes = 0, gameCharges = 0;
    int boxRounds = 0, paidRounds = 0;
    // The prizes of the latest score message, kept until that game's records arrive and say who
    // won.
    std::array<std::uint32_t, 4> prize{};
    bool scored = false;
    // Compares one game's prizes with its charges and starts the sums again. The charges arrive
    // after the records, so a game can be closed only when the next score message comes or the
    // stream ends.
    auto closeGame = [&] {
      EXPECT_LE(gamePrizes, gameCharges) << "the prizes are more than the game's charge";
      gamePrizes = gameCharges = 0;
    };
    // One seat's stream is enough, since it carries the records and the charges of all four
    // players.
    for (const auto& p : f.out.sent[0]) {
      if (p.command() == kScoreCmd) {
        closeGame();
        scored = true;
        const bool box = p.Get(layout::kBoxRound) == 1;
        boxRounds += box;
        for (int i = 0; i < 4; ++i) {
          prize[i] = p.GetU32Be(layout::kPrizes + 4 * i);
          EXPECT_TRUE(box || prize[i] == 0);
          gamePrizes += prize[i];
        }
        // gamePrizes was reset by closeGame above, so it holds this game's prizes alone.
        paidRounds += gamePrizes > 0;
        prizes += gamePrizes;
      } else if (p.command() == kRecordCmd) {
        ASSERT_TRUE(scored) << "a record before the score information";
        const int s = SeatOfMask(p.Get(golden::round_end::kSeat));
        // The seat must be valid before it is used as an index into prize and coins.
        ASSERT_GE(s, 0);
        const auto sign = p.Get(golden::round_end::kSign);
        const auto total = static_cast<std::int64_t>(p.GetU64Le(golden::round_end::kTotal));
        const auto after = static_cast<std::int64_t>(p.GetU64Le(golden::round_end::kResult));
        if (sign != 1) {
          EXPECT_EQ(prize[s], 0u) << "a prize for a seat that did not win";
        }
        if (sign == 1) {
          // The result is what the winner receives after the cut, and the difference to the total
          // is the fee. A total of 200 with a result of 190 adds 190 to the coins and 10 to the
          // fees. The prize comes on top, without a cut.
          coins[s] += after + prize[s];
          fees += total - after;
        } else if (sign == 2) {
          // A loser pays the result in full. A sign other than 1 or 2, as in a draw, moves no
          // coins.
          coins[s] -= after;
        }
      } else if (p.command() == kChargeCmd) {
        const auto account = p.GetZeroTerminated(golden::coins::kAccount, golden::coins::kAccountWidth);
        // Checked first because the lookup below would quietly add an unknown account as seat 0.
        ASSERT_TRUE(seatOf.contains(account)) << account;
        // Amounts are sent without a sign. A nonzero sign byte marks coins taken away.
        ASSERT_NE(p.Get(golden::coins::kSign), 0);
        const auto amount = static_cast<std::int64_t>(p.GetU64Le(golden::coins::kAmount));
        coins[seatOf[account]] -= amount;
        charges += amount;
        gameCharges += amount;
      }
    }
    // The last game has no score message after it that would close it.
    closeGame();
    std::int64_t held = 0;
    for (int s = 0; s < 4; ++s) {
      EXPECT_EQ(f.room.stats(f.room.profile(s).account)->coins, coins[s]) << "seat " << s;
      EXPECT_GE(coins[s], 0);
      held += coins[s];
    }
    // The players hold together what they started with, less the cuts and the charges the
    // prizes did not give back.
    EXPECT_EQ(held, 4 * c.startCoins - fees - charges + prizes);
    // Whole division: 150 games give 150, 50 and 75 box rounds for intervals of 1, 3 and 2.
    EXPECT_EQ(boxRounds, kGames / c.boxEvery);
    if (c.charge > 0) {
      EXPECT_GT(paidRounds, 0);
    } else {
      EXPECT_EQ(prizes, 0);
    }
  }
}

TEST(ServerProps, BoxRoundPrizesAreForWinnersOnlyAndWithinThePot) {
  struct Case {
    const char* name;
    bool boxGame;
    std::array<std::uint8_t, 4> signs;
    std::int64_t pot;
    std::array<bool, 4> takesPart;
    // The pot divided by the number of winners, rounded down: 40 gives 20 for two and 13 for
    // three, and a pot of 2 for three winners gives 0.
    std::uint32_t most;  // the largest prize that may come out
  };
  // Winners take part even when the pot is too small to pay them, so takesPart follows the signs
  // and not the prizes. In a draw, or outside a box game, nobody takes part.
  const Case cases[] = {
      {"not a box game", false, {1, 2, 1, 2}, 40, {false, false, false, false}, 0},
      {"two winners", true, {1, 2, 1, 2}, 40, {true, false, true, false}, 20},
      {"a lone winner", true, {2, 1, 2, 2}, 40, {false, true, false, false}, 40},
      {"three winners", true, {1, 1, 2, 1}, 40, {true, true, false, true}, 13},
      {"a draw", true, {0, 0, 0, 0}, 40, {false, false, false, false}, 0},
      {"an empty pot", true, {1, 2, 1, 2}, 0, {true, false, true, false}, 0},
      {"a pot smaller than the winners", true, {1, 1, 2, 1}, 2, {true, true, false, true}, 0},
      {"a negative pot", true, {1, 2, 1, 2}, -5, {true, false, true, false}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The prizes are drawn at random, so the bounds are tried with fifty seeds.
    for (std::uint64_t seed = 0; seed < 50; ++seed) {
      Rng rng(seed);
      const props::Score score = BoxRound(c.boxGame, c.signs, c.pot, rng);
      EXPECT_EQ(score.boxRound, c.boxGame);
      EXPECT_EQ(score.takesPart, c.takesPart);
      std::int64_t sum = 0;
      for (int i = 0; i < 4; ++i) {
        EXPECT_LE(score.prizes[i], c.most);
        // Whenever there is at least one coin a head, a winner gets something; nobody else does.
        EXPECT_EQ(score.prizes[i] > 0, c.takesPart[i] && c.most > 0) << i;
        sum += score.prizes[i];
      }
      // A negative pot counts as 0, so with -5 the prizes must add up to nothing.
      EXPECT_LE(sum, std::max<std::int64_t>(c.pot, 0));
    }
  }
}

}  // namespace
}  // namespace jj::server
