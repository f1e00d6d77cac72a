/*
 * Reduces a running game to what one seat may know and works out from that who sides with whom.
 * ViewFor copies the seat's own hand and the public record out of the Game; other hands enter only
 * as sizes. Read then replays the announcements and after them the turns through PublicSides,
 * counts the cards, and passes the seat's own fives with the shown sides to Relations. Everything
 * in PublicSides follows from who is shown to hold the two fives, who commits and who kicks.
 */
#include "bot_view.h"

#include <algorithm>

#include "table.h"

namespace jj::server {

ValueCounts CountValues(std::span<const Card> cards) {
  ValueCounts out{};
  for (const auto& c : cards) {
    // Values outside the eight to big joker range are skipped, since their index would fall
    // outside the array.
    if (c.value >= kEight && c.value <= kBigJoker) ++out[static_cast<std::size_t>(ValueIndex(c.value))];
  }
  return out;
}

const ValueCounts& DeckCounts() {
  static const ValueCounts kDeck = [] {
    const auto deck = StandardDeck();
    return CountValues(deck);
  }();
  return kDeck;
}

int CardCount(const ValueCounts& counts) {
  int n = 0;
  for (const auto c : counts) n += c;
  return n;
}

void PublicSides::ShowFive(int seat, std::uint8_t suit) {
  fiveHolder[suit == kHearts ? 1 : 0] = seat;
  Settle();
}

// Spreads what is known of the fives to the sides, and can run again after each new fact. One
// known holder marks only that seat; holders 0 and 2 fix all four as 1, -1, 1, -1; the same seat
// twice is a lone player against the other three.
void PublicSides::Settle() {
  for (const int holder : fiveHolder) {
    if (holder >= 0) side[static_cast<std::size_t>(holder)] = 1;
  }
  if (fiveHolder[0] >= 0 && fiveHolder[0] == fiveHolder[1]) lone = fiveHolder[0];
  if (lone >= 0) {
    for (int s = 0; s < 4; ++s) side[static_cast<std::size_t>(s)] = s == lone ? 1 : -1;
    return;
  }
  if (fiveHolder[0] >= 0 && fiveHolder[1] >= 0) {
    for (int s = 0; s < 4; ++s) {
      side[static_cast<std::size_t>(s)] = s == fiveHolder[0] || s == fiveHolder[1] ? 1 : -1;
    }
  }
}

void PublicSides::Declared(const Announcement& a) {
  const auto seat = static_cast<std::size_t>(a.seat & 3);
  switch (a.code) {
    case decl::kOpeningDeclare:
    case decl::kDeclare:
      side[seat] = 1;
      committer = a.seat;
      committerSide = 1;
      // The declarer's five; a holder of both shows the five of hearts, which says nothing of the other.
      ShowFive(a.seat, a.byte15 == kHearts ? kHearts : kDiamonds);
      break;
    case decl::kAlone:
      committer = a.seat;
      committerSide = 1;
      // Naming the seat for both fives is what makes Settle mark it as lone.
      fiveHolder = {a.seat, a.seat};
      Settle();
      break;
    case decl::kOpeningSeize:
    case decl::kSeize: {
      side[seat] = -1;
      committer = a.seat;
      committerSide = -1;
      const int diamond = SeatOfMask(a.byte12);
      const int heart = SeatOfMask(a.byte14);
      // A negative seat must not overwrite a holder shown earlier.
      if (diamond >= 0) fiveHolder[0] = diamond;
      if (heart >= 0) fiveHolder[1] = heart;
      Settle();
      break;
    }
    case decl::kOpeningKick:
    case decl::kKick:
      // Only the other side of the committer is asked to kick.
      if (committer >= 0 && side[seat] == 0) side[seat] = -committerSide;
      Settle();
      break;
    default:
      break;
  }
}

void PublicSides::Played(int seat, std::span<const Card> cards) {
  for (const auto& c : cards) {
    if (IsKeyFive(c)) ShowFive(seat, c.suit);
  }
}

// The cases run from the surest knowledge down: own both fives, another lone seat, one own five,
// none. An earlier case returns before the later ones, which assume two against two.
std::array<int, 4> Relations(int seat, bool diamondFive, bool heartFive, const PublicSides& sides) {
  std::array<int, 4> rel{};
  auto others = [seat](auto&& f) {
    for (int s = 0; s < 4; ++s) {
      if (s != seat) f(s, static_cast<std::size_t>(s));
    }
  };
  if (diamondFive && heartFive) {
    others([&](int, std::size_t i) { rel[i] = -1; });
    return rel;
  }
  if (sides.lone >= 0 && sides.lone != seat) {
    others([&](int s, std::size_t i) { rel[i] = s == sides.lone ? -1 : 1; });
    return rel;
  }
  if (diamondFive || heartFive) {
    // The holder of the other five is the partner; the other side holds no five.
    const int other = sides.fiveHolder[diamondFive ? 1 : 0];
    int partner = other >= 0 && other != seat ? other : -1;
    std::vector<int> open;
    others([&](int s, std::size_t i) {
      if (partner < 0 && sides.side[i] == 1) partner = s;
      if (sides.side[i] != -1) open.push_back(s);
    });
    // Elimination: if seat 0 holds a five and seats 1 and 3 are shown as the other side, only seat
    // 2 is left as partner.
    if (partner < 0 && open.size() == 1) partner = open.front();
    others([&](int s, std::size_t i) {
      if (partner >= 0) {
        rel[i] = s == partner ? 1 : -1;
      } else {
        rel[i] = sides.side[i] == -1 ? -1 : 0;
      }
    });
    return rel;
  }
  // No five: the holders are the opponents, everybody else a partner.
  int keys = 0;
  others([&](int, std::size_t i) {
    rel[i] = -sides.side[i];
    if (sides.side[i] == 1) ++keys;
  });
  // With both opponents found, the one remaining seat must be the partner even if nothing has
  // shown it.
  if (keys == 2) {
    others([&](int, std::size_t i) {
      if (rel[i] == 0) rel[i] = 1;
    });
  }
  return rel;
}

namespace {

Play Stripped(Play p) {
  for (auto& c : p.cards) c.id = 0;
  return p;
}

}  // namespace

BotView ViewFor(const Game& game, int seat) {
  BotView v;
  v.seat = seat;
  v.hand = game.hand(seat);
  v.phase = game.phase();
  if (v.phase == Phase::kDeclaring && game.actor() == seat) {
    if (const auto p = game.declarations().prompt()) v.mask = p->mask;
  }
  if (v.phase != Phase::kDeclaring) v.opener = game.opener();
  for (int s = 0; s < 4; ++s) {
    const auto i = static_cast<std::size_t>(s);
    v.counts[i] = static_cast<int>(game.hand(s).size());
    v.places[i] = game.places()[i];
  }
  v.table = Stripped(game.tablePlay());
  v.lastPlayer = game.lastPlayer();
  v.firstLead = game.firstLead();
  v.multiplier = game.declarations().multiplier();
  v.said = game.declarations().history();
  v.turns.reserve(game.turns().size());
  for (const auto& t : game.turns()) v.turns.push_back(SeenTurn{t.reported, Stripped(t.play)});
  // Counts back from the newest turn to the last real play, so play, pass, pass gives 2. With an
  // empty table the trailing passes belong to a finished trick and the count stays 0.
  if (!v.table.empty()) {
    for (auto it = v.turns.rbegin(); it != v.turns.rend() && it->play.empty(); ++it) ++v.passes;
  }
  return v;
}

Reading Read(const BotView& view) {
  Reading r;
  r.mine = CountValues(view.hand);
  for (const auto& c : view.hand) {
    if (IsKeyFive(c)) (c.suit == kHearts ? r.heartFive : r.diamondFive) = true;
  }
  for (const auto& a : view.said) r.sides.Declared(a);
  for (const auto& t : view.turns) {
    if (t.play.empty()) continue;
    for (const auto& c : t.play.cards) {
      ++r.gone[static_cast<std::size_t>(ValueIndex(c.value))];
      // A five this seat has played still tells its side.
      if (t.seat == view.seat && IsKeyFive(c)) (c.suit == kHearts ? r.heartFive : r.diamondFive) = true;
    }
    r.sides.Played(t.seat, t.play.cards);
  }
  const auto& deck = DeckCounts();
  for (std::size_t i = 0; i < r.unseen.size(); ++i) {
    // Of four cards of a value, one played and two in hand leave 1. The view must be consistent,
    // because the result is unsigned and cannot go below zero.
    r.unseen[i] = static_cast<std::uint8_t>(deck[i] - r.gone[i] - r.mine[i]);
  }
  r.relation = Relations(view.seat, r.diamondFive, r.heartFive, r.sides);
  return r;
}

}  // namespace jj::server
