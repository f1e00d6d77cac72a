/*
 * Chooses a move or a declaration by trying the candidates on complete deals, playing each deal
 * out with the second level's rules and keeping the candidate with the highest total for the seat.
 * For a play, a deal from SampleHands becomes a SimTable, Step makes the candidate move, PlayOut
 * finishes the game and ResultFor scores it. For a declaration, Replay first brings a Declarations
 * object to the seat's own prompt. The oracle functions take the same path with the real hands in
 * place of sampled ones. Totals are matched to candidates by index, so the two lists must stay in
 * the same order.
 */
#include "bot_search.h"

#include <algorithm>
#include <chrono>

#include "table.h"

namespace jj::server {
namespace {

std::size_t At(int index) { return static_cast<std::size_t>(index); }

// Looks at the three seats after this one and then at the seat itself, so a seat may follow itself
// when it alone has cards. With all hands empty it returns the seat it was given.
int NextActive(const SimTable& t, int seat) {
  int s = NextSeat(seat);
  for (int i = 0; i < 4; ++i, s = NextSeat(s)) {
    if (t.sizes[At(s)] > 0) return s;
  }
  return seat;
}

// fiveSeat keeps its value after a five is played, so the sides stay the same to the end of the
// game. When one seat holds both fives, a single entry is true.
std::array<bool, 4> KeySide(const SimTable& t) {
  std::array<bool, 4> key{};
  for (int s = 0; s < 4; ++s) key[At(s)] = s == t.fiveSeat[0] || s == t.fiveSeat[1];
  return key;
}

// Diamonds are 0 and hearts 1, the order fiveSeat, fivePlayed and fiveHolder are read in. Other
// suits would also give 0, so callers test IsKeyFive first.
int FiveIndex(std::uint8_t suit) { return suit == kHearts ? 1 : 0; }

// The card a 天踹 showed: its picture number less 2, back to a face.
std::optional<Card> ShownCard(std::uint8_t byte15) {
  if (byte15 < 2) return std::nullopt;
  const int picture = byte15 - 2;
  // Sixteen pictures make a row and each row is one suit bit. Byte 21 is picture 19: row 1, face
  // 3, so the three of suit 1 << 1.
  const int row = picture / 16;
  const int face = picture % 16;
  if (row > 3) return std::nullopt;
  const std::uint8_t suit = static_cast<std::uint8_t>(1u << row);
  switch (face) {
    case 3:
      return Card{kThree, suit, 0};
    case 5:
      return Card{kFive, suit, 0};
    default:
      break;
  }
  // The jokers take faces 0 and 1 of row 1, so they are picked out by the whole picture number:
  // byte 18 is the small one, byte 19 the big one.
  if (picture == 16) return Card{kSmallJoker, kDiamonds, 0};
  if (picture == 17) return Card{kBigJoker, kDiamonds, 0};
  if (face >= kEight && face <= kTwo) return Card{static_cast<std::uint8_t>(face), suit, 0};
  return std::nullopt;
}

using Clock = std::chrono::steady_clock;

// A thinkMs of 0 or less never runs out. The steady clock does not jump when the system time is
// changed.
bool OutOfTime(Clock::time_point start, int thinkMs) {
  return thinkMs > 0 && Clock::now() - start > std::chrono::milliseconds(thinkMs);
}

// Needs the hands as dealt, before any card is played: the opener and the holders of the fives are
// found by looking for those cards.
Declarations::Setup SetupOf(const std::array<std::vector<Card>, 4>& hands) {
  Declarations::Setup setup;
  for (int s = 0; s < 4; ++s) {
    for (const auto& c : hands[At(s)]) {
      if (IsHeartEight(c)) setup.opener = s;
      if (IsKeyFive(c)) (c.suit == kHearts ? setup.heartFive : setup.diamondFive) = s;
    }
  }
  return setup;
}

// Compares whole masks, not single bits: a prompt that offers anything besides the one declaration
// and a pass does not match.
bool RoundOneMask(std::uint16_t mask) {
  return mask == (decl::kAlone | decl::kPass) || mask == (decl::kOpeningDeclare | decl::kPass) ||
         mask == (decl::kOpeningSeize | decl::kPass);
}

// Answers the prompts as the table saw them: each announcement where its seat was asked, a pass
// everywhere else, up to the viewer's own prompt. False when the sampled deal cannot have led there.
bool Replay(Declarations& d, const BotView& view) {
  // Counts the announcements already placed; the viewer's prompt can be the goal only when none
  // are left.
  std::size_t next = 0;
  for (int guard = 0; guard < 64; ++guard) {
    const auto p = d.prompt();
    if (!p) return false;
    if (next == view.said.size() && p->seat == view.seat) {
      if (p->mask == view.mask) return true;
      // The viewer may be asked twice. If this is a first-round prompt and the real one is later,
      // the viewer must have passed here, so the replay goes on with a pass. Any other difference
      // in the masks rules the deal out.
      if (!RoundOneMask(p->mask) || RoundOneMask(view.mask)) return false;
    }
    std::uint16_t bit = decl::kPass;
    // An announcement waits until its own seat is asked and offered that bit; the prompts before
    // it get a pass.
    if (next < view.said.size() && view.said[next].seat == p->seat && (p->mask & view.said[next].code) != 0) {
      bit = view.said[next].code;
      ++next;
    }
    // A refused answer or a surrender rules the deal out, since the viewer is still being asked.
    if (!d.Answer(bit, nullptr) || d.surrendered() != Side::kNone) return false;
  }
  return false;
}

// Answers the remaining prompts with the second level's choice, each seat judged by its own hand
// alone. If an answer is refused, a pass is tried, and the guard bounds the loop.
void FinishDeclarations(Declarations& d, const std::array<std::vector<Card>, 4>& hands) {
  for (int guard = 0; guard < 64; ++guard) {
    const auto p = d.prompt();
    if (!p) return;
    if (!d.Answer(NormalDeclare(CountValues(hands[At(p->seat)]), p->mask), nullptr)) d.Answer(decl::kPass, nullptr);
  }
}

// Builds the table at the start of play: full hands, the holder of the eight of hearts to lead,
// and the sides as far as the declarations made them public.
SimTable DealTable(const std::array<std::vector<Card>, 4>& hands, const Declarations& d) {
  SimTable t;
  for (int s = 0; s < 4; ++s) {
    t.hands[At(s)] = CountValues(hands[At(s)]);
    t.sizes[At(s)] = static_cast<int>(hands[At(s)].size());
    for (const auto& c : hands[At(s)]) {
      if (IsKeyFive(c)) t.fiveSeat[At(FiveIndex(c.suit))] = s;
      if (IsHeartEight(c)) t.actor = s;
    }
  }
  t.firstLead = true;
  for (const auto& a : d.history()) t.sides.Declared(a);
  t.declaredLone = d.loneSeat();
  t.declarationFactor = d.multiplier();
  return t;
}

// The seat's result of the declarations as they ended, playing the game out when nobody gave up.
int AfterDeclarations(const Declarations& d, const std::array<std::vector<Card>, 4>& hands, int seat) {
  // After a surrender there is no play to rank, so all four places are 4 and Judge gets the side
  // that gave up. No capture factor is applied: a share of 1 with multiplier 2 and double factor 2
  // gives 4.
  if (d.surrendered() != Side::kNone) {
    std::array<bool, 4> key{};
    for (int s = 0; s < 4; ++s) key[At(s)] = d.IsKeySide(s);
    const Verdict v = Judge({4, 4, 4, 4}, key, d.loneSeat(), d.doubleHolder(), d.surrendered());
    return v.shares[At(seat)] * d.multiplier() * v.doubleFactor;
  }
  SimTable t = DealTable(hands, d);
  PlayOut(t);
  return ResultFor(t, seat);
}

// Splits the mask into its bits, lowest first: 0b101 gives 1 and 4. The loop ends when the shift
// pushes the bit out of 16 bits and the cast leaves 0.
std::vector<std::uint16_t> Choices(std::uint16_t mask) {
  std::vector<std::uint16_t> out;
  for (std::uint16_t bit = 1; bit != 0; bit = static_cast<std::uint16_t>(bit << 1)) {
    if ((mask & bit) != 0) out.push_back(bit);
  }
  return out;
}

// A pass is a candidate only when there is a play to answer, and it stands first. A hand that
// cannot beat the table thus has the pass as its one candidate, and the searches return early.
std::vector<Move> Candidates(const Situation& s) {
  auto moves = LegalMoves(s.hand, s.table, s.firstLead);
  if (!s.table.pass()) moves.insert(moves.begin(), Move{});
  return moves;
}

// A move not in the list gives 0, which is a valid index as long as the list is not empty.
std::size_t IndexOf(const std::vector<Move>& moves, const Move& m) {
  const auto it = std::find(moves.begin(), moves.end(), m);
  return it == moves.end() ? 0 : static_cast<std::size_t>(it - moves.begin());
}

// The best total; the second level's own choice keeps a tie.
template <typename T>
std::size_t Best(const std::vector<T>& totals, std::size_t base) {
  // The strict comparison keeps the base on a tie: totals 5, 7, 7 give index 2 from base 2, but
  // index 1 from base 0.
  std::size_t best = base;
  for (std::size_t i = 0; i < totals.size(); ++i) {
    if (totals[i] > totals[best]) best = i;
  }
  return best;
}

}  // namespace

// Gives the actor no more than its seat could know, although the table holds every hand. The
// others' cards appear only as a sum by value: 4 in the deck, 1 gone and 2 in hand leave 1 unseen.
Situation SituationOf(const SimTable& t, int seat) {
  Situation s;
  s.seat = seat;
  s.hand = t.hands[At(seat)];
  s.size = t.sizes[At(seat)];
  const auto& deck = DeckCounts();
  for (std::size_t i = 0; i < s.unseen.size(); ++i) {
    s.unseen[i] = static_cast<std::uint8_t>(deck[i] - t.gone[i] - s.hand[i]);
  }
  s.counts = t.sizes;
  s.table = t.table;
  s.lastPlayer = t.lastPlayer;
  s.firstLead = t.firstLead;
  s.relation = Relations(seat, t.fiveSeat[0] == seat, t.fiveSeat[1] == seat, t.sides);
  return s;
}

// Applies one move for t.actor and sets the next actor. It does not check legality, so the move
// must come from LegalMoves or NormalMove, and a pass needs a lastPlayer already set.
void Step(SimTable& t, const Move& move) {
  const int seat = t.actor;
  if (move.pass()) {
    ++t.passes;
    const bool lastIn = t.sizes[At(t.lastPlayer)] > 0;
    int active = 0;
    for (const int n : t.sizes) active += n > 0 ? 1 : 0;
    // A round closes when everyone who could answer has passed. With four seats in and the last
    // player among them that takes three passes. If that player has just gone out, the three left
    // must all pass, and the next seat with cards leads.
    if (t.passes >= (lastIn ? active - 1 : active)) {
      t.table = Move{};
      t.passes = 0;
      t.actor = lastIn ? t.lastPlayer : NextActive(t, t.lastPlayer);
    } else {
      t.actor = NextActive(t, seat);
    }
    return;
  }
  Take(t.hands[At(seat)], move);
  t.sizes[At(seat)] -= move.cards();
  if (move.jokers) {
    ++t.gone[At(ValueIndex(kSmallJoker))];
    ++t.gone[At(ValueIndex(kBigJoker))];
  } else {
    t.gone[At(ValueIndex(move.value))] = static_cast<std::uint8_t>(t.gone[At(ValueIndex(move.value))] + move.type);
    if (move.value == kFive) {
      for (int k = 0; k < move.type; ++k) {
        // A Move does not say which five it plays. A seat with both is taken to play diamonds
        // first, so a pair marks diamonds and then hearts, and the five becomes public in sides.
        const int which = t.fiveSeat[0] == seat && !t.fivePlayed[0] ? 0 : 1;
        t.fivePlayed[At(which)] = true;
        t.sides.ShowFive(seat, which == 0 ? kDiamonds : kHearts);
      }
    }
  }
  t.firstLead = false;
  t.lastPlayer = seat;
  t.passes = 0;
  t.table = move;
  // The place is recorded before the game-over test, so the move that ends the game still gets its
  // rank. The first seat out gets 1.
  if (t.sizes[At(seat)] == 0) t.places[At(seat)] = ++t.out;
  if (t.over()) return;
  t.actor = NextActive(t, seat);
}

// Builds a fresh Situation for every step, since each move changes the counts and what is public.
// The guard bounds the loop at 400 steps.
void PlayOut(SimTable& t) {
  for (int guard = 0; guard < 400 && !t.over(); ++guard) Step(t, NormalMove(SituationOf(t, t.actor)));
}

int ResultFor(const SimTable& t, int seat) {
  std::array<int, 4> places{};
  // A seat still holding cards has place 0 and is ranked 4 for Judge: places 1, 0, 2, 3 become 1,
  // 4, 2, 3.
  for (int s = 0; s < 4; ++s) places[At(s)] = t.places[At(s)] == 0 ? 4 : t.places[At(s)];
  const Verdict v = Judge(places, KeySide(t), t.declaredLone, t.fiveSeat[0] == t.fiveSeat[1], Side::kNone);
  return v.shares[At(seat)] * t.declarationFactor * v.captureFactor * v.doubleFactor;
}

// Deals the cards the viewer cannot see into the other hands in three steps: cards already shown,
// then key fives where the sides allow them, then the rest at random. The order matters, because
// later cards must not fill room a known card needs. Returns nullopt when the cards cannot be
// placed.
std::optional<std::array<std::vector<Card>, 4>> SampleHands(const BotView& view, const Reading& reading, Rng& rng) {
  std::array<std::vector<Card>, 4> hands;
  std::array<int, 4> room{};
  // The viewer's room is 0, so nothing is dealt to the hand it already has.
  for (int s = 0; s < 4; ++s) room[At(s)] = s == view.seat ? 0 : view.counts[At(s)];
  hands[At(view.seat)] = view.hand;

  std::vector<Card> pool;
  // What is left is the deck without the viewer's hand and the cards played. Cards are matched by
  // face, which relies on each face being in the deck once.
  for (const auto& face : StandardDeck()) {
    auto same = [&](const Card& c) { return c.SameFace(face); };
    if (std::any_of(view.hand.begin(), view.hand.end(), same)) continue;
    bool played = false;
    for (const auto& t : view.turns) played = played || std::any_of(t.play.cards.begin(), t.play.cards.end(), same);
    if (!played) pool.push_back(face);
  }
  // Moves one card from the pool to a seat. It changes nothing when the card is no longer in the
  // pool or the seat is unknown, the viewer or full, so the calls below need not check first.
  auto give = [&](int seat, const Card& card) {
    const auto it = std::find_if(pool.begin(), pool.end(), [&](const Card& c) { return c.SameFace(card); });
    if (it == pool.end() || seat < 0 || seat == view.seat || room[At(seat)] == 0) return false;
    hands[At(seat)].push_back(*it);
    --room[At(seat)];
    pool.erase(it);
    return true;
  };
  // What the declarations showed stays where it was shown.
  const PublicSides& sides = reading.sides;
  for (int k = 0; k < 2; ++k) give(sides.fiveHolder[At(k)], Card{kFive, k == 0 ? kDiamonds : kHearts, 0});
  for (const auto& a : view.said) {
    if (a.code == decl::kOpeningKick) {
      if (const auto shown = ShownCard(a.byte15)) give(a.seat, *shown);
    }
  }
  // A five left unplaced goes to a seat that may hold it, as likely as its room.
  const bool holder = reading.diamondFive || reading.heartFive;
  bool partnerKnown = false;
  for (int s = 0; s < 4; ++s) partnerKnown = partnerKnown || (s != view.seat && reading.relation[At(s)] > 0);
  // A viewer with a five looks for its partner: the known one, or else any seat not known as an
  // opponent. A viewer without one leaves out its known partners, as the fives are on the other
  // side. A negative side rules a seat out in both cases.
  auto mayHoldFive = [&](int s) {
    if (s == view.seat || sides.side[At(s)] < 0) return false;
    const int rel = reading.relation[At(s)];
    if (holder) return partnerKnown ? rel > 0 : rel >= 0;
    return rel <= 0;
  };
  for (int k = 0; k < 2; ++k) {
    const Card five{kFive, k == 0 ? kDiamonds : kHearts, 0};
    // A five in the viewer's hand, already played or placed above is not in the pool and needs no
    // seat.
    if (std::none_of(pool.begin(), pool.end(), [&](const Card& c) { return c.SameFace(five); })) continue;
    int total = 0;
    for (int s = 0; s < 4; ++s) total += mayHoldFive(s) ? room[At(s)] : 0;
    if (total == 0) return std::nullopt;
    // Walks the seats with the drawn number. With rooms 5, 0 and 3 a draw of 6 passes the first
    // seat and becomes 1, passes the empty one, and lands on the third, so the chances are 5 in 8
    // and 3 in 8.
    int pick = static_cast<int>(rng.Below(static_cast<std::uint32_t>(total)));
    for (int s = 0; s < 4; ++s) {
      if (!mayHoldFive(s)) continue;
      if (pick < room[At(s)]) {
        give(s, five);
        break;
      }
      pick -= room[At(s)];
    }
  }
  // A Fisher-Yates shuffle: each position swaps with one at or below it.
  for (std::size_t i = pool.size(); i > 1; --i) std::swap(pool[i - 1], pool[rng.Below(static_cast<std::uint32_t>(i))]);
  std::size_t next = 0;
  for (int s = 0; s < 4; ++s) {
    for (; room[At(s)] > 0; --room[At(s)]) {
      if (next == pool.size()) return std::nullopt;
      hands[At(s)].push_back(pool[next++]);
    }
  }
  return hands;
}

// Rebuilds the current position around the given hands, which hold only cards still unplayed. What
// has happened so far comes from the view and the reading.
SimTable TableOf(const BotView& view, const Reading& reading, const std::array<std::vector<Card>, 4>& hands) {
  SimTable t;
  for (int s = 0; s < 4; ++s) {
    t.hands[At(s)] = CountValues(hands[At(s)]);
    t.sizes[At(s)] = static_cast<int>(hands[At(s)].size());
    t.places[At(s)] = view.places[At(s)];
    if (t.places[At(s)] > 0) ++t.out;
    for (const auto& c : hands[At(s)]) {
      if (IsKeyFive(c)) t.fiveSeat[At(FiveIndex(c.suit))] = s;
    }
  }
  // Played fives are in no hand any more, so their seats come from the turns. Without this KeySide
  // would lose a holder who has already played its five.
  for (const auto& turn : view.turns) {
    for (const auto& c : turn.play.cards) {
      if (!IsKeyFive(c)) continue;
      t.fiveSeat[At(FiveIndex(c.suit))] = turn.seat;
      t.fivePlayed[At(FiveIndex(c.suit))] = true;
    }
  }
  t.table = ToMove(view.table);
  t.lastPlayer = view.lastPlayer;
  t.passes = view.passes;
  t.actor = view.seat;
  t.firstLead = view.firstLead;
  t.gone = reading.gone;
  t.sides = reading.sides;
  for (const auto& a : view.said) {
    if (a.code == decl::kAlone) t.declaredLone = a.seat;
  }
  t.declarationFactor = view.multiplier;
  return t;
}

namespace {

// Each move played out on the same deals; the totals of the seat's results.
void ScoreMoves(const BotView& view, const Reading& reading, const std::vector<Move>& moves,
                const std::array<std::vector<Card>, 4>& hands, std::vector<long>& totals) {
  // Built once per deal and copied for each move, so the moves are compared on the same cards and
  // one play-out cannot disturb the next.
  const SimTable table = TableOf(view, reading, hands);
  for (std::size_t i = 0; i < moves.size(); ++i) {
    SimTable t = table;
    Step(t, moves[i]);
    PlayOut(t);
    totals[i] += ResultFor(t, view.seat);
  }
}

bool ScoreChoices(const BotView& view, const std::vector<std::uint16_t>& choices,
                  const std::array<std::vector<Card>, 4>& hands, std::vector<long>& totals) {
  Declarations d(SetupOf(hands));
  // Runs before any total is touched, so a deal that fails here leaves the totals as they were and
  // can simply be dropped.
  if (!Replay(d, view)) return false;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    Declarations c = d;
    if (!c.Answer(choices[i], nullptr)) continue;
    FinishDeclarations(c, hands);
    totals[i] += AfterDeclarations(c, hands, view.seat);
  }
  return true;
}

}  // namespace

