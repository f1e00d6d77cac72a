/*
 * Runs the declaration rounds as a state machine. prompt() works out from the current stage who
 * must choose and among what, and Answer checks a bit against that prompt before it moves the
 * stage on. Seats are asked in order for up to two rounds; the first declaration ends the asking
 * for good and leads to answers, a possible counter-kick and the end. Along the way Record gathers
 * the flags, the stake multiplier and the history.
 */
#include "declarations.h"

#include "table.h"

namespace jj::server {

int DeclarationColumn(std::uint16_t bit) {
  switch (bit) {
    case decl::kOpeningDeclare:
      return 0;
    case decl::kOpeningKick:
      return 1;
    case decl::kAlone:
      return 2;
    case decl::kDeclare:
      return 3;
    case decl::kSeize:
      return 4;
    case decl::kKick:
      return 5;
    case decl::kCounterKick:
      return 6;
    case decl::kOpeningSeize:
      return 7;
    default:
      return -1;
  }
}

// Record multiplies these factors together: an opening declaration, an opening kick and a
// counter-kick give 4 * 4 * 2 = 32.
int DeclarationMultiplier(std::uint16_t bit) {
  switch (bit) {
    case decl::kOpeningDeclare:
    case decl::kOpeningKick:
    case decl::kOpeningSeize:
      return 4;
    case decl::kAlone:
      return 10;
    case decl::kDeclare:
    case decl::kSeize:
    case decl::kKick:
    case decl::kCounterKick:
      return 2;
    default:
      return 1;
  }
}

const char* DeclarationWord(std::uint16_t bit) {
  switch (bit) {
    case decl::kPass:
      return "过";
    case decl::kCounterKick:
      return "反踹";
    case decl::kKick:
      return "踹";
    case decl::kSurrender:
      return "投降";
    case decl::kDeclare:
      return "宣";
    case decl::kSeize:
      return "揪";
    case decl::kOpeningKick:
      return "天踹";
    case decl::kOpeningDeclare:
      return "天宣";
    case decl::kAlone:
      return "独";
    case decl::kOpeningSeize:
      return "天揪";
    default:
      return "?";
  }
}

// Fixes the asking order once, starting with the opener; both rounds walk the same order_.
Declarations::Declarations(const Setup& setup) : setup_(setup) {
  int s = setup.opener;
  for (auto& seat : order_) {
    seat = s;
    s = NextSeat(s);
  }
}

std::optional<DeclarationPrompt> Declarations::prompt() const {
  using namespace decl;
  switch (stage_) {
    case Stage::kAsking: {
      const int s = order_[static_cast<std::size_t>(index_)];
      std::uint16_t mask = 0;
      if (round_ == 1) {
        if (IsKeySide(s)) {
          // A player holding both fives has no partner, so the first round offers playing alone in
          // place of the opening declaration.
          mask = doubleHolder() ? kAlone : kOpeningDeclare;
        } else {
          mask = kOpeningSeize;
        }
      } else if (IsKeySide(s)) {
        // The key side is offered surrender once: by the first of its players asked.
        mask = keySurrenderOffered_ ? kDeclare : kDeclare | kSurrender;
      } else {
        mask = kSeize;
      }
      return DeclarationPrompt{s, static_cast<std::uint16_t>(mask | kPass)};
    }
    case Stage::kAnswering: {
      const int s = answerers_[answerIndex_];
      std::uint16_t mask = kKick;
      if (round_ == 1) {
        // Kicking a lone player is the ordinary kick: a lone game counts no opening forms.
        mask = commitBit_ == kAlone ? kKick : kOpeningKick;
      } else if (answerIndex_ == 0) {
        // In the second round only the first seat asked to answer may surrender; a later one can
        // only kick or pass.
        mask = kKick | kSurrender;
      }
      return DeclarationPrompt{s, static_cast<std::uint16_t>(mask | kPass)};
    }
    case Stage::kCountering: {
      // After a first-round commitment the counter-kick prompt offers no surrender, just as the
      // answering prompts do not.
      const std::uint16_t mask = round_ == 1 ? kCounterKick : kCounterKick | kSurrender;
      return DeclarationPrompt{committer_, static_cast<std::uint16_t>(mask | kPass)};
    }
    case Stage::kKickerReply:
      // Reached only after a second-round counter-kick. The kicker may give up or accept, but the
      // stake cannot be raised further.
      return DeclarationPrompt{kicker_, static_cast<std::uint16_t>(kSurrender | kPass)};
    case Stage::kDone:
      return std::nullopt;
  }
  return std::nullopt;
}

std::uint8_t Declarations::FiveSuitOf(int seat) const {
  // A player holding both fives shows the five of hearts.
  return seat == setup_.heartFive ? std::uint8_t{4} : std::uint8_t{1};
}

void Declarations::Record(int seat, std::uint16_t bit, Announcement a, std::optional<Announcement>* said) {
  a.seat = seat;
  a.code = bit;
  const int column = DeclarationColumn(bit);
  // Surrender has no column and a factor of 1, so it leaves flags and stake alone but still enters
  // the history. Passes never come here.
  if (column >= 0) flags_[static_cast<std::size_t>(seat)][static_cast<std::size_t>(column)] = 1;
  multiplier_ *= DeclarationMultiplier(bit);
  history_.push_back(a);
  if (said != nullptr) *said = a;
}

void Declarations::Commit(int seat, std::uint16_t bit, Side side, std::optional<Announcement>* said) {
  Announcement a;
  if (bit == decl::kDeclare || bit == decl::kOpeningDeclare) a.byte15 = FiveSuitOf(seat);
  // A seize carries the same bytes as the summary, naming the holders of both fives, whereas a
  // declaration shows only the declarer's own five.
  if (bit == decl::kSeize || bit == decl::kOpeningSeize) {
    const Announcement summary = Summary();
    a.byte12 = summary.byte12;
    a.byte13 = summary.byte13;
    a.byte14 = summary.byte14;
    a.byte15 = summary.byte15;
  }
  if (bit == decl::kAlone) lone_ = seat;
  Record(seat, bit, a, said);
  // prompt() later reads committer_ to address the counter-kick and commitBit_ to choose which
  // kick to offer.
  committer_ = seat;
  commitBit_ = bit;
  answerers_.clear();
  int s = NextSeat(seat);
  // Collects the opposing seats in turn order after the committer. With the fives at seats 0 and
  // 2, a declaration by seat 0 leaves seats 1 and 3 to answer; against a lone player all three
  // others answer.
  for (int i = 0; i < 3; ++i, s = NextSeat(s)) {
    const bool key = IsKeySide(s);
    if ((side == Side::kKey && !key) || (side == Side::kOther && key)) answerers_.push_back(s);
  }
  answerIndex_ = 0;
  stage_ = answerers_.empty() ? Stage::kDone : Stage::kAnswering;
}

void Declarations::Surrender(int seat, std::optional<Announcement>* said) {
  // Surrendering ends the rounds for the whole side, not just the seat, and keeps the multiplier
  // reached so far.
  surrendered_ = IsKeySide(seat) ? Side::kKey : Side::kOther;
  surrenderSeat_ = seat;
  Record(seat, decl::kSurrender, Announcement{}, said);
  stage_ = Stage::kDone;
}

bool Declarations::Answer(std::uint16_t bit, std::optional<Announcement>* said) {
  // Reset first, so that a pass or a rejected bit cannot leave an earlier broadcast in the
  // caller's variable.
  if (said != nullptr) said->reset();
  const auto current = prompt();
  // bit & (bit - 1) clears the lowest set bit, so anything left means several choices at once: 6 &
  // 5 = 4 is rejected, while 4 & 3 = 0 goes on to the mask test.
  if (!current || bit == 0 || (bit & (bit - 1)) != 0 || (current->mask & bit) == 0) return false;
  const int s = current->seat;
  switch (stage_) {
    case Stage::kAsking:
      // Being asked uses up the offer, whatever the answer. A second key-side player asked in this
      // round can then only declare or pass.
      if (round_ == 2 && IsKeySide(s) && (current->mask & decl::kSurrender) != 0) keySurrenderOffered_ = true;
      if (bit == decl::kPass) {
        // Four passes start the second round from the opener again; four more end the rounds with
        // no commitment and a multiplier of 1.
        if (++index_ == 4) {
          index_ = 0;
          if (round_ == 1) {
            round_ = 2;
          } else {
            stage_ = Stage::kDone;
          }
        }
      } else if (bit == decl::kSurrender) {
        Surrender(s, said);
      } else {
        const bool key = bit == decl::kAlone || bit == decl::kOpeningDeclare || bit == decl::kDeclare;
        Commit(s, bit, key ? Side::kKey : Side::kOther, said);
      }
      return true;
    case Stage::kAnswering:
      if (bit == decl::kPass) {
        // The next opponent is asked only when this one passes. A kick moves straight to the
        // counter stage, so a commitment is kicked at most once.
        if (++answerIndex_ == answerers_.size()) stage_ = Stage::kDone;
      } else if (bit == decl::kSurrender) {
        Surrender(s, said);
      } else {
        Announcement a;
        if (bit == decl::kOpeningKick)
          a.byte15 = static_cast<std::uint8_t>(setup_.highestPicture[static_cast<std::size_t>(s)] + 2);
        Record(s, bit, a, said);
        kicker_ = s;
        stage_ = Stage::kCountering;
      }
      return true;
    case Stage::kCountering:
      if (bit == decl::kPass) {
        stage_ = Stage::kDone;
      } else if (bit == decl::kSurrender) {
        Surrender(s, said);
      } else {
        Record(s, bit, Announcement{}, said);
        // Only a second-round counter-kick gives the kicker a reply; in the first round it closes
        // the declarations.
        stage_ = round_ == 1 ? Stage::kDone : Stage::kKickerReply;
      }
      return true;
    case Stage::kKickerReply:
      if (bit == decl::kSurrender) {
        Surrender(s, said);
      } else {
        stage_ = Stage::kDone;
      }
      return true;
    case Stage::kDone:
      return false;
  }
  return false;
}

std::array<std::uint8_t, kDeclarationColumns> Declarations::columns() const {
  std::array<std::uint8_t, kDeclarationColumns> out{};
  for (const auto& row : flags_) {
    for (std::size_t k = 0; k < row.size(); ++k) out[k] = static_cast<std::uint8_t>(out[k] | row[k]);
  }
  return out;
}

Announcement Declarations::Summary() const {
  Announcement a;
  a.seat = setup_.diamondFive;
  a.code = decl::kSummary;
  // Bytes 12 and 14 hold the seat masks of the two holders, and 13 and 15 the suit bits of their
  // fives, 1 for diamonds and 4 for hearts. One player holding both gives two equal masks.
  a.byte12 = SeatMask(setup_.diamondFive);
  a.byte13 = 1;
  a.byte14 = SeatMask(setup_.heartFive);
  a.byte15 = 4;
  return a;
}

}  // namespace jj::server
