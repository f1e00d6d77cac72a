/*
 * Runs one game from the declarations through the tricks to the score. Begin names the first
 * actor; after that each accepted Declare, PlayCards or Pass updates the state, picks the next
 * actor and appends events to the caller's list in the order they happened. phase_ and actor_
 * decide whose move is accepted, while hands_, table_, passes_ and out_ carry the trick and the
 * order of going out. Finish closes the game after a surrender or once three seats are out, and
 * has Judge turn places and sides into shares.
 */
#include "game.h"

#include <algorithm>

#include "table.h"

namespace jj::server {
namespace {

// Gives the first seat with a matching card, and seat 0 when nobody holds one.
int SeatHolding(const std::array<std::vector<Card>, 4>& hands, bool (*match)(const Card&)) {
  for (int s = 0; s < 4; ++s) {
    const auto& h = hands[static_cast<std::size_t>(s)];
    if (std::any_of(h.begin(), h.end(), match)) return s;
  }
  return 0;
}

Declarations::Setup SetupFor(const std::array<std::vector<Card>, 4>& hands) {
  Declarations::Setup setup;
  setup.opener = SeatHolding(hands, IsHeartEight);
  setup.diamondFive = SeatHolding(hands, [](const Card& c) { return IsKeyFive(c) && c.suit == kDiamonds; });
  setup.heartFive = SeatHolding(hands, [](const Card& c) { return IsKeyFive(c) && c.suit == kHearts; });
  for (int s = 0; s < 4; ++s) {
    const auto& h = hands[static_cast<std::size_t>(s)];
    // HighFirst puts the highest card first, so the minimum is the top card. The search is needed
    // because the constructor calls this before it sorts the hands.
    const auto top = std::min_element(h.begin(), h.end(), HighFirst);
    setup.highestPicture[static_cast<std::size_t>(s)] = top == h.end() ? 0 : CardPicture(*top);
  }
  return setup;
}

}  // namespace

// Expects places 1 to 4, with 4 for a seat still holding cards. The result is first found for the
// key side and then turned into a share per seat.
Verdict Judge(const std::array<int, 4>& places, const std::array<bool, 4>& keySide, int declaredLone, bool doubleHolder,
              Side surrendered) {
  Verdict v;
  v.loneSeat = declaredLone;
  // A holder of both fives who never declared it still plays alone against three, at a factor of
  // 3.
  if (doubleHolder && declaredLone < 0) {
    for (int s = 0; s < 4; ++s) {
      if (keySide[static_cast<std::size_t>(s)]) v.loneSeat = s;
    }
    v.doubleFactor = 3;
  }
  // +1 for the key side winning, -1 for it losing, 0 for a draw.
  int keyResult = 0;
  // Has to come before the places are read: a surrender falls in the declaring phase, when nobody
  // has gone out.
  if (surrendered != Side::kNone) {
    keyResult = surrendered == Side::kKey ? -1 : 1;
  } else if (v.loneSeat >= 0) {
    keyResult = places[static_cast<std::size_t>(v.loneSeat)] == 1 ? 1 : -1;
  } else {
    int first = 0;
    for (int s = 0; s < 4; ++s) {
      if (places[static_cast<std::size_t>(s)] == 1) first = s;
    }
    // Finds how the winner's partner finished. With places 1, 3, 2, 4 and seats 0 and 2 as the key
    // side, the partner is second, so the factor is 4 and the key side wins. A partner in last
    // place makes a draw.
    int partnerPlace = 4;
    for (int s = 0; s < 4; ++s) {
      if (s != first && keySide[static_cast<std::size_t>(s)] == keySide[static_cast<std::size_t>(first)]) {
        partnerPlace = places[static_cast<std::size_t>(s)];
      }
    }
    if (partnerPlace == 2) v.captureFactor = 4;
    if (partnerPlace == 3) v.captureFactor = 2;
    if (partnerPlace != 4) keyResult = keySide[static_cast<std::size_t>(first)] ? 1 : -1;
  }
  v.keyResult = keyResult;
  for (int s = 0; s < 4; ++s) {
    const auto i = static_cast<std::size_t>(s);
    const int side = keySide[i] ? keyResult : -keyResult;
    // The lone seat settles with three opponents, so a lone win gives 3, -1, -1, -1 and the shares
    // add up to zero.
    v.shares[i] = v.loneSeat >= 0 && s == v.loneSeat ? 3 * side : side;
  }
  return v;
}

// declarations_ is built from the member hands_, as the parameter has been moved from by then;
// hands_ must therefore stay declared before declarations_ in the class.
Game::Game(std::uint32_t number, std::array<std::vector<Card>, 4> hands)
    : number_(number), hands_(std::move(hands)), declarations_(SetupFor(hands_)) {
  for (auto& h : hands_) SortHighFirst(h);
  // Keeps the full deal, since hands_ shrinks as cards are played.
  dealt_ = hands_;
  opener_ = SeatHolding(hands_, IsHeartEight);
}

// Skips seats that have gone out; gives back the starting seat if no hand has cards left.
int Game::NextActive(int seat) const {
  int s = NextSeat(seat);
  for (int i = 0; i < 4; ++i, s = NextSeat(s)) {
    if (!hands_[static_cast<std::size_t>(s)].empty()) return s;
  }
  return seat;
}

int Game::ActiveCount() const {
  return static_cast<int>(std::count_if(hands_.begin(), hands_.end(), [](const auto& h) { return !h.empty(); }));
}

void Game::Emit(TurnEvent turn, std::vector<GameEvent>* events) {
  lastTurn_ = turn;
  events->push_back(std::move(turn));
}

std::vector<GameEvent> Game::Begin() {
  std::vector<GameEvent> events;
  if (const auto p = declarations_.prompt()) {
    phase_ = Phase::kDeclaring;
    actor_ = p->seat;
    events.push_back(PromptEvent{*p});
  } else {
    StartPlay(&events);
  }
  return events;
}

// The opening event carries no cards and goes only through Emit, not into turns_, so it is never
// mistaken for a pass there.
void Game::StartPlay(std::vector<GameEvent>* events) {
  phase_ = Phase::kPlaying;
  actor_ = opener_;
  TurnEvent opening;
  opening.reported = opener_;
  opening.next = opener_;
  opening.state = round_state::kHandedLead;
  Emit(opening, events);
}

// A wrong phase, seat or bit returns false without adding events. The broadcast is pushed before
// the prompt, opening or end that follows from it.
bool Game::Declare(int seat, std::uint16_t bit, std::vector<GameEvent>* events) {
  if (phase_ != Phase::kDeclaring || seat != actor_) return false;
  std::optional<Announcement> said;
  if (!declarations_.Answer(bit, &said)) return false;
  if (said) events->push_back(DeclarationEvent{*said});
  if (declarations_.surrendered() != Side::kNone) {
    Finish(events);
  } else if (const auto p = declarations_.prompt()) {
    actor_ = p->seat;
    events->push_back(PromptEvent{*p});
  } else {
    StartPlay(events);
  }
  return true;
}

PlayError Game::PlayCards(int seat, std::span<const std::uint8_t> ids, std::vector<GameEvent>* events) {
  if (phase_ != Phase::kPlaying || seat != actor_) return PlayError::kNotHeld;
  auto& hand = hands_[static_cast<std::size_t>(seat)];
  Play play;
  if (const auto error = CheckIds(hand, ids, table_, firstLead_, &play); error != PlayError::kNone) return error;
  RemoveCards(hand, play.cards);
  firstLead_ = false;
  lastPlayer_ = seat;
  passes_ = 0;
  TurnEvent turn;
  turn.reported = seat;
  turn.play = play;
  turn.pause = play.IsJokerPair() || play.type == 4;
  table_ = std::move(play);
  // The stored copy is taken before place, next and state are filled in; only the emitted turn
  // carries those.
  turns_.push_back(turn);
  if (hand.empty()) turn.place = places_[static_cast<std::size_t>(seat)] = ++out_;
  // The third seat out ends the game at once. The fourth keeps place 0, which Finish turns into 4.
  if (out_ == 3) {
    turn.next = seat;
    turn.state = round_state::kOver;
    Emit(std::move(turn), events);
    Finish(events);
    return PlayError::kNone;
  }
  turn.next = actor_ = NextActive(seat);
  turn.state = round_state::kFollow;
  Emit(std::move(turn), events);
  return PlayError::kNone;
}

bool Game::Pass(int seat, std::vector<GameEvent>* events) {
  // An empty table refuses a pass: whoever has the lead must play.
  if (phase_ != Phase::kPlaying || seat != actor_ || table_.empty()) return false;
  ++passes_;
  TurnEvent turn;
  turn.reported = seat;
  turns_.push_back(turn);
  const bool lastStillIn = !hands_[static_cast<std::size_t>(lastPlayer_)].empty();
  // The last player does not answer their own play, so four active seats need 3 passes. If that
  // play emptied their hand, the three seats left must all pass, which is again 3.
  const int needed = lastStillIn ? ActiveCount() - 1 : ActiveCount();
  if (passes_ >= needed) {
    table_ = Play{};
    passes_ = 0;
    if (lastStillIn) {
      turn.next = lastPlayer_;
      turn.state = round_state::kWonLead;
    } else {
      // The winner of the trick has no cards to lead with, so the lead moves on to the next seat
      // that has.
      turn.next = NextActive(lastPlayer_);
      turn.state = round_state::kHandedLead;
    }
  } else {
    turn.next = NextActive(seat);
    turn.state = round_state::kFollow;
  }
  actor_ = turn.next;
  Emit(std::move(turn), events);
  return true;
}

// Moves for the current actor through the ordinary Declare, PlayCards and Pass, so the same checks
// and events apply. Does nothing once the game is over.
void Game::ActByDefault(std::vector<GameEvent>* events) {
  if (phase_ == Phase::kDeclaring) {
    Declare(actor_, decl::kPass, events);
  } else if (phase_ == Phase::kPlaying) {
    if (table_.empty()) {
      const Play lead = TimeoutLead(hand(actor_), firstLead_);
      std::vector<std::uint8_t> ids;
      for (const auto& c : lead.cards) ids.push_back(c.id);
      PlayCards(actor_, ids, events);
    } else {
      Pass(actor_, events);
    }
  }
}

void Game::Finish(std::vector<GameEvent>* events) {
  phase_ = Phase::kOver;
  actor_ = -1;
  Outcome& o = outcome_;
  for (int s = 0; s < 4; ++s) {
    const auto i = static_cast<std::size_t>(s);
    o.places[i] = places_[i] == 0 ? 4 : places_[i];
    o.keySide[i] = declarations_.IsKeySide(s);
  }
  o.columns = declarations_.columns();
  o.declarationFactor = declarations_.multiplier();
  o.surrendered = declarations_.surrendered();
  const bool lone = declarations_.loneSeat() >= 0;
  const bool both = declarations_.doubleHolder();
  o.loneSeat = lone ? declarations_.loneSeat() : -1;
  const Verdict v = Judge(o.places, o.keySide, o.loneSeat, both, o.surrendered);
  // Judge may name a lone seat that never declared; the local lone still tells the two apart for
  // the note.
  o.loneSeat = v.loneSeat;
  o.doubleFactor = v.doubleFactor;
  o.captureFactor = v.captureFactor;
  o.shares = v.shares;
  const int keyResult = v.keyResult;
  o.multiplier = o.declarationFactor * o.captureFactor * o.doubleFactor;

  if (o.surrendered == Side::kKey) {
    o.note = "锦九方投降";
  } else if (o.surrendered == Side::kOther) {
    o.note = "对方投降";
  } else if (o.loneSeat >= 0) {
    o.note = std::string(lone ? "独" : "双锦九") + (keyResult > 0 ? "胜" : "负");
  } else if (keyResult == 0) {
    o.note = "平局";
  } else {
    // Draws and lone games are handled above, so the factor here is either 4 or 2.
    o.note = std::string(keyResult > 0 ? "锦九方" : "对方") + (o.captureFactor == 4 ? "全捕" : "半捕");
  }
  events->push_back(DeclarationEvent{declarations_.Summary()});
  events->push_back(OverEvent{});
}

}  // namespace jj::server
