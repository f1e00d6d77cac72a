// The client's description of itself (jinjiu --describe, --describe-hand-order), which the
// end-to-end tests take instead of writing the client's texts and order again: filled in, it must be
// what the table does with the same packets, and arguments it cannot read are refused.
#include "flow/describe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cards/hand.h"
#include "client_fixture.h"
#include "keyboard_fixture.h"
#include "protocol/card_names.h"

namespace jj::test {
namespace {

Description DescribeWith(const std::vector<std::string>& args) {
  const std::vector<std::string_view> views(args.begin(), args.end());
  return Describe(views);
}

// A text of the description as it is printed; its texts hold no quote.
std::string Text(const std::string& json, const std::string& name) {
  const std::string key = "\"" + name + "\":\"";
  const auto at = json.find(key);
  if (at == std::string::npos) return "(no " + name + ")";
  const auto from = at + key.size();
  return json.substr(from, json.find('"', from) - from);
}

// As the end-to-end harness fills a template in.
std::string Filled(std::string text, const std::string& who, const std::string& cards = {}) {
  for (const auto& [mark, value] : {std::pair<std::string, std::string>{"{who}", who}, {"{cards}", cards}}) {
    if (const auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), value);
  }
  return text;
}

// Seated at mask 1, the seats at masks 2 and 4 named, with a reader listening.
class DescribedTable : public ClientTest {
 protected:
  void SetUp() override {
    sim.announcements.readerListens = true;
    LaunchAndLogIn();
    client.table.Players[0].seatMask = 1;
    client.table.PlayerInfos[1].nickname = "阿强";
    client.table.PlayerInfos[2].nickname = "小红";
  }
  void Deal(const std::vector<CardCode>& hand) {
    Receive(DealPacket(hand, 1));
  }
  void Receive(const Packet& p) {
    sim.peer.Send(p);
    sim.RunFor(100);
  }
};

TEST_F(DescribedTable, TheHandOrderIsTheOneTheDealLeaves) {
  // Two cards of one face, which only their identifiers tell apart: the deal's sort swaps them, where
  // a sort by value and suit alone would keep them as dealt.
  const std::vector<CardCode> dealt = {
      MakeCard(9, suit::kSpades, 17),      MakeCard(order::kKeyFive, suit::kDiamonds, 19),
      MakeCard(order::kSmallJoker, 1, 20), MakeCard(12, suit::kClubs, 18),
      MakeCard(8, suit::kDiamonds, 16),    MakeCard(14, suit::kClubs, 14),
      MakeCard(9, suit::kSpades, 11),      MakeCard(9, suit::kHearts, 15),
      MakeCard(8, suit::kHearts, 12),      MakeCard(order::kBigJoker, 1, 13)};
  Deal(dealt);
  std::string shown = "{\"handOrder\":[";
  for (const CardCode code : HeldCodes(client.table.Players[0])) {
    if (shown.back() != '[') shown += ',';
    shown += std::to_string(code);
  }
  shown += "]}\n";

  std::vector<std::string> args = {std::string(kDescribeHandOrderSwitch)};
  for (const CardCode code : dealt) args.push_back(std::to_string(code));
  const Description d = DescribeWith(args);
  EXPECT_EQ(d.status, 0) << d.error;
  EXPECT_EQ(d.out, shown);
}

TEST_F(DescribedTable, TheTemplatesFilledInAreWhatTheTableSays) {
  const Description d = DescribeWith({std::string(kDescribeSwitch)});
  ASSERT_EQ(d.status, 0) << d.error;
  const std::string play = Text(d.out, "play");
  const std::string pass = Text(d.out, "pass");
  const std::string own = Text(d.out, "ownSeat");
  const std::string separator = Text(d.out, "cardSeparator");

  Deal({MakeCard(12, suit::kHearts, 1), MakeCard(8, suit::kHearts, 2)});
  auto& said = sim.announcements.said;
  said.clear();
  Receive(Turn(1, 2, 1));  // the game opens: nothing was played
  Receive(Turn(2, 4, 0, {MakeCard(10, suit::kClubs), MakeCard(10, suit::kDiamonds)}));
  Receive(Turn(4, 8, 0));
  Receive(Turn(8, 1, 0));
  Receive(Turn(1, 2, 0, {MakeCard(12, suit::kHearts)}));
  ASSERT_EQ(said.size(), 5u);
  const std::vector<std::string> expected = {
      Filled(play, "阿强", CardName(MakeCard(10, suit::kClubs)) + separator + CardName(MakeCard(10, suit::kDiamonds))),
      Filled(pass, "小红"), Filled(pass, "右边"), Filled(play, own, CardName(MakeCard(12, suit::kHearts)))};
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(said[k + 1].rfind(expected[k] + "。", 0), 0u) << said[k + 1] << " against " << expected[k];
  }
}

