// The bots above the first level: what they know of the sides and the cards, how they play for a
// partner, that the third level uses nothing it could not see, and that its look-ahead plays a game
// out as the judge does.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "bot.h"
#include "bot_levels.h"
#include "bot_normal.h"
#include "bot_search.h"
#include "bot_view.h"
#include "deck.h"
#include "game.h"
#include "room_fixture.h"
#include "table.h"

namespace jj::server {
namespace {

Card C(std::uint8_t value, std::uint8_t suit) { return Card{value, suit, 0}; }

constexpr std::uint8_t kJack = 11;
constexpr std::uint8_t kQueen = 12;
constexpr std::uint8_t kKing = 13;
constexpr std::uint8_t kAce = 14;

Play Cards(std::vector<Card> cards) {
  Play p;
  EXPECT_EQ(CheckCards(std::move(cards), Play{}, false, &p), PlayError::kNone);
  return p;
}

// A seat in the middle of a game; whatever it does not set is a fresh deal.
struct Position {
  int seat = 0;
  std::vector<Card> hand;
  std::array<int, 4> counts{10, 10, 10, 10};
  std::vector<Announcement> said;
  std::vector<SeenTurn> turns;  // what was played before; the table play is added last
  Play table;
  int lastPlayer = -1;
};

Position At(int seat, std::vector<Card> hand, std::array<int, 4> counts = {10, 10, 10, 10},
            std::vector<Announcement> said = {}, std::vector<SeenTurn> turns = {}, Play table = {},
            int lastPlayer = -1) {
  return Position{seat, std::move(hand), counts, std::move(said), std::move(turns), std::move(table), lastPlayer};
}

BotView ViewOf(const Position& p) {
  BotView v;
  v.seat = p.seat;
  v.hand = p.hand;
  SortHighFirst(v.hand);
  v.phase = Phase::kPlaying;
  v.opener = 0;
  v.counts = p.counts;
  v.counts[static_cast<std::size_t>(p.seat)] = static_cast<int>(p.hand.size());
  v.said = p.said;
  v.turns = p.turns;
  v.firstLead = false;
  v.table = p.table;
  v.lastPlayer = p.lastPlayer;
  if (!p.table.empty()) v.turns.push_back(SeenTurn{p.lastPlayer, p.table});
  return v;
}

Move NormalOf(const BotView& v) { return NormalMove(SituationOf(v, Read(v))); }

Move EasyOf(const BotView& v, std::uint64_t seed) {
  Rng rng(seed);
  return ToMove(BotPlay(v.hand, v.table, v.firstLead, rng));
}

Announcement Said(int seat, std::uint16_t code, std::uint8_t b12 = 0, std::uint8_t b14 = 0, std::uint8_t b15 = 0) {
  Announcement a;
  a.seat = seat;
  a.code = code;
  a.byte12 = b12;
  a.byte14 = b14;
  a.byte15 = b15;
  return a;
}

std::string Name(const Move& m) {
  if (m.pass()) return "pass";
  if (m.jokers) return "jokers";
  return std::to_string(m.type) + "x" + std::to_string(m.value);
}

// Every card of the values played, as seen on the table by the seats given.
std::vector<SeenTurn> Gone(std::vector<Card> cards, int by = 1) {
  std::vector<SeenTurn> out;
  for (const auto& c : cards) out.push_back(SeenTurn{by, Cards({c})});
  return out;
}

TEST(ServerBotKnowledge, KnowsItsSideFromWhatTheTableShows) {
  struct Case {
    const char* name;
    Position at;
    std::array<int, 4> relation;
  };
  const Card d5 = C(kFive, kDiamonds);
  const Card h5 = C(kFive, kHearts);
  const std::vector<Card> low = {C(9, kClubs), C(10, kSpades)};
  auto with = [&](std::vector<Card> extra) {
    std::vector<Card> h = low;
    h.insert(h.end(), extra.begin(), extra.end());
    return h;
  };
  const std::vector<Case> cases = {
      {"a five and nothing shown: nobody known", At(0, with({d5})), {0, 0, 0, 0}},
      {"a five and the other declared",
       At(0, with({d5}), {10, 10, 10, 10}, {Said(2, decl::kOpeningDeclare, 0, 0, kHearts)}),
       {0, -1, 1, -1}},
      {"a five and the other played", At(0, with({h5}), {10, 10, 10, 9}, {}, Gone({d5}, 3)), {0, -1, -1, 1}},
      // The five this seat played is gone from its hand, not from what it knows.
      {"its own five played, then the other",
       At(0, low, {9, 10, 10, 9}, {}, {SeenTurn{0, Cards({d5})}, SeenTurn{3, Cards({h5})}}),
       {0, -1, -1, 1}},
      {"no five, a seize names both holders",
       At(0, low, {10, 10, 10, 10}, {Said(1, decl::kSeize, SeatMask(3), SeatMask(2))}),
       {0, 1, -1, -1}},
      {"no five, an alone declaration", At(0, low, {10, 10, 10, 10}, {Said(3, decl::kAlone)}), {0, 1, 1, -1}},
      {"no five, a kick puts the kicker on this side",
       At(0, low, {10, 10, 10, 10}, {Said(2, decl::kDeclare, 0, 0, kHearts), Said(1, decl::kKick)}),
       {0, 1, -1, 0}},
      {"both fives: alone against three", At(0, with({d5, h5})), {0, -1, -1, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Read(ViewOf(c.at)).relation, c.relation);
  }
}

TEST(ServerBotKnowledge, CountsTheHighCardsThatAreGone) {
  // A two and a nine. With every three, five and joker gone the two is sure: it keeps the lead and
  // the nine goes out after it. The first bot leads the nine and gives the lead away.
  std::vector<Card> gone;
  for (const std::uint8_t suit : {kDiamonds, kClubs, kHearts, kSpades}) gone.push_back(C(kThree, suit));
  gone.push_back(C(kFive, kDiamonds));
  gone.push_back(C(kFive, kHearts));
  gone.push_back(C(kSmallJoker, kDiamonds));
  gone.push_back(C(kBigJoker, kDiamonds));
  Position at = At(1, {C(kTwo, kSpades), C(9, kClubs)}, {6, 2, 6, 6}, {}, Gone(gone, 0));
  const BotView all = ViewOf(at);
  EXPECT_EQ(Read(all).unseen[static_cast<std::size_t>(ValueIndex(kThree))], 0);
  EXPECT_EQ(Name(NormalOf(all)), "1x15");
  EXPECT_EQ(Name(EasyOf(all, 1)), "1x9");
  // One three still out there: the two can be beaten, so the nine goes first.
  at.turns = Gone(std::vector<Card>(gone.begin() + 1, gone.end()), 0);
  EXPECT_EQ(Name(NormalOf(ViewOf(at))), "1x9");
}

TEST(ServerBotPartner, PlaysForItsPartner) {
  struct Case {
    const char* name;
    Position at;
    std::string normal;
    std::string easy;  // what the first bot does there, on its seed 1
  };
  const Card d5 = C(kFive, kDiamonds);
  const Announcement heartDeclared = Said(2, decl::kOpeningDeclare, 0, 0, kHearts);
  const std::vector<Card> hand = {d5, C(kTwo, kClubs), C(kQueen, kSpades), C(kQueen, kHearts), C(9, kClubs)};
  const std::vector<Case> cases = {
      {"the partner's ace wins the round: no two spent on it",
       At(0, hand, {5, 9, 6, 9}, {heartDeclared}, {}, Cards({C(kAce, kSpades)}), 2), "pass", "1x15"},
      {"the same ace from a seat not known to be the partner is beaten",
       At(0, hand, {5, 9, 6, 9}, {}, {}, Cards({C(kAce, kSpades)}), 2), "1x15", "1x15"},
      {"going out on the partner's play is worth it",
       At(0, {C(kTwo, kClubs)}, {1, 9, 6, 9}, {heartDeclared}, {}, Cards({C(kAce, kSpades)}), 2), "1x15", "1x15"},
      {"a partner with one card left: the lowest single to go out on",
       At(0, {C(8, kSpades), C(8, kClubs), C(kJack, kDiamonds), C(kKing, kSpades), d5}, {5, 8, 1, 8}, {heartDeclared}),
       "1x11", "2x8"},
      {"an opponent with one card left gets no single to go out on",
       At(0, {C(9, kDiamonds), C(kJack, kSpades), C(kJack, kClubs), C(kKing, kHearts), d5}, {5, 1, 6, 8},
          {heartDeclared}),
       "2x11", "1x9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BotView v = ViewOf(c.at);
    EXPECT_EQ(Name(NormalOf(v)), c.normal);
    EXPECT_EQ(Name(EasyOf(v, 1)), c.easy);
  }
}

// ---- the third level sees only what its seat sees ----

struct Action {
  bool declaring = false;
  std::uint16_t bit = 0;
  std::vector<Card> cards;  // faces; empty for a pass
};

// Plays the second level in every seat for the given number of actions.
std::vector<Action> PlaySome(Game& game, int actions) {
  auto bot = MakeBot(BotLevel::kNormal);
  Rng rng(1);
  std::vector<Action> done;
  std::vector<GameEvent> events;
  for (int i = 0; i < actions && game.phase() != Phase::kOver; ++i) {
    const int seat = game.actor();
    Action a;
    if (game.phase() == Phase::kDeclaring) {
      a.declaring = true;
      a.bit = bot->Declare(game, seat, rng);
      EXPECT_TRUE(game.Declare(seat, a.bit, &events));
    } else {
      const Play p = bot->Choose(game, seat, rng);
      a.cards = p.cards;
      if (p.empty()) {
        EXPECT_TRUE(game.Pass(seat, &events));
      } else {
        std::vector<std::uint8_t> ids;
        for (const auto& c : p.cards) ids.push_back(c.id);
        EXPECT_EQ(game.PlayCards(seat, ids, &events), PlayError::kNone);
      }
    }
    done.push_back(a);
  }
  return done;
}

// The same actions on another deal; false when that deal cannot take them.
bool Replay(Game& game, const std::vector<Action>& actions) {
  std::vector<GameEvent> events;
  for (const auto& a : actions) {
    const int seat = game.actor();
    if (a.declaring) {
      if (!game.Declare(seat, a.bit, &events)) return false;
    } else if (a.cards.empty()) {
      if (!game.Pass(seat, &events)) return false;
    } else {
      std::vector<std::uint8_t> ids;
      for (const auto& c : a.cards) {
        const auto& h = game.hand(seat);
        const auto it = std::find_if(h.begin(), h.end(), [&](const Card& x) { return x.SameFace(c); });
        if (it == h.end()) return false;
        ids.push_back(it->id);
      }
      if (game.PlayCards(seat, ids, &events) != PlayError::kNone) return false;
    }
  }
  return true;
}

// Another deal the seat cannot tell from this one: its own cards, every card the others played and
// every five the table was shown stay where they were; the others' other cards are dealt again
// among them.
std::array<std::vector<Card>, 4> Redealt(const Game& game, int seat, Rng& rng) {
  const Reading seen = Read(ViewFor(game, seat));
  std::array<std::vector<Card>, 4> hands;
  std::vector<Card> pool;
  std::array<int, 4> room{};
  for (int s = 0; s < 4; ++s) {
    for (const auto& c : game.dealt(s)) {
      bool keep = s == seat;
      for (const auto& t : game.turns()) {
        if (t.reported != s) continue;
        for (const auto& p : t.play.cards) keep = keep || p.id == c.id;
      }
      if (IsKeyFive(c) && seen.sides.fiveHolder[c.suit == kHearts ? 1 : 0] == s) keep = true;
      if (keep) {
        hands[static_cast<std::size_t>(s)].push_back(c);
      } else {
        pool.push_back(c);
        ++room[static_cast<std::size_t>(s)];
      }
    }
  }
  for (std::size_t i = pool.size(); i > 1; --i) std::swap(pool[i - 1], pool[rng.Below(static_cast<std::uint32_t>(i))]);
  std::size_t next = 0;
  for (int s = 0; s < 4; ++s) {
    for (int k = 0; k < room[static_cast<std::size_t>(s)]; ++k)
      hands[static_cast<std::size_t>(s)].push_back(pool[next++]);
  }
  return hands;
}

bool SameView(const BotView& a, const BotView& b) {
  auto samePlay = [](const Play& x, const Play& y) {
    if (x.cards.size() != y.cards.size()) return false;
    for (std::size_t i = 0; i < x.cards.size(); ++i) {
      if (!x.cards[i].SameFace(y.cards[i])) return false;
    }
    return true;
  };
  if (a.seat != b.seat || a.hand != b.hand || a.phase != b.phase || a.mask != b.mask || a.opener != b.opener ||
      a.counts != b.counts || a.places != b.places || !samePlay(a.table, b.table) || a.lastPlayer != b.lastPlayer ||
      a.passes != b.passes || a.firstLead != b.firstLead || a.multiplier != b.multiplier ||
      a.said.size() != b.said.size() || a.turns.size() != b.turns.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.said.size(); ++i) {
    const auto& x = a.said[i];
    const auto& y = b.said[i];
    if (x.seat != y.seat || x.code != y.code || x.byte12 != y.byte12 || x.byte14 != y.byte14 || x.byte15 != y.byte15) {
      return false;
    }
  }
  for (std::size_t i = 0; i < a.turns.size(); ++i) {
    if (a.turns[i].seat != b.turns[i].seat || !samePlay(a.turns[i].play, b.turns[i].play)) return false;
  }
  return true;
}

std::string ChoiceOf(Bot& bot, const Game& game, std::uint64_t seed) {
  Rng rng(seed);
  const int seat = game.actor();
  if (game.phase() == Phase::kDeclaring) return "declare " + std::to_string(bot.Declare(game, seat, rng));
  return "play " + CardNames(bot.Choose(game, seat, rng).cards);
}

// For a level: over positions of many games, on how many other deals the seat cannot tell from the
// real one it chose otherwise, and on how many it was asked.
std::pair<int, int> ChangesWithHiddenCards(BotLevel level) {
  int changed = 0;
  int asked = 0;
  auto bot = MakeBot(level, SearchBudget{12, 0});
  for (std::uint32_t number = 1; number <= 6; ++number) {
    for (const int actions : {0, 2, 5, 9, 14, 22, 31}) {
      Game real(number, DealHands(ShuffledDeck(404, number)));
      real.Begin();
      const auto played = PlaySome(real, actions);
      if (real.phase() == Phase::kOver) continue;
      const int seat = real.actor();
      const BotView seen = ViewFor(real, seat);
      const std::string choice = ChoiceOf(*bot, real, 7);
      Rng redeal(number * 100 + static_cast<std::uint64_t>(actions));
      for (int k = 0; k < 4; ++k) {
        Game other(number, Redealt(real, seat, redeal));
        other.Begin();
        if (!Replay(other, played) || other.actor() != seat || !SameView(ViewFor(other, seat), seen)) continue;
        ++asked;
        if (ChoiceOf(*bot, other, 7) != choice) ++changed;
      }
    }
  }
  return {changed, asked};
}

TEST(ServerBotSearch, StrongChoosesTheSameWhateverTheHiddenHands) {
  const auto [changed, asked] = ChangesWithHiddenCards(BotLevel::kStrong);
  EXPECT_GE(asked, 40) << "too few deals the seat cannot tell apart to say anything";
  EXPECT_EQ(changed, 0) << "of " << asked;
  // The same positions and deals tell a level that does look at the other hands.
  const auto [seeing, seen] = ChangesWithHiddenCards(BotLevel::kOracle);
  EXPECT_GT(seeing, 0) << "of " << seen;
}

TEST(ServerBotSearch, PlaysAGameOutAsTheJudgeDoes) {
  int compared = 0;
  for (std::uint32_t number = 1; number <= 60; ++number) {
    for (const int actions : {0, 12, 25}) {
      SCOPED_TRACE(std::to_string(number) + " after " + std::to_string(actions));
      Game game(number, DealHands(ShuffledDeck(91, number)));
      game.Begin();
      PlaySome(game, 1000);
      if (game.phase() != Phase::kOver) continue;
      // Again, stopping where the look-ahead takes over from the game.
      Game again(number, DealHands(ShuffledDeck(91, number)));
      again.Begin();
      int declarations = 0;
      while (again.phase() == Phase::kDeclaring) declarations += static_cast<int>(PlaySome(again, 1).size());
      PlaySome(again, actions);
      if (again.phase() != Phase::kPlaying) continue;
      const int seat = again.actor();
      const BotView view = ViewFor(again, seat);
      std::array<std::vector<Card>, 4> hands;
      for (int s = 0; s < 4; ++s) hands[static_cast<std::size_t>(s)] = again.hand(s);
      SimTable t = TableOf(view, Read(view), hands);
      PlayOut(t);
      ASSERT_TRUE(t.over());
      const Outcome& o = game.outcome();
      for (int s = 0; s < 4; ++s) {
        const auto i = static_cast<std::size_t>(s);
        EXPECT_EQ(t.places[i] == 0 ? 4 : t.places[i], o.places[i]) << s;
        EXPECT_EQ(ResultFor(t, s), o.shares[i] * o.multiplier) << s;
      }
      ++compared;
      EXPECT_GE(declarations, 1);
    }
  }
  EXPECT_GE(compared, 100);
}

TEST(ServerBotRoom, EveryLevelWaitsLikeAPerson) {
  for (const BotLevel level : {BotLevel::kEasy, BotLevel::kNormal, BotLevel::kStrong}) {
    SCOPED_TRACE(BotLevelName(level));
    RoomSettings settings;
    settings.seed = 5;
    settings.botDelayMs = 1000;
    settings.botLevel = level;
    settings.games = 1;
    RoomClock f(settings);
    f.room.AddBots(4, f.now);
    int actions = 0;
    while (f.room.gameRunning()) {
      const Phase phase = f.room.game()->phase();
      const auto next = f.room.NextDeadline();
      ASSERT_TRUE(next.has_value());
      // A bot acts a whole delay after the last action, however quickly it decides.
      EXPECT_EQ(*next - f.now, phase == Phase::kDeclaring ? 250 : 1000);
      f.now = *next;
      f.room.Tick(f.now);
      ++actions;
    }
    EXPECT_GT(actions, 20);
    EXPECT_EQ(f.room.gamesPlayed(), 1);
    EXPECT_TRUE(f.out.Logged("server: 1 games played, no more deals"));
  }
}

}  // namespace
}  // namespace jj::server
