#include "bot_normal.h"

#include <algorithm>

#include "declarations.h"
#include "table.h"

namespace jj::server {
namespace {

constexpr int kFiveIndex = ValueIndex(kFive);
constexpr int kSmallIndex = ValueIndex(kSmallJoker);
constexpr int kBigIndex = ValueIndex(kBigJoker);

std::size_t At(int index) { return static_cast<std::size_t>(index); }

// Whether somebody else could still beat the move led now.
bool Beatable(const Situation& s, const Move& m) {
  if (m.jokers) return false;
  bool room = false;
  for (int seat = 0; seat < 4; ++seat) {
    if (seat != s.seat && s.counts[At(seat)] >= m.type) room = true;
  }
  if (!room) return false;
  const int from = ValueIndex(m.value) + 1;
  if (m.type == 1) {
    for (int i = from; i < kValueCount; ++i) {
      if (s.unseen[At(i)] > 0) return true;
    }
    return false;
  }
  for (int i = from; i <= kFiveIndex; ++i) {
    if (s.unseen[At(i)] >= m.type) return true;
  }
  return m.type == 2 && s.unseen[At(kSmallIndex)] > 0 && s.unseen[At(kBigIndex)] > 0;
}

// The hand as the fewest plays that take it out: each value whole, the jokers apart.
std::vector<Move> Groups(const ValueCounts& hand) {
  std::vector<Move> out;
  for (int i = 0; i < kValueCount; ++i) {
    if (hand[At(i)] > 0) out.push_back(Move{hand[At(i)], IndexValue(i), false});
  }
  return out;
}

struct Plan {
  std::vector<Move> groups;
  int losers = 0;  // groups somebody could beat: each needs the lead and gives it away
};

Plan PlanOf(const Situation& s, const ValueCounts& hand) {
  Plan p;
  p.groups = Groups(hand);
  for (const auto& g : p.groups) {
    if (Beatable(s, g)) ++p.losers;
  }
  return p;
}

// With at most one loser the hand goes out: the sure plays first, the loser last.
bool Runs(const Plan& p) { return p.losers <= 1; }

bool OnlyJokers(const ValueCounts& hand) {
  int n = 0;
  for (int i = 0; i < kSmallIndex; ++i) n += hand[At(i)];
  return n == 0 && hand[At(kSmallIndex)] == 1 && hand[At(kBigIndex)] == 1;
}

bool Active(const Situation& s, int seat) { return seat != s.seat && s.counts[At(seat)] > 0; }

ValueCounts After(const ValueCounts& hand, const Move& m) {
  ValueCounts h = hand;
  Take(h, m);
  return h;
}

Move Lead(const Situation& s) {
  if (s.firstLead) return Move{s.hand[At(ValueIndex(kEight))], kEight, false};
  if (OnlyJokers(s.hand)) return Move{2, kBigJoker, true};
  const Plan plan = PlanOf(s, s.hand);
  if (plan.groups.size() == 1) return plan.groups.front();
  if (Runs(plan)) {
    // The sure plays keep the lead; the biggest first sheds the most cards.
    const Move* best = nullptr;
    for (const auto& g : plan.groups) {
      if (!Beatable(s, g) && (best == nullptr || g.type > best->type)) best = &g;
    }
    if (best != nullptr) return *best;
  }
  int partnerNear = 9;
  int opponentNear = 9;
  for (int seat = 0; seat < 4; ++seat) {
    if (!Active(s, seat)) continue;
    const int n = s.counts[At(seat)];
    if (s.relation[At(seat)] > 0) {
      partnerNear = std::min(partnerNear, n);
    } else {
      opponentNear = std::min(opponentNear, n);
    }
  }
  // The lowest single: a partner with one or two cards left can beat it and go out.
  if (partnerNear <= 2 && opponentNear > 1) {
    for (const auto& g : plan.groups) {
      if (g.type == 1 && Beatable(s, g)) return g;
    }
    return Move{1, plan.groups.front().value, false};
  }
  if (opponentNear == 1) {
    // No single for an opponent to go out on: the lowest group of two or more, else the single
    // hardest to beat.
    for (const auto& g : plan.groups) {
      if (g.type >= 2) return g;
    }
    return Move{1, plan.groups.back().value, false};
  }
  for (const auto& g : plan.groups) {
    if (Beatable(s, g)) return g;
  }
  return plan.groups.front();
}

Move Follow(const Situation& s) {
  const auto moves = LegalMoves(s.hand, s.table, false);
  if (moves.empty()) return Move{};
  for (const auto& m : moves) {
    if (m.cards() == s.size) return m;
  }
  const int last = s.lastPlayer;
  const int rel = last >= 0 ? s.relation[At(last)] : -1;
  const int lastCount = last >= 0 ? s.counts[At(last)] : 0;
  auto whole = [&](const Move& m) { return !m.jokers && s.hand[At(ValueIndex(m.value))] == m.type; };

  // A sure move after which the hand runs out takes the round and the game.
  for (const auto& m : moves) {
    if (!whole(m) || Beatable(s, m)) continue;
    if (!Runs(PlanOf(s, After(s.hand, m)))) continue;
    // A partner on the table keeps the round unless this seat would be out first.
    if (rel > 0 && s.size - m.cards() >= lastCount) continue;
    return m;
  }
  if (rel > 0 && lastCount > 0) {
    // A partner's round: shed a loser on it cheaply, never spend a sure play or break a group, and
    // leave it alone when the partner is about to go out.
    if (lastCount <= 2) return Move{};
    for (const auto& m : moves) {
      if (whole(m) && Beatable(s, m) && m.value < kTwo) return m;
    }
    return Move{};
  }

  // An opponent close to going out must not keep the lead: the surest move there is.
  const bool threat = lastCount > 0 && lastCount <= 3;
  if (threat) {
    for (const auto& m : moves) {
      if (!Beatable(s, m)) return m;
    }
    return moves.back();
  }
  // The lowest move that keeps the groups whole sheds a play; else the lowest of all, to take the
  // round.
  for (const auto& m : moves) {
    if (whole(m)) return m;
  }
  return moves.front();
}

}  // namespace

Move ToMove(const Play& play) {
  if (play.empty()) return Move{};
  if (play.IsJokerPair()) return Move{2, kBigJoker, true};
  return Move{static_cast<std::uint8_t>(play.type), play.value, false};
}

Play ToPlay(std::span<const Card> hand, const Move& move, bool firstLead) {
  if (move.pass()) return Play{};
  std::vector<Card> picked;
  if (move.jokers) {
    for (const auto& c : hand) {
      if (IsJoker(c)) picked.push_back(c);
    }
  } else {
    std::vector<Card> group;
    for (const auto& c : hand) {
      if (c.value == move.value) group.push_back(c);
    }
    std::sort(group.begin(), group.end(), [&](const Card& a, const Card& b) {
      if (firstLead && IsHeartEight(a) != IsHeartEight(b)) return IsHeartEight(a);
      return a.suit < b.suit;
    });
    if (group.size() > move.type) group.resize(move.type);
    picked = std::move(group);
  }
  Play p;
  if (CheckCards(picked, Play{}, firstLead, &p) != PlayError::kNone) return Play{};
  return p;
}

void Take(ValueCounts& hand, const Move& move) {
  if (move.pass()) return;
  if (move.jokers) {
    --hand[At(kSmallIndex)];
    --hand[At(kBigIndex)];
    return;
  }
  hand[At(ValueIndex(move.value))] = static_cast<std::uint8_t>(hand[At(ValueIndex(move.value))] - move.type);
}

bool Beats(const Move& a, const Move& b) { return a.type != 0 && a.type == b.type && a.value > b.value; }

std::vector<Move> LegalMoves(const ValueCounts& hand, const Move& table, bool firstLead) {
  std::vector<Move> out;
  if (firstLead) {
    const int eights = hand[At(ValueIndex(kEight))];
    for (int n = 1; n <= eights; ++n) out.push_back(Move{static_cast<std::uint8_t>(n), kEight, false});
    return out;
  }
  for (int i = 0; i < kValueCount; ++i) {
    for (int n = 1; n <= hand[At(i)] && n <= kMaxPlayCards; ++n) {
      const Move m{static_cast<std::uint8_t>(n), IndexValue(i), false};
      if (table.pass() || Beats(m, table)) out.push_back(m);
    }
  }
  const Move pair{2, kBigJoker, true};
  if (hand[At(kSmallIndex)] > 0 && hand[At(kBigIndex)] > 0 && (table.pass() || Beats(pair, table))) {
    out.push_back(pair);
  }
  return out;
}

Situation SituationOf(const BotView& view, const Reading& reading) {
  Situation s;
  s.seat = view.seat;
  s.hand = reading.mine;
  s.size = static_cast<int>(view.hand.size());
  s.unseen = reading.unseen;
  s.counts = view.counts;
  s.table = ToMove(view.table);
  s.lastPlayer = view.lastPlayer;
  s.firstLead = view.firstLead;
  s.relation = reading.relation;
  return s;
}

Move NormalMove(const Situation& s) {
  if (s.size == 0) return Move{};
  return s.table.pass() ? Lead(s) : Follow(s);
}

std::array<double, kHandFeatures> HandFeatures(const ValueCounts& hand) {
  int groups = 0;
  for (const auto c : hand) groups += c > 0 ? 1 : 0;
  return {1.0,
          static_cast<double>(hand[At(kBigIndex)]),
          static_cast<double>(hand[At(kSmallIndex)]),
          static_cast<double>(hand[At(ValueIndex(kThree))]),
          static_cast<double>(hand[At(ValueIndex(kTwo))]),
          static_cast<double>(hand[At(ValueIndex(kTwo - 1))]),
          static_cast<double>(hand[At(ValueIndex(kTwo - 2))]),
          static_cast<double>(groups)};
}

namespace {

// Least squares of the side's result on the hand's features over self-play deals of the second
// level with no declarations (bot_duel --measure prints them), for holders of no, one and both
// fives. For both fives the result is the lone player's share over 3: 2p - 1 for a chance p of
// going out first.
constexpr std::array<std::array<double, kHandFeatures>, 3> kWeights = {{
    {-0.1111, 0.9783, 0.8167, 0.5229, 0.3639, 0.2504, 0.1514, -0.3358},
    {1.3291, 1.0949, 0.8768, 0.6028, 0.4502, 0.3307, 0.2079, -0.2858},
    {0.5451, 0.7915, 0.7112, 0.4842, 0.2540, 0.1451, 0.0680, -0.2559},
}};

}  // namespace

double ExpectedResult(const ValueCounts& hand) {
  const auto f = HandFeatures(hand);
  const auto& w = kWeights[At(std::min<int>(hand[At(kFiveIndex)], 2))];
  double e = 0;
  for (int i = 0; i < kHandFeatures; ++i) e += w[At(i)] * f[At(i)];
  return e;
}

std::uint16_t NormalDeclare(const ValueCounts& hand, std::uint16_t mask) {
  // A declaration multiplies what the side expects to win. The bars are where each one gained coins
  // in self-play of this level against itself (bot_duel, 20,000 deals a step); a seize shows both
  // holders to the whole table, which its side gains most from, so it goes below nothing.
  constexpr double kAlone = 0.0;           // 独: the lone player's 2p - 1
  constexpr double kOpeningDeclare = 1.0;  // 天宣
  constexpr double kOpeningSeize = 0.0;    // 天揪
  constexpr double kOpeningKick = 1.6;     // 天踹
  constexpr double kDeclare = 0.0;         // 宣
  constexpr double kSeize = -0.4;          // 揪
  constexpr double kKick = 1.0;            // 踹
  constexpr double kCounterKick = 0.2;     // 反踹
  constexpr double kSurrender = -1.0;      // 投降 costs one stake against the play's expected loss
  const double e = ExpectedResult(hand);
  auto offered = [mask](std::uint16_t bit) { return (mask & bit) != 0; };
  auto giveUp = [&] { return offered(decl::kSurrender) && e < kSurrender; };
  if (offered(decl::kAlone)) return e > kAlone ? decl::kAlone : decl::kPass;
  if (offered(decl::kOpeningDeclare)) return e > kOpeningDeclare ? decl::kOpeningDeclare : decl::kPass;
  if (offered(decl::kOpeningSeize)) return e > kOpeningSeize ? decl::kOpeningSeize : decl::kPass;
  if (offered(decl::kOpeningKick)) return e > kOpeningKick ? decl::kOpeningKick : decl::kPass;
  if (offered(decl::kDeclare) && e > kDeclare) return decl::kDeclare;
  if (offered(decl::kSeize) && e > kSeize) return decl::kSeize;
  if (offered(decl::kKick) && e > kKick) return decl::kKick;
  if (offered(decl::kCounterKick) && e > kCounterKick) return decl::kCounterKick;
  if (giveUp()) return decl::kSurrender;
  if (offered(decl::kPass)) return decl::kPass;
  return static_cast<std::uint16_t>(mask & -mask);
}

}  // namespace jj::server