// Starts from the second level's move, which stands when there is nothing to choose or no deal
// could be sampled.
SearchResult SearchPlay(const BotView& view, Rng& rng, int samples, int thinkMs) {
  const Reading reading = Read(view);
  Situation me = SituationOf(view, reading);
  SearchResult result;
  result.move = NormalMove(me);
  me.firstLead = view.firstLead;
  const auto moves = Candidates(me);
  if (moves.size() <= 1) return result;
  // Takes one draw from the caller's stream, so later decisions see the same stream however many
  // samples this one had time for.
  Rng sampler(rng.Next());
  std::vector<long> totals(moves.size());
  const auto start = Clock::now();
  // Deals that cannot be completed do not count as samples, so up to three tries are allowed for
  // each one wanted: 600 for 200.
  for (int tries = 0; tries < 3 * samples && result.samples < samples; ++tries) {
    // The clock is heeded only after a first sample, so a very short limit still gives a searched
    // answer if a deal works out.
    if (result.samples > 0 && OutOfTime(start, thinkMs)) break;
    const auto hands = SampleHands(view, reading, sampler);
    if (!hands) continue;
    ScoreMoves(view, reading, moves, *hands, totals);
    ++result.samples;
  }
  if (result.samples > 0) result.move = moves[Best(totals, IndexOf(moves, result.move))];
  return result;
}

