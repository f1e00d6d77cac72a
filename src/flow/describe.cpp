#include "flow/describe.h"

#include <array>
#include <bit>
#include <utility>
#include <charconv>
#include <vector>

#include "cards/hand.h"
#include "protocol/card_names.h"
#include "protocol/json_text.h"
#include "table/table_state.h"
#include "ui/captions.h"
#include "ui/keyboard_focus.h"
#include "ui/results_view.h"
#include "ui/spoken.h"

namespace jj {

namespace {

// Where a template takes who acts and the cards' names. The texts are made by the announcer's own
// functions from these, so a change of wording reaches the description by itself.
constexpr std::string_view kWho = "{who}";
constexpr std::string_view kCards = "{cards}";
constexpr std::string_view kCard = "{card}";

constexpr std::size_t kHandSlots = std::tuple_size_v<decltype(PlayerRecord::hand)>;

Description Refuse(std::string why) { return {2, {}, "jinjiu: " + why + "\n"}; }

Description DescribeTexts() {
  std::string out = "{\"spoken\":{\"play\":";
  AppendJsonString(out, PlayText(kWho, kCards));
  out += ",\"pass\":";
  AppendJsonString(out, PassText(kWho));
  out += ",\"ownSeat\":";
  AppendJsonString(out, kOwnSeatCalled);
  out += ",\"cardSeparator\":";
  AppendJsonString(out, kCardNameSeparator);
  const std::pair<const char*, std::string> texts[] = {
      {"deal", DealText(kCards)},
      {"hint", HintText(kCards)},
      {"chosenCard", ChosenCardName(kCard)},
      {"seatDeclared", std::string(kDeclaredWords)},
      {"finalScore", std::string(kFinalScoreWord)},
      {"leaveQuestion", std::string(captions::kLeaveQuestion)},
      {"leavePenalty", std::string(captions::kLeavePenalty)},
      {"ruleBroken", std::string(captions::kRuleBroken)},
  };
  for (const auto& [name, text] : texts) {
    out += ",\"" + std::string(name) + "\":";
    AppendJsonString(out, text);
  }
  // Each declaration's one key: the declaration a prompt offers, 投降 and 过.
  out += ",\"declareKey\":";
  AppendJsonString(out, DeclarationKey(std::countr_zero(unsigned{decl::kDeclare})));
  out += ",\"surrenderKey\":";
  AppendJsonString(out, DeclarationKey(std::countr_zero(unsigned{decl::kSurrender})));
  out += ",\"passKey\":";
  AppendJsonString(out, DeclarationKey(0));
  // Each declaration's word, by its bit, as a seat that made it says it.
  out += ",\"declarationWords\":{";
  for (std::size_t code = 0; code < captions::kDeclarations.size(); ++code) {
    if (code > 0) out += ',';
    out += "\"" + std::to_string(1u << code) + "\":";
    AppendJsonString(out, captions::kDeclarations[code]);
  }
  out += "}}}\n";
  return {0, out, {}};
}

// Sorted by the deal's own sort, in a record's slots: cards the order does not tell apart keep the
// places the table gives them too.
Description DescribeHandOrder(std::span<const std::string_view> codes) {
  if (codes.size() > kHandSlots) {
    return Refuse(std::string(kDescribeHandOrderSwitch) + ": a hand holds at most " + std::to_string(kHandSlots) +
                  " cards, not " + std::to_string(codes.size()));
  }
  PlayerRecord record;
  for (std::size_t k = 0; k < codes.size(); ++k) {
    const std::string_view text = codes[k];
    CardCode code = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), code);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
      std::string quoted;
      AppendJsonString(quoted, text);
      return Refuse(std::string(kDescribeHandOrderSwitch) + ": " + quoted +
                    " is not a card code (a decimal number below 2^32)");
    }
    record.hand[k].code = code;
  }
  SortHandCodes(record, static_cast<int>(codes.size()));
  std::string out = "{\"handOrder\":[";
  for (std::size_t k = 0; k < codes.size(); ++k) {
    if (k > 0) out += ',';
    out += std::to_string(record.hand[k].code);
  }
  out += "]}\n";
  return {0, out, {}};
}

}  // namespace

bool AsksForDescription(std::string_view firstArgument) {
  return firstArgument == kDescribeSwitch || firstArgument == kDescribeHandOrderSwitch;
}

Description Describe(std::span<const std::string_view> args) {
  if (args.empty() || !AsksForDescription(args[0])) return Refuse("no description asked for");
  if (args[0] == kDescribeHandOrderSwitch) return DescribeHandOrder(args.subspan(1));
  if (args.size() > 1) return Refuse(std::string(kDescribeSwitch) + " takes no arguments");
  return DescribeTexts();
}

}  // namespace jj