// The texts a reader hears of the deal, the hint, a chosen card, the prompt's keys, the leave
// question and the rule notice.
TEST_F(DescribedTable, TheReadersTextsFilledInAreWhatTheTableSays) {
  const Description d = DescribeWith({std::string(kDescribeSwitch)});
  ASSERT_EQ(d.status, 0) << d.error;
  auto filled = [&](const char* name, const std::string& cards) {
    std::string text = Text(d.out, name);
    for (const char* mark : {"{cards}", "{card}"}) {
      if (const auto at = text.find(mark); at != std::string::npos) text.replace(at, std::strlen(mark), cards);
    }
    return text;
  };
  const std::string separator = Text(d.out, "cardSeparator");
  auto& said = sim.announcements.said;
  Deal(kHand);
  ASSERT_FALSE(said.empty());
  std::string names;
  for (const CardCode code : HeldCodes(client.table.Players[0])) names += (names.empty() ? "" : separator) + CardName(code);
  EXPECT_EQ(said.back(), filled("deal", names));

  Packet prompt(cmd::kDeclarePrompt);
  prompt.Put(golden::kSeat, 1);
  prompt.PutU16Be(golden::kValue, decl::kDeclare | decl::kSurrender | decl::kPass);
  Receive(prompt);
  EXPECT_EQ(said.back(), "请选择：" + Text(d.out, "declareKey") + " 宣，" + Text(d.out, "surrenderKey") + " 投降，" +
                             Text(d.out, "passKey") + " 过");

  Receive(Turn(1, 2, 1));
  Receive(Turn(2, 1, 0, {MakeCard(10, suit::kClubs)}));
  sim.Invoke([&] { client.MainForm.Operation[play_button::kHint]->onClick(); });
  EXPECT_EQ(said.back(), filled("hint", "黑桃 J"));
  EXPECT_EQ(OwnCardControl(client, 4)->accessName(), filled("chosenCard", "黑桃 J"));

  sim.Invoke([&] { client.MainForm.AnNiu[toolbar::kLeave]->onClick(); });
  EXPECT_EQ(client.frmExit.form.accessDescription(), Text(d.out, "leaveQuestion") + Text(d.out, "leavePenalty"));
  EXPECT_EQ(client.ChuPai.form.accessDescription(), Text(d.out, "ruleBroken"));
}

TEST(Describe, ArgumentsItCannotReadAreRefused) {
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  const std::string order(kDescribeHandOrderSwitch);
  const std::vector<Case> cases = {
      {{std::string(kDescribeSwitch), "x"}, "takes no arguments"},
      {{order, "abc"}, "\"abc\" is not a card code"},
      {{order, ""}, "\"\" is not a card code"},
      {{order, "-1"}, "is not a card code"},
      {{order, "+1"}, "is not a card code"},
      {{order, " 1"}, "is not a card code"},
      {{order, "12x"}, "is not a card code"},
      {{order, "4294967296"}, "is not a card code"},
      {{order, "99999999999999999999999"}, "is not a card code"},
      {{order, "\x1b[2J"}, "\"\\u001b[2J\" is not a card code"},
      {{order, "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}, "at most 10 cards, not 11"},
      {{"--describe-nothing"}, "no description"},
  };
  for (const Case& c : cases) {
    const Description d = DescribeWith(c.args);
    EXPECT_NE(d.status, 0) << c.reason;
    EXPECT_TRUE(d.out.empty()) << c.reason;
    EXPECT_NE(d.error.find(c.reason), std::string::npos) << d.error;
  }
  const Description edges = DescribeWith({order, "0", "4294967295"});
  EXPECT_EQ(edges.status, 0) << edges.error;
  EXPECT_EQ(edges.out, "{\"handOrder\":[4294967295,0]}\n");
}

}  // namespace
}  // namespace jj::test