SearchResult SearchDeclare(const BotView& view, Rng& rng, int samples, int thinkMs) {
  const Reading reading = Read(view);
  SearchResult result;
  result.bit = NormalDeclare(reading.mine, view.mask);
  const auto choices = Choices(view.mask);
  if (choices.size() <= 1) return result;
  Rng sampler(rng.Next());
  std::vector<long> totals(choices.size());
  const auto start = Clock::now();
  for (int tries = 0; tries < 3 * samples && result.samples < samples; ++tries) {
    if (result.samples > 0 && OutOfTime(start, thinkMs)) break;
    const auto hands = SampleHands(view, reading, sampler);
    // A sampled deal must also lead to the announcements heard and the mask now offered; one that
    // does not uses up a try.
    if (!hands || !ScoreChoices(view, choices, *hands, totals)) continue;
    ++result.samples;
  }
  if (result.samples == 0) return result;
  const auto base = std::find(choices.begin(), choices.end(), result.bit);
  // The second level's bit is the base for ties; if it is not among the choices, the lowest bit
  // is.
  result.bit = choices[Best(totals, base == choices.end() ? 0 : static_cast<std::size_t>(base - choices.begin()))];
  return result;
}

namespace {

// The second level, now and then a legal move at random instead: play-outs that do not all follow
// one line, so that a move is judged by more than the second level's exact answers to it.
void PlayOutShaken(SimTable& t, Rng& rng) {
  for (int guard = 0; guard < 400 && !t.over(); ++guard) {
    const Situation s = SituationOf(t, t.actor);
    Move m = NormalMove(s);
    if (rng.Chance(10)) {
      const auto c = Candidates(s);
      // The random pick may be a pass when the seat is following, or the second level's own move
      // again.
      if (!c.empty()) m = c[rng.Below(static_cast<std::uint32_t>(c.size()))];
    }
    Step(t, m);
  }
}

// Play-outs for each candidate move, with no time limit: six moves mean 2,400 games for one
// decision.
constexpr int kOraclePlayOuts = 400;

}  // namespace

