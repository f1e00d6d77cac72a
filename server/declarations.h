// The declaration rounds before the first lead. The holders of the two key fives form the key
// side; a declaration commits one side, the other side may kick it once, the committer may
// counter-kick, and some prompts offer surrender. The full rule set is in README.md.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "protocol/wire.h"

namespace jj::server {

// Columns of the per-seat flag table of command 3 and of the round-end record's flags.
inline constexpr int kDeclarationColumns = decl::kColumns;
// Column of a declaration bit, or -1 (pass, surrender).
int DeclarationColumn(std::uint16_t bit);
// Stake multiplier of a declaration bit (1 for pass and surrender).
int DeclarationMultiplier(std::uint16_t bit);
// Chinese word of a declaration bit, for the log.
const char* DeclarationWord(std::uint16_t bit);

enum class Side { kNone, kKey, kOther };

struct DeclarationPrompt {
  int seat = -1;
  std::uint16_t mask = 0;
};

// One command-3 broadcast: the declaring seat, the code and the bytes 12..15 as sent.
struct Announcement {
  int seat = 0;
  std::uint16_t code = 0;
  std::uint8_t byte12 = 0;
  std::uint8_t byte13 = 0;
  std::uint8_t byte14 = 0;
  std::uint8_t byte15 = 0;
};

using FlagTable = std::array<std::array<std::uint8_t, kDeclarationColumns>, 4>;

class Declarations {
 public:
  struct Setup {
    int opener = 0;
    int diamondFive = 0;                           // seat holding the five of diamonds
    int heartFive = 0;                             // seat holding the five of hearts
    std::array<std::uint8_t, 4> highestPicture{};  // each seat's highest card, shown by an opening kick
  };

  explicit Declarations(const Setup& setup);

  // Who must choose now and among what; empty once the rounds are over.
  std::optional<DeclarationPrompt> prompt() const;
  // Applies the answer of the prompted seat. False, and nothing changes, for a bit that is not
  // exactly one of the offered ones. A declaration fills *said with its broadcast.
  bool Answer(std::uint16_t bit, std::optional<Announcement>* said);

  bool done() const { return stage_ == Stage::kDone; }
  Side surrendered() const { return surrendered_; }
  int surrenderSeat() const { return surrenderSeat_; }
  int multiplier() const { return multiplier_; }
  int loneSeat() const { return lone_; }
  bool doubleHolder() const { return setup_.diamondFive == setup_.heartFive; }
  bool IsKeySide(int seat) const { return seat == setup_.diamondFive || seat == setup_.heartFive; }
  const FlagTable& flags() const { return flags_; }
  // For each column, 1 when anybody made that declaration.
  std::array<std::uint8_t, kDeclarationColumns> columns() const;
  // The code-0 broadcast naming both holders.
  Announcement Summary() const;
  // Every broadcast so far, in order.
  const std::vector<Announcement>& history() const { return history_; }

 private:
  enum class Stage { kAsking, kAnswering, kCountering, kKickerReply, kDone };

  void Commit(int seat, std::uint16_t bit, Side side, std::optional<Announcement>* said);
  void Record(int seat, std::uint16_t bit, Announcement a, std::optional<Announcement>* said);
  void Surrender(int seat, std::optional<Announcement>* said);
  std::uint8_t FiveSuitOf(int seat) const;

  Setup setup_;
  std::array<int, 4> order_{};
  int round_ = 1;
  Stage stage_ = Stage::kAsking;
  int index_ = 0;
  int committer_ = -1;
  std::uint16_t commitBit_ = 0;
  int kicker_ = -1;
  std::vector<int> answerers_;
  std::size_t answerIndex_ = 0;
  bool keySurrenderOffered_ = false;
  int multiplier_ = 1;
  int lone_ = -1;
  Side surrendered_ = Side::kNone;
  int surrenderSeat_ = -1;
  FlagTable flags_{};
  std::vector<Announcement> history_;
};

}  // namespace jj::server
