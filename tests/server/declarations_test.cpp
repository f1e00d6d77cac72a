/*
 * Plays the declaration rounds directly on Declarations, with no table or network. A Setup fixes
 * the opener, the holders of the two fives and a card number for each seat; answers are then fed
 * in one at a time. The prompt before an answer tells whose turn it is and what is offered, and at
 * the end the multiplier, the surrendering side, the lone seat and the flags are compared. The
 * same sequences feed the mask coverage test, so removing one can break that test too.
 */
#include "declarations.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace jj::server {
namespace {

using namespace decl;

// Opener 0, five of diamonds at seat 1, five of hearts at seat 3. Play order 0, 3, 2, 1.
Declarations::Setup TwoHolders() { return {0, 1, 3, {17, 5, 40, 33}}; }
// Opener 2, both fives at seat 1. Play order 2, 1, 0, 3.
Declarations::Setup OneHolder() { return {2, 1, 1, {3, 17, 16, 60}}; }

// One prompt and the answer given to it. The mask is the sum of the offered answer bits: 513 is
// 512 for the opening seize plus 1 for the pass, and 25 is 16 for declare, 8 for surrender and 1
// for the pass.
struct Step {
  int seat;
  std::uint16_t mask;
  std::uint16_t answer;
};

struct Sequence {
  const char* name;
  Declarations::Setup setup;
  std::vector<Step> steps;
  int multiplier;
  Side surrendered;
  int lone;
  std::vector<std::pair<int, int>> flags;  // (seat, column) set at the end
};

// Fits TwoHolders alone: the holders at seats 3 and 1 are offered 129, while the holder of both
// fives in OneHolder is offered 257.
const std::vector<Step> kOpeningPasses = {{0, 513, kPass}, {3, 129, kPass}, {2, 513, kPass}, {1, 129, kPass}};

std::vector<Step> After(std::vector<Step> first, const std::vector<Step>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// After a declaration the other side is asked. In the second sequence seat 3 declares, seats 2 and
// 0 are prompted, and seat 1 is passed over because it holds the other five. A kick hands the turn
// back to the seat that declared, and a surrender ends the rounds at once.
std::vector<Sequence> Sequences() {
  return {
      {"nobody declares",
       TwoHolders(),
       After(kOpeningPasses, {{0, 33, kPass}, {3, 25, kPass}, {2, 33, kPass}, {1, 17, kPass}}),
       1,
       Side::kNone,
       -1,
       {}},
      {"opening declare, opening kick, counter-kick",
       TwoHolders(),
       {{0, 513, kPass}, {3, 129, kOpeningDeclare}, {2, 65, kPass}, {0, 65, kOpeningKick}, {3, 3, kCounterKick}},
       4 * 4 * 2,
       Side::kNone,
       -1,
       {{3, 0}, {0, 1}, {3, 6}}},
      {"alone, kicked with the ordinary kick",
       OneHolder(),
       {{2, 513, kPass}, {1, 257, kAlone}, {0, 5, kPass}, {3, 5, kKick}, {1, 3, kPass}},
       10 * 2,
       Side::kNone,
       1,
       {{1, 2}, {3, 5}}},
      {"opening seize, the key side lets it stand",
       TwoHolders(),
       {{0, 513, kOpeningSeize}, {3, 65, kPass}, {1, 65, kPass}},
       4,
       Side::kNone,
       -1,
       {{0, 7}}},
      {"declare, the first opponent surrenders",
       TwoHolders(),
       After(kOpeningPasses, {{0, 33, kPass}, {3, 25, kDeclare}, {2, 13, kSurrender}}),
       2,
       Side::kOther,
       -1,
       {{3, 3}}},
      {"seize, kick, counter-kick, the kicker surrenders",
       TwoHolders(),
       After(kOpeningPasses,
             {{0, 33, kSeize}, {3, 13, kPass}, {1, 5, kKick}, {0, 11, kCounterKick}, {1, 9, kSurrender}}),
       2 * 2 * 2,
       Side::kKey,
       -1,
       {{0, 4}, {1, 5}, {0, 6}}},
      {"the kicked declarer surrenders",
       TwoHolders(),
       After(kOpeningPasses, {{0, 33, kPass}, {3, 25, kDeclare}, {2, 13, kKick}, {3, 11, kSurrender}}),
       2 * 2,
       Side::kKey,
       -1,
       {{3, 3}, {2, 5}}},
      {"the key side surrenders at once",
       TwoHolders(),
       After(kOpeningPasses, {{0, 33, kPass}, {3, 25, kSurrender}}),
       1,
       Side::kKey,
       -1,
       {}},
      {"both fives in one hand, nobody declares",
       OneHolder(),
       {{2, 513, kPass},
        {1, 257, kPass},
        {0, 513, kPass},
        {3, 513, kPass},
        {2, 33, kPass},
        {1, 25, kPass},
        {0, 33, kPass},
        {3, 33, kPass}},
       1,
       Side::kNone,
       -1,
       {}},
  };
}

TEST(ServerDeclarations, Sequences) {
  for (const auto& seq : Sequences()) {
    SCOPED_TRACE(seq.name);
    Declarations d(seq.setup);
    for (std::size_t i = 0; i < seq.steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      const auto& step = seq.steps[i];
      const auto prompt = d.prompt();
      ASSERT_TRUE(prompt.has_value());
      EXPECT_EQ(prompt->seat, step.seat);
      EXPECT_EQ(prompt->mask, step.mask);
      // An answer moves the prompt on, so the prompt is checked before it. The nullptr shows that
      // a caller may decline the announcement.
      ASSERT_TRUE(d.Answer(step.answer, nullptr));
    }
    EXPECT_TRUE(d.done());
    EXPECT_FALSE(d.prompt().has_value());
    EXPECT_EQ(d.multiplier(), seq.multiplier);
    EXPECT_EQ(d.surrendered(), seq.surrendered);
    EXPECT_EQ(d.loneSeat(), seq.lone);
    // Starts all zero, so the comparison also catches a flag that the sequence does not list.
    FlagTable expected{};
    for (const auto& [seat, column] : seq.flags)
      expected[static_cast<std::size_t>(seat)][static_cast<std::size_t>(column)] = 1;
    EXPECT_EQ(d.flags(), expected);
    // The product of the flagged columns is the multiplier.
    int product = 1;
    // Indexed by flag column. Columns 0, 1 and 6, set by opening declare, opening kick and
    // counter-kick, give 4 * 4 * 2 = 32.
    static constexpr int kColumnMultiplier[] = {4, 4, 10, 2, 2, 2, 2, 4};
    for (const auto& [seat, column] : seq.flags) product *= kColumnMultiplier[column];
    EXPECT_EQ(product, seq.multiplier);
  }
}

TEST(ServerDeclarations, EveryPromptMaskOfTheClientOccurs) {
  std::set<std::uint16_t> seen;
  for (const auto& seq : Sequences()) {
    for (const auto& step : seq.steps) seen.insert(step.mask);
  }
  // Equality works both ways: it fails when no sequence reaches one of these masks any more, and
  // when a sequence brings up a mask that is not listed.
  const std::set<std::uint16_t> expected = {513, 129, 65, 257, 33, 17, 9, 5, 3, 25, 13, 11};
  EXPECT_EQ(seen, expected);
}

TEST(ServerDeclarations, RefusesWhatIsNotOffered) {
  Declarations d(TwoHolders());
  // Answers that do not fit the opener's 513. The third is 512 and 1 together, each offered by
  // itself, so an answer has to be a single bit. A refusal leaves the announcement empty and the
  // turn with seat 0.
  for (const std::uint16_t bit : {std::uint16_t{0}, kOpeningDeclare, std::uint16_t(kOpeningSeize | kPass),
                                  std::uint16_t{0x8000}, kSurrender, kAlone}) {
    std::optional<Announcement> said;
    EXPECT_FALSE(d.Answer(bit, &said)) << bit;
    EXPECT_FALSE(said.has_value());
    EXPECT_EQ(d.prompt()->seat, 0);
    EXPECT_EQ(d.prompt()->mask, 513);
  }
  for (const auto& step : kOpeningPasses) ASSERT_TRUE(d.Answer(step.answer, nullptr));
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(d.Answer(kPass, nullptr));
  EXPECT_TRUE(d.done());
  EXPECT_FALSE(d.Answer(kPass, nullptr)) << "nothing is offered once the rounds are over";
}

TEST(ServerDeclarations, BroadcastBytes) {
  struct Case {
    const char* name;
    Declarations::Setup setup;
    std::vector<std::uint16_t> answers;  // the last one is checked
    Announcement expected;
  };
  // For a seize the last four bytes pair seat masks with suits: 2, 1 is seat 1 with the diamonds
  // and 8, 4 is seat 3 with the hearts. The opening kick comes from seat 2, whose Setup number is
  // 40, yet byte15 is 42, so the card is not sent as the raw Setup number.
  const std::vector<Case> cases = {
      {"opening declare shows the five of hearts", TwoHolders(), {kPass, kOpeningDeclare}, {3, 128, 0, 0, 0, 4}},
      {"declare shows the five of diamonds",
       TwoHolders(),
       {kPass, kPass, kPass, kPass, kPass, kPass, kPass, kDeclare},
       {1, 16, 0, 0, 0, 1}},
      {"both fives: declare shows hearts",
       OneHolder(),
       {kPass, kPass, kPass, kPass, kPass, kDeclare},
       {1, 16, 0, 0, 0, 4}},
      {"opening seize names both holders", TwoHolders(), {kOpeningSeize}, {0, 512, 2, 1, 8, 4}},
      {"seize names both holders in one hand", OneHolder(), {kPass, kPass, kPass, kPass, kSeize}, {2, 32, 2, 1, 2, 4}},
      {"opening kick shows the kicker's highest card",
       TwoHolders(),
       {kPass, kOpeningDeclare, kOpeningKick},
       {2, 64, 0, 0, 0, 42}},
      {"counter-kick", TwoHolders(), {kPass, kOpeningDeclare, kOpeningKick, kCounterKick}, {3, 2, 0, 0, 0, 0}},
      {"alone", OneHolder(), {kPass, kAlone}, {1, 256, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Declarations d(c.setup);
    std::optional<Announcement> said;
    for (const auto bit : c.answers) ASSERT_TRUE(d.Answer(bit, &said));
    ASSERT_TRUE(said.has_value());
    EXPECT_EQ(said->seat, c.expected.seat);
    EXPECT_EQ(said->code, c.expected.code);
    EXPECT_EQ(said->byte12, c.expected.byte12);
    EXPECT_EQ(said->byte13, c.expected.byte13);
    EXPECT_EQ(said->byte14, c.expected.byte14);
    EXPECT_EQ(said->byte15, c.expected.byte15);
    EXPECT_EQ(d.history().back().code, c.expected.code);
  }
  // Taken before any answer, so the summary rests on the Setup alone. Its four bytes equal those
  // of the opening seize above.
  const Announcement summary = Declarations(TwoHolders()).Summary();
  EXPECT_EQ(summary.code, kSummary);
  EXPECT_EQ(summary.byte12, 2);
  EXPECT_EQ(summary.byte13, 1);
  EXPECT_EQ(summary.byte14, 8);
  EXPECT_EQ(summary.byte15, 4);
}

}  // namespace
}  // namespace jj::server
