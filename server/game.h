// One game: the declaration rounds, the play and the outcome. A pure object: each action returns
// the events it caused and the room turns them into packets, clocks and log lines.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "cards.h"
#include "declarations.h"
#include "rules.h"

namespace jj::server {

struct PromptEvent {
  DeclarationPrompt prompt;
};

struct DeclarationEvent {
  Announcement announcement;
};

struct TurnEvent {
  int reported = 0;        // who played or passed; the opener in the opening notice
  int next = 0;            // who acts next
  std::uint8_t state = 0;  // round_state
  Play play;               // empty for a pass or the opening notice
  int place = 0;           // 1..3 when the reported player just went out
  bool pause = false;      // a joker pair or four of a kind: the client pauses to show it
};

struct OverEvent {};

using GameEvent = std::variant<PromptEvent, DeclarationEvent, TurnEvent, OverEvent>;

struct Outcome {
  std::array<int, 4> places{};    // 1..3 in the order players went out, 4 for those still holding cards
  std::array<int, 4> shares{};    // units won (+) or paid (-); they add up to 0
  std::array<bool, 4> keySide{};  // holders of the key fives
  int declarationFactor = 1;
  int captureFactor = 1;  // 4 for 全捕, 2 for 半捕
  int doubleFactor = 1;   // 3 for 双锦九
  int multiplier = 1;     // the product, byte 61 of the round-end record
  Side surrendered = Side::kNone;
  int loneSeat = -1;  // the player who plays alone (独 or both fives), or -1
  std::array<std::uint8_t, kDeclarationColumns> columns{};
  std::string note;  // UTF-8, at most 10 characters
};

enum class Phase { kDeclaring, kPlaying, kOver };

// Who won and by how much, from the places alone: the rules of the outcome shared by the judge and
// the bots' look-ahead.
struct Verdict {
  std::array<int, 4> shares{};  // units won (+) or paid (-), before the multiplier
  int captureFactor = 1;
  int doubleFactor = 1;
  int loneSeat = -1;
  int keyResult = 0;  // +1 the key side won, -1 it lost, 0 a draw
};
// places: 1..3 in the order players went out, 4 for the others. declaredLone: the seat that
// declared 独, or -1.
Verdict Judge(const std::array<int, 4>& places, const std::array<bool, 4>& keySide, int declaredLone, bool doubleHolder,
              Side surrendered);

class Game {
 public:
  Game(std::uint32_t number, std::array<std::vector<Card>, 4> hands);

  // The first prompt, or the opening notice when nobody is offered anything.
  std::vector<GameEvent> Begin();

  // Each returns false (a PlayError for plays) and changes nothing when the action is refused.
  bool Declare(int seat, std::uint16_t bit, std::vector<GameEvent>* events);
  PlayError PlayCards(int seat, std::span<const std::uint8_t> ids, std::vector<GameEvent>* events);
  bool Pass(int seat, std::vector<GameEvent>* events);
  // What the actor does when its time runs out: a pass of the prompt, the time-out lead, or a pass.
  void ActByDefault(std::vector<GameEvent>* events);

  std::uint32_t number() const { return number_; }
  Phase phase() const { return phase_; }
  int actor() const { return actor_; }
  int opener() const { return opener_; }
  const std::vector<Card>& hand(int seat) const { return hands_[static_cast<std::size_t>(seat)]; }
  const std::vector<Card>& dealt(int seat) const { return dealt_[static_cast<std::size_t>(seat)]; }
  const Play& tablePlay() const { return table_; }
  int lastPlayer() const { return lastPlayer_; }
  bool firstLead() const { return firstLead_; }
  // The actor leads: nothing to beat, so no pass.
  bool leading() const { return phase_ == Phase::kPlaying && table_.empty(); }
  const Declarations& declarations() const { return declarations_; }
  const std::array<int, 4>& places() const { return places_; }
  const Outcome& outcome() const { return outcome_; }
  // The last turn notice sent, for a client that comes back.
  const TurnEvent& lastTurn() const { return lastTurn_; }
  // Every play and pass so far, in order, as the table was told them.
  const std::vector<TurnEvent>& turns() const { return turns_; }

 private:
  int NextActive(int seat) const;
  int ActiveCount() const;
  void StartPlay(std::vector<GameEvent>* events);
  void Finish(std::vector<GameEvent>* events);
  void Emit(TurnEvent turn, std::vector<GameEvent>* events);

  std::uint32_t number_;
  std::array<std::vector<Card>, 4> hands_;
  std::array<std::vector<Card>, 4> dealt_;
  int opener_ = 0;
  Declarations declarations_;
  Phase phase_ = Phase::kDeclaring;
  int actor_ = -1;
  Play table_;
  int lastPlayer_ = -1;
  int passes_ = 0;
  bool firstLead_ = true;
  std::array<int, 4> places_{};
  int out_ = 0;
  TurnEvent lastTurn_;
  std::vector<TurnEvent> turns_;
  Outcome outcome_;
};

}  // namespace jj::server