SearchResult OraclePlay(const BotView& view, const std::array<std::vector<Card>, 4>& hands) {
  const Reading reading = Read(view);
  const SimTable table = TableOf(view, reading, hands);
  const Situation me = SituationOf(table, view.seat);
  SearchResult result;
  result.move = NormalMove(me);
  const auto moves = Candidates(me);
  if (moves.size() <= 1) return result;
  std::vector<long> totals(moves.size());
  // Its own stream from the position, so that the oracle's games replay too.
  Rng shake(MixSeed(static_cast<std::uint64_t>(view.turns.size()), static_cast<std::uint64_t>(view.seat), 11));
  for (int k = 0; k < kOraclePlayOuts; ++k) {
    // The moves share one seed per round, so each is tried against the same stream of random
    // numbers and luck weighs less in the comparison.
    const std::uint64_t seed = shake.Next();
    for (std::size_t i = 0; i < moves.size(); ++i) {
      SimTable t = table;
      Step(t, moves[i]);
      Rng rng(seed);
      PlayOutShaken(t, rng);
      totals[i] += ResultFor(t, view.seat);
    }
  }
  result.samples = kOraclePlayOuts;
  result.move = moves[Best(totals, IndexOf(moves, result.move))];
  return result;
}

// The deal is known and the play-outs make no random draws, so a single pass over the choices is
// enough. If the replay does not reach the viewer's prompt, the second level's answer stands with
// samples at 0.
SearchResult OracleDeclare(const BotView& view, const std::array<std::vector<Card>, 4>& hands) {
  const Reading reading = Read(view);
  SearchResult result;
  result.bit = NormalDeclare(reading.mine, view.mask);
  const auto choices = Choices(view.mask);
  if (choices.size() <= 1) return result;
  std::vector<long> totals(choices.size());
  if (!ScoreChoices(view, choices, hands, totals)) return result;
  result.samples = 1;
  const auto base = std::find(choices.begin(), choices.end(), result.bit);
  result.bit = choices[Best(totals, base == choices.end() ? 0 : static_cast<std::size_t>(base - choices.begin()))];
  return result;
}

}  // namespace jj::server
