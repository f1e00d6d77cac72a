// The windows over the table and the results for a player who hears the table and plays it by keys:
// where a dialog puts the keyboard, what it is read as, what Esc and the arrows do in it, and what
// the results say.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "keyboard_fixture.h"
#include "protocol/messages.h"
#include "ui/captions.h"
#include "ui/notice_view.h"

namespace jj::test {
namespace {

class DialogOpeningTest;

// How a dialog comes up, and where the keyboard must then be.
struct OpeningCase {
  const char* name;
  void (*open)(DialogOpeningTest&);
  Form& (*dialog)(Client&);
  Control* (*safe)(Client&);  // the one the keyboard is on
  FormRole role;
  const char* description;  // read with it; null for none asked
  friend void PrintTo(const OpeningCase& c, std::ostream* os) { *os << c.name; }
};

class DialogOpeningTest : public KeyboardTest, public ::testing::WithParamInterface<OpeningCase> {
 public:
  using KeyboardTest::EndGame;
  using KeyboardTest::Key;
  using KeyboardTest::Receive;
  void Click(Control* button) {
    sim.Invoke([&] { button->onClick(); });
  }
  void Notice(std::string_view text) {
    sim.Invoke([&] { ShowNotice(client, text); });
  }
  Client& table() { return client; }
};

TEST_P(DialogOpeningTest, TheKeyboardIsOnTheButtonThatChangesNothingAndWearsTheMark) {
  SetUpTable(true);
  Key(vk::kTab);  // a player at the keyboard
  GetParam().open(*this);
  Form& dialog = GetParam().dialog(client);
  ASSERT_TRUE(dialog.visible());
  Control* safe = GetParam().safe(client);
  EXPECT_EQ(dialog.focus(), safe);
  EXPECT_TRUE(safe->focusMark()) << "the mark shows where the keyboard is";
  EXPECT_EQ(Marks(), 1);
  EXPECT_EQ(dialog.accessRole(), GetParam().role);
  if (GetParam().description) {
    EXPECT_EQ(dialog.accessDescription(), GetParam().description);
  }
  // The first Enter presses it: nothing is left, nothing is changed.
  DialogKey(dialog, vk::kReturn);
  EXPECT_FALSE(sim.ended()) << "the table is not left";
  if (safe->kind() != ControlKind::kListBox) {
    EXPECT_FALSE(dialog.visible()) << "closed by its safe button";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogOpeningTest,
    ::testing::Values(
        OpeningCase{"TheLeaveQuestion", [](DialogOpeningTest& t) { t.Key(vk::kEscape); },
                    [](Client& c) -> Form& { return c.frmExit.form; }, [](Client& c) { return c.frmExit.pbCancel; },
                    FormRole::kDialog, "您真的要退出吗？游戏正在进行，逃跑会扣分！"},
        OpeningCase{"TheSoundSettings",
                    [](DialogOpeningTest& t) { t.Click(t.table().MainForm.AnNiu[toolbar::kSound]); },
                    [](Client& c) -> Form& { return c.VosSet.form; }, [](Client& c) { return c.VosSet.Command1[1]; },
                    FormRole::kDialog, nullptr},
        OpeningCase{"TheRuleNotice",
                    [](DialogOpeningTest& t) {
                      // Two cards that make no play: the big joker and the eight of diamonds.
                      t.Receive(Turn(1, 1, 1));
                      t.Key(vk::kSpace);
                      t.Key(vk::kEnd);
                      t.Key(vk::kSpace);
                      t.Key(vk::kReturn);
                    },
                    [](Client& c) -> Form& { return c.ChuPai.form; }, [](Client& c) { return c.ChuPai.Label1; },
                    FormRole::kAlert, "不符合规则！"},
        OpeningCase{"TheNotice", [](DialogOpeningTest& t) { t.Notice("服务器将在5分钟后关闭"); },
                    [](Client& c) -> Form& { return c.frmOtherExit.form; },
                    [](Client& c) { return c.frmOtherExit.imgCancel; }, FormRole::kAlert, "服务器将在5分钟后关闭"},
        OpeningCase{"TheScoreBoard", [](DialogOpeningTest& t) { t.EndGame(); },
                    [](Client& c) -> Form& { return c.Score.form; }, [](Client& c) { return c.Score.State[0]; },
                    FormRole::kDialog, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardTest, TheRuleNoticesButtonIsNamedByWhatItShows) {
  SetUpTable(false);
  EXPECT_EQ(client.ChuPai.Label1->caption(), "知道了");
  EXPECT_EQ(client.ChuPai.Label1->accessName(), "知道了");
}

TEST_F(KeyboardTest, TheLeaveQuestionOutsideAGameIsReadWithoutItsWarning) {
  LaunchAndLogIn();
  sim.Invoke([&] { client.MainForm.AnNiu[toolbar::kLeave]->onClick(); });
  ASSERT_TRUE(client.frmExit.form.visible());
  EXPECT_EQ(client.frmExit.form.accessDescription(), "您真的要退出吗？");
}

// The arrows walk a list of lines one by one: the chat history's, and each seat's on the score board,
// which Tab reaches besides its close button.
TEST_F(KeyboardTest, TheArrowsWalkTheLinesOfTheHistoryAndOfTheScoreBoard) {
  SetUpTable(true);
  Control& lines = *client.Talk.Text1;
  for (const char* line : {"bob说道： 你好", "carol说道： 快点", "dave说道： 好牌"}) lines.AddItem(line);
  Key(vk::kMenu);
  Key(vk::kC);
  Form& history = client.Talk.form;
  ASSERT_TRUE(history.visible());
  ASSERT_EQ(history.focus(), &lines);
  DialogKey(history, vk::kDown);
  DialogKey(history, vk::kDown);
  EXPECT_EQ(lines.listIndex(), 1);
  EXPECT_EQ(history.focus(), &lines) << "the arrows stay in the lines";
  DialogKey(history, vk::kUp);
  EXPECT_EQ(lines.listIndex(), 0);
  DialogKey(history, vk::kEscape);
  EXPECT_FALSE(history.visible());
  EXPECT_FALSE(client.frmExit.form.visible());

  EndGame();
  Form& board = client.Score.form;
  ASSERT_TRUE(board.visible());
  std::vector<Control*> reached;
  for (int i = 0; i < 12 && (reached.empty() || board.focus() != reached.front()); ++i) {
    reached.push_back(board.focus());
    DialogKey(board, vk::kTab);
  }
  for (int s = 0; s < 8; ++s) {
    EXPECT_NE(std::find(reached.begin(), reached.end(), client.Score.State[s]), reached.end()) << s;
  }
  EXPECT_NE(std::find(reached.begin(), reached.end(), client.Score.Image1), reached.end());
  // On the own seat's lines, down from the base stake.
  for (int i = 0; i < 12 && board.focus() != client.Score.State[0]; ++i) DialogKey(board, vk::kTab);
  ASSERT_EQ(board.focus(), client.Score.State[0]);
  const int first = client.Score.State[0]->listIndex();
  DialogKey(board, vk::kDown);
  EXPECT_EQ(client.Score.State[0]->listIndex(), first + 1);
}

msg::RoundEnd Record(int seat, int place, bool won, std::uint64_t result) {
  msg::RoundEnd r;
  r.seat = static_cast<std::uint8_t>(1 << seat);
  r.baseStake = 100;
  r.place = static_cast<std::uint8_t>(place);
  r.multiplier = 3;
  r.sign = won ? wire::round_end::kWon : wire::round_end::kLost;
  r.total = result;
  r.result = result;
  r.note = "双锦九胜";
  return r;
}

// The results heard: how the game ended, each seat's place and side, and every seat's final score
// told the same way.
TEST_F(KeyboardTest, TheResultsSayTheOutcomeThePlacesTheFivesAndEveryFinalScore) {
  SetUpTable(true);
  for (int r = 1; r < 4; ++r) client.table.PlayerInfos[r].nickname = std::string(1, static_cast<char>('a' + r));
  client.table.KeyFiveHolders = {0, 2};
  client.table.Players[0].finishPlace = 1;
  client.table.Players[2].finishPlace = 2;
  client.table.Players[1].finishPlace = 3;
  client.table.Players[3].finishPlace = 4;
  sim.announcements.said.clear();
  EndGame({Record(0, 1, true, 600), Record(2, 2, true, 600), Record(1, 3, false, 600), Record(3, 4, false, 600)});
  ASSERT_FALSE(sim.announcements.said.empty());
  const std::string& said = sim.announcements.said.back();
  EXPECT_EQ(said,
            "本局结束，你赢了，双锦九胜。房间底金：100金币。"
            "你：锦九方，贡，全捕 ×4，本局倍数：3，最终分：600金币。"
            "b：第 3 名，本局倍数：3，最终分：-600金币。"
            "c：锦九方，第 2 名，全捕 ×4，本局倍数：3，最终分：600金币。"
            "d：第 4 名，本局倍数：3，最终分：-600金币。按 N 继续");
  EXPECT_EQ(said.find("总分"), std::string::npos) << "one word for the final scores";
}

// A seat read out says what a sighted player sees there, also after the moment it happened: the
// labels' coins as the results left them, the declarations, the mark of playing alone, a revealed
// five, the play on the table.
TEST_F(KeyboardTest, ASeatSaysWhatASightedPlayerSeesThere) {
  sim.announcements.readerListens = true;
  LaunchAndLogIn();
  const char* names[4] = {"alice", "bob", "carol", "dave"};
  for (int r = 0; r < 4; ++r) {
    msg::PlayerInfo info;
    info.ownSeat = 1;
    info.nickname = names[r];
    info.account = names[r];
    info.coins = 9000;
    info.seat = static_cast<std::uint8_t>(1 << r);
    Receive(info.Encode());
  }
  Receive(DealPacket(kHand, 1));
  auto& m = client.MainForm;
  auto seat = [&](int r) { return m.Tou[static_cast<std::size_t>(r)]->accessName(); };
  EXPECT_EQ(seat(1), "左边 bob，9000金币，剩 10 张");

  msg::Declaration declared;
  declared.seat = 2;
  declared.code = decl::kDeclare;
  declared.shown = suit::kHearts;
  declared.flags[1][3] = 1;  // bob's 宣
  Receive(declared.Encode());
  msg::Declaration alone;
  alone.seat = 8;
  alone.code = decl::kAlone;
  alone.flags = declared.flags;
  alone.flags[3][2] = 1;  // dave's 独
  Receive(alone.Encode());
  Receive(Turn(1, 2, 1));
  Receive(Turn(2, 4, 0, {MakeCard(10, suit::kClubs)}));
  EXPECT_EQ(seat(1), "左边 bob，9000金币，剩 9 张，喊了 宣，亮出 红桃 5，桌上 梅花 10");
  EXPECT_EQ(seat(3), "右边 dave，9000金币，剩 10 张，独，喊了 独");
  EXPECT_EQ(m.Du[3]->accessName(), "dave 独") << "the mark is found by itself";
  EXPECT_EQ(m.Du[3]->accessRole(), AccessRole::kText);

  EndGame({Record(0, 1, true, 600), Record(1, 2, false, 200), Record(2, 3, false, 200), Record(3, 4, false, 200)});
  EXPECT_EQ(m.Cash[0]->caption(), "9600金币");
  EXPECT_NE(seat(0).find("，9600金币"), std::string::npos) << "the coins the label shows: " << seat(0);
  EXPECT_NE(seat(1).find("，8800金币"), std::string::npos) << seat(1);
}

}  // namespace
}  // namespace jj::test
