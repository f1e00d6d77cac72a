// The table without a mouse and with a screen reader: the cards' and buttons' names, the texts
// announced, the keys that move the keyboard round the table and act, and the spoken mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <span>
#include <set>
#include <string>
#include <vector>

#include "client_fixture.h"
#include "keyboard_fixture.h"
#include "platform/codepage.h"
#include "protocol/card_names.h"
#include "flow/own_declaration.h"
#include "ui/captions.h"
#include "ui/keyboard_focus.h"
#include "ui/sound_settings.h"
#include "ui/spoken.h"

namespace jj::test {
namespace {

TEST(CardNames, EveryCodeToItsName) {
  struct Case {
    CardCode code;
    const char* name;
  };
  const Case cases[] = {
      {MakeCard(8, suit::kHearts), "红桃 8"},
      {MakeCard(9, suit::kDiamonds), "方块 9"},
      {MakeCard(10, suit::kSpades), "黑桃 10"},
      {MakeCard(11, suit::kClubs), "梅花 J"},
      {MakeCard(12, suit::kHearts, 33), "红桃 Q"},  // the identifier is not part of the name
      {MakeCard(13, suit::kSpades), "黑桃 K"},
      {MakeCard(14, suit::kDiamonds), "方块 A"},
      {MakeCard(order::kTwo, suit::kClubs), "梅花 2"},
      {MakeCard(order::kRaisedThree, suit::kHearts), "红桃 3"},
      {MakeCard(order::kKeyFive, suit::kDiamonds), "方块 5"},
      {MakeCard(order::kSmallJoker, 1), "小王"},
      {MakeCard(order::kBigJoker, 1), "大王"},
      {kHiddenCard, "暗牌"},
      {MakeCard(7, suit::kHearts), "未知的牌"},                 // below the eights
      {MakeCard(20, suit::kHearts), "未知的牌"},                // above the jokers
      {MakeCard(9, suit::kHearts | suit::kClubs), "未知的牌"},  // two suits
      {MakeCard(9, 0), "未知的牌"},                             // no suit
  };
  for (const Case& c : cases) EXPECT_EQ(CardName(c.code), c.name) << std::hex << c.code;

  // The deck: eights to twos and threes in four suits, two key fives and the jokers, all told apart.
  std::set<std::string> names;
  for (int value = order::kEight; value <= order::kRaisedThree; ++value) {
    for (int s : {suit::kDiamonds, suit::kClubs, suit::kHearts, suit::kSpades})
      names.insert(CardName(MakeCard(value, s)));
  }
  for (int s : {suit::kDiamonds, suit::kHearts}) names.insert(CardName(MakeCard(order::kKeyFive, s)));
  names.insert(CardName(MakeCard(order::kSmallJoker, 1)));
  names.insert(CardName(MakeCard(order::kBigJoker, 1)));
  EXPECT_EQ(names.size(), 40u);
  EXPECT_FALSE(names.contains("未知的牌"));

  const std::vector<CardCode> play = {MakeCard(9, suit::kSpades), MakeCard(9, suit::kHearts)};
  EXPECT_EQ(CardNames(play), "黑桃 9、红桃 9");
  EXPECT_EQ(CardNames({}), "");
}

TEST(AnnouncementTexts, SayWhatTheTableShows) {
  const std::vector<CardCode> pair = {MakeCard(10, suit::kClubs), MakeCard(10, suit::kDiamonds)};
  const std::vector<CardCode> five = {MakeCard(order::kKeyFive, suit::kHearts)};
  const std::vector<int> offered = {decl::kOpeningSeize, decl::kPass};
  const std::vector<int> passOnly = {decl::kPass, 0, 0x400};  // words only for known single bits
  const std::vector<int> withSurrender = {decl::kDeclare, decl::kSurrender, decl::kPass};
  const std::vector<int> surrenderOnly = {decl::kSurrender, decl::kPass};
  struct Case {
    std::string text;
    const char* want;
  };
  const Case cases[] = {
      {PlayText("阿强", pair), "阿强出 梅花 10、方块 10"},
      {PassText("小红"), "小红：过"},
      {TurnText("老王", false, false, "梅花 10"), "轮到老王"},
      {TurnText("你", true, false, "梅花 10、方块 10"), "轮到你出牌，要压过 梅花 10、方块 10"},
      {TurnText("你", true, true, "梅花 10"), "轮到你出牌，随意出"},
      {TurnText("你", true, false, ""), "轮到你出牌，随意出"},
      {DeclarationText("阿强", decl::kKick), "阿强喊 踹"},
      {DeclarationText("阿强", decl::kPass), "阿强喊 过"},
      {DeclarationText("阿强", decl::kSummary), ""},
      {DeclarationText("阿强", decl::kKick | decl::kSeize), ""},
      {RevealText("小红", five), "小红亮出 红桃 5"},
      {DealText(pair), "发牌，你的牌：梅花 10、方块 10"},
      {PromptText(offered), "请选择：1 天揪，P 过"},
      {PromptText(passOnly), "请选择：P 过"},
      {PromptText(withSurrender), "请选择：1 宣，T 投降，P 过"},
      {PromptText(surrenderOnly), "请选择：T 投降，P 过"},
      {ClockText(5), "还剩 5 秒"},
      {HandCardName(five[0], false), "红桃 5"},
      {HandCardName(five[0], true), "红桃 5，已选"},
      {HintText(pair), "提示：梅花 10、方块 10"},
      {HintText(std::span<const CardCode>()), "提示：没有可出的牌"},
      {HandText(pair, {}), "你的牌：梅花 10、方块 10"},
      {HandText(pair, std::span(pair).first(1)), "你的牌：梅花 10、方块 10。已选：梅花 10"},
      {SortText(pair), "排序：梅花 10、方块 10"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.want);
}

TEST_F(KeyboardTest, ArrowsSpaceAndEnterPlayTheLeadWithoutTheMouse) {
  SetUpTable(false);
  Receive(Turn(1, 1, 1));  // the own free lead
  ASSERT_TRUE(client.cards.MyTurn);
  EXPECT_EQ(Marks(), 0) << "no mark before a key";

  Key(vk::kTab);
  ASSERT_EQ(Focus(), Card(0));
  EXPECT_TRUE(Card(0)->focusMark());
  for (int i = 0; i < kHeartEightSlot; ++i) Key(vk::kRight);
  ASSERT_EQ(Focus(), Card(kHeartEightSlot));
  EXPECT_EQ(Card(kHeartEightSlot)->accessName(), "红桃 8");
  Key(vk::kRight);
  Key(vk::kLeft);
  Key(vk::kSpace);
  EXPECT_TRUE(client.table.Players[0].hand[kHeartEightSlot].raised);
  EXPECT_TRUE(Card(kHeartEightSlot)->chosen()) << "the reader hears it chosen";
  EXPECT_EQ(Marks(), 1);

  Key(vk::kReturn);
  const auto plays = Out(cmd::kPlay);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(client.table.Players[0].handCount, 9);
  // The keyboard stays in the hand, on a card still held.
  ASSERT_NE(Focus(), nullptr);
  EXPECT_EQ(Focus(), Card(kHeartEightSlot));
  EXPECT_TRUE(Focus()->focusMark());
  EXPECT_EQ(Marks(), 1);
}

// The last card played: the keyboard goes to the seats, from the own one, not to a button of the
// round that has nothing left to act on.
TEST_F(KeyboardTest, AfterTheLastCardTheKeyboardIsOnTheOwnSeat) {
  LaunchAndLogIn();
  client.table.Players[0].seatMask = 1;
  client.table.PlayerInfos[0].nickname = "alice";
  Receive(DealPacket({MakeCard(8, suit::kHearts)}));
  Receive(Turn(1, 1, 1));
  Key(vk::kTab);
  ASSERT_EQ(Focus(), Card(0));
  Key(vk::kSpace);
  Key(vk::kReturn);
  ASSERT_EQ(Out(cmd::kPlay).size(), 1u);
  EXPECT_EQ(client.table.Players[0].handCount, 0);
  EXPECT_EQ(Focus(), client.MainForm.Tou[0]);
  EXPECT_TRUE(client.MainForm.Tou[0]->focusMark());
}

TEST_F(KeyboardTest, TabGoesRoundTheGroupsAndShiftTabBack) {
  SetUpTable(false);
  Receive(Turn(1, 1, 1));
  auto& m = client.MainForm;
  Key(vk::kTab);
  EXPECT_EQ(Focus(), Card(0));
  Key(vk::kTab);
  EXPECT_EQ(Focus(), m.Operation[play_button::kPlay]) << "the turn's buttons, from the left";
  Key(vk::kRight);
  EXPECT_EQ(Focus(), m.Operation[play_button::kHint]);
  Key(vk::kTab);
  EXPECT_EQ(Focus(), m.Tou[0]) << "the seats";
  Key(vk::kTab);
  EXPECT_EQ(Focus(), m.AnNiu[toolbar::kSend]) << "the toolbar";
  Key(vk::kTab);
  EXPECT_EQ(Focus(), m.Chat);
  EXPECT_EQ(Marks(), 0) << "the chat box shows its own caret";
  Key(vk::kTab);
  EXPECT_EQ(Focus(), Card(0));
  Key(vk::kTab, vk::kShiftMask);
  EXPECT_EQ(Focus(), m.Chat);
  Key(vk::kTab, vk::kShiftMask);
  EXPECT_EQ(Focus(), m.AnNiu[toolbar::kSend]);

  // Typing in the chat box stays typing: a letter that is a key elsewhere reaches the box.
  Key(vk::kTab);
  ASSERT_EQ(Focus(), m.Chat);
  Key('P');
  EXPECT_TRUE(Out(cmd::kPlay).empty());
}

TEST_F(KeyboardTest, LettersAndDigitsPressTheTurnsButtons) {
  SetUpTable(false);
  // Another seat leads; the own turn follows it.
  Receive(Turn(2, 1, 0, {MakeCard(10, suit::kClubs)}));
  ASSERT_TRUE(client.cards.MyTurn);
  Key(vk::kTab);
  Key('H');
  int raised = 0;
  for (int k = 0; k < client.table.Players[0].handCount; ++k) raised += client.table.Players[0].hand[k].raised;
  EXPECT_EQ(raised, 1) << "the hint raised a card that beats a ten";
  Key('P');
  const auto passes = Out(cmd::kPlay);
  ASSERT_EQ(passes.size(), 1u);
  EXPECT_EQ(passes[0].Get(golden::play::kAction), wire::play::kPass);

  Prompt(513);  // 天揪 or 过
  EXPECT_EQ(client.MainForm.btnJiaofen[0]->accessName(), "天揪");
  EXPECT_EQ(client.MainForm.btnJiaofen[1]->accessName(), "过");
  sim.RunFor(kPromptKeysSettleMs);
  Key('P');
  const auto declared = Out(cmd::kDeclare);
  ASSERT_EQ(declared.size(), 1u);
  EXPECT_EQ(declared[0].GetU16Be(golden::kValue), decl::kPass);
}

// Each declaration keeps its key from prompt to prompt: a key meant for one prompt never means
// another declaration on the next.
struct DeclarationKeyCase {
  const char* name;
  std::uint16_t mask;
  int key;
  std::uint16_t sent;  // 0: the key presses nothing
  friend void PrintTo(const DeclarationKeyCase& c, std::ostream* os) { *os << c.name; }
};

class DeclarationKeyTest : public KeyboardTest, public ::testing::WithParamInterface<DeclarationKeyCase> {};

TEST_P(DeclarationKeyTest, AKeyMeansOneDeclarationInEveryPrompt) {
  SetUpTable(false);
  Key(vk::kTab);
  Prompt(GetParam().mask);
  sim.RunFor(kPromptKeysSettleMs);
  Key(GetParam().key);
  const auto declared = Out(cmd::kDeclare);
  if (GetParam().sent == 0) {
    EXPECT_TRUE(declared.empty()) << "sent " << declared[0].GetU16Be(golden::kValue);
    return;
  }
  ASSERT_EQ(declared.size(), 1u);
  EXPECT_EQ(declared[0].GetU16Be(golden::kValue), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(
    Prompts, DeclarationKeyTest,
    ::testing::Values(DeclarationKeyCase{"OneDeclaresTheOpeningSeize", 513, '1', decl::kOpeningSeize},
                      DeclarationKeyCase{"PPassesTheOpeningSeize", 513, 'P', decl::kPass},
                      DeclarationKeyCase{"TwoIsNothingWithTwoButtons", 513, '2', 0},
                      DeclarationKeyCase{"TIsNothingWithoutSurrender", 513, 'T', 0},
                      DeclarationKeyCase{"OneDeclares", 25, '1', decl::kDeclare},
                      DeclarationKeyCase{"TSurrenders", 25, 'T', decl::kSurrender},
                      DeclarationKeyCase{"PPassesBesideSurrender", 25, 'P', decl::kPass},
                      DeclarationKeyCase{"TwoIsNothingWithThreeButtons", 25, '2', 0},
                      DeclarationKeyCase{"ThreeIsNothingWithThreeButtons", 25, '3', 0},
                      DeclarationKeyCase{"OneNeverSurrenders", 9, '1', 0},
                      DeclarationKeyCase{"TSurrendersAlone", 9, 'T', decl::kSurrender},
                      DeclarationKeyCase{"PPassesSurrender", 9, 'P', decl::kPass}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardTest, AKeyWithTheNextPromptActsOnNothing) {
  SetUpTable(true);
  auto& m = client.MainForm;
  Key(vk::kTab);
  // The opening prompt runs out: its clock passes for the player.
  Prompt(129);  // 天宣 or 过
  sim.RunFor(9000);
  ASSERT_EQ(Out(cmd::kDeclare).size(), 1u);
  // The next prompt comes, and with it the key the player meant for the first one's 过.
  sim.announcements.said.clear();
  Prompt(25);  // 宣, 投降 or 过
  ASSERT_FALSE(sim.announcements.said.empty());
  EXPECT_EQ(sim.announcements.said.back(), "请选择：1 宣，T 投降，P 过");
  EXPECT_EQ(m.btnJiaofen[1]->keyHint(), "") << "no key is shown while none acts";
  Key('P');
  Key('T');
  Key(vk::kTab);  // to the prompt's buttons
  ASSERT_EQ(Focus(), m.btnJiaofen[0]);
  Key(vk::kReturn);
  EXPECT_TRUE(Out(cmd::kDeclare).empty()) << "keys within half a second of the prompt";
  EXPECT_TRUE(m.btnJiaofen[1]->visible());

  sim.RunFor(kPromptKeysSettleMs);
  EXPECT_EQ(m.btnJiaofen[0]->keyHint(), "1");
  EXPECT_EQ(m.btnJiaofen[1]->keyHint(), "T");
  EXPECT_EQ(m.btnJiaofen[2]->keyHint(), "P");
  Key('P');
  const auto declared = Out(cmd::kDeclare);
  ASSERT_EQ(declared.size(), 1u);
  EXPECT_EQ(declared[0].GetU16Be(golden::kValue), decl::kPass);
}

// The letters belong to a player at the keyboard: one who moved the mark with Tab or an arrow since
// the last click on the table. For everyone the keys between Alt and C still break the shortcut.
enum class Step { kClickCard, kClickCanvas, kTab, kArrow };

struct LetterCase {
  const char* name;
  std::vector<Step> before;
  bool passes;  // the P between Alt and C presses 过
};

class LetterKeyTest : public KeyboardTest, public ::testing::WithParamInterface<LetterCase> {};

TEST_P(LetterKeyTest, PassOnlyForThePlayerAtTheKeyboard) {
  SetUpTable(false);
  Receive(Turn(2, 1, 0, {MakeCard(10, suit::kClubs)}));
  ASSERT_TRUE(Usable(client.MainForm.Operation[play_button::kPass]));
  for (Step step : GetParam().before) {
    switch (step) {
      case Step::kClickCard:
        sim.Invoke([&] { Card(0)->onMouseDown({kLeftButton}); });
        break;
      case Step::kClickCanvas:
        sim.Invoke([&] { client.MainForm.Pic1->onMouseDown({kLeftButton}); });
        break;
      case Step::kTab:
        Key(vk::kTab);
        break;
      case Step::kArrow:
        Key(vk::kRight);
        break;
    }
  }
  Key(vk::kMenu);
  Key('P');
  Key(vk::kC);
  EXPECT_EQ(Out(cmd::kPlay).size(), GetParam().passes ? 1u : 0u);
  EXPECT_FALSE(client.Talk.form.visible()) << "the P came between Alt and C";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LetterKeyTest,
    ::testing::Values(LetterCase{"NoKeyYet", {}, false}, LetterCase{"AfterAClickOnACard", {Step::kClickCard}, false},
                      LetterCase{"AfterTab", {Step::kTab}, true},
                      LetterCase{"AfterAnArrow", {Step::kClickCard, Step::kArrow}, true},
                      LetterCase{"TabThenAClickOnTheCanvas", {Step::kTab, Step::kClickCanvas}, false},
                      LetterCase{"TabThenAClickOnACard", {Step::kTab, Step::kClickCard}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The keyboard at the next deal: a player at the keyboard plays the new hand with the keys at once;
// a player with the mouse finds the chat box ready for typing, as before.
struct NextDealCase {
  const char* name;
  bool atKeyboard;
  friend void PrintTo(const NextDealCase& c, std::ostream* os) { *os << c.name; }
};

class NextDealTest : public KeyboardTest, public ::testing::WithParamInterface<NextDealCase> {};

TEST_P(NextDealTest, TheKeysPlayTheNewHandOnlyForThePlayerAtTheKeyboard) {
  SetUpTable(false);
  auto& m = client.MainForm;
  sim.Invoke([&] { m.form.SetFocus(m.Chat); });  // the table came up so
  if (GetParam().atKeyboard) {
    // On the round's buttons, which go with the table's reset.
    Key(vk::kTab);
    Key(vk::kTab);
    ASSERT_EQ(Focus(), m.Operation[play_button::kSort]);
  }
  EndGame();
  ASSERT_TRUE(client.Score.form.visible());
  if (GetParam().atKeyboard) {
    DialogKey(client.Score.form, 'N');  // the board has the keyboard
  } else {
    sim.Invoke([&] { m.AnNiu[toolbar::kContinue]->onClick(); });
  }
  ASSERT_FALSE(client.Score.form.visible());
  ViewHandsOn();
  Activate();
  // The last board opened again from the toolbar: it keeps no keyboard from the new hand.
  sim.Invoke([&] { m.AnNiu[toolbar::kScoreBoard]->onClick(); });
  ASSERT_TRUE(client.Score.form.visible());
  Receive(DealPacket(kHand, 0, 2));
  EXPECT_EQ(client.Score.form.visible(), !GetParam().atKeyboard) << "the board at the deal";
  ViewHandsOn();
  Receive(Turn(2, 1, 0, {MakeCard(10, suit::kClubs)}));
  ASSERT_TRUE(client.cards.MyTurn);
  Key('H');
  Key('P');
  if (GetParam().atKeyboard) {
    EXPECT_EQ(Focus(), Card(0)) << "on the hand, with no click and no Tab";
    EXPECT_EQ(m.Chat->text(), "");
    const auto passes = Out(cmd::kPlay);
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].Get(golden::play::kAction), wire::play::kPass);
  } else {
    EXPECT_EQ(Focus(), m.Chat);
    EXPECT_EQ(m.Chat->text(), "hp") << "typed, as a player with the mouse types";
    EXPECT_TRUE(Out(cmd::kPlay).empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Players, NextDealTest,
                         ::testing::Values(NextDealCase{"AtTheKeyboard", true}, NextDealCase{"WithTheMouse", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardTest, TheMouseTakesTheMarkAway) {
  SetUpTable(false);
  EXPECT_FALSE(client.MainForm.form.keyHintsShown());
  Key(vk::kTab);
  ASSERT_EQ(Marks(), 1);
  EXPECT_TRUE(client.MainForm.form.keyHintsShown()) << "the buttons show their keys";
  sim.Invoke([&] { client.MainForm.cardImage[0][0]->onMouseDown({kLeftButton}); });
  EXPECT_EQ(Marks(), 0);
  EXPECT_FALSE(client.MainForm.form.keyHintsShown());
}

TEST_F(KeyboardTest, ADialogsButtonsGoRoundAndPress) {
  SetUpTable(false);
  Key(vk::kEscape);
  Form& dialog = client.frmExit.form;
  ASSERT_TRUE(dialog.visible());
  DialogKey(dialog, vk::kTab);
  ASSERT_EQ(dialog.focus(), client.frmExit.pbCloseMe);
  DialogKey(dialog, vk::kRight);
  ASSERT_EQ(dialog.focus(), client.frmExit.pbCancel);
  EXPECT_EQ(dialog.focus()->accessName(), captions::kCancel);
  DialogKey(dialog, vk::kReturn);
  EXPECT_FALSE(dialog.visible()) << "cancel pressed";
}

// A key that moves the keyboard round a dialog is still a key between Alt and C.
TEST_F(KeyboardTest, AKeyADialogTakesStillComesBetweenAltAndC) {
  SetUpTable(false);
  Key(vk::kEscape);
  Form& dialog = client.frmExit.form;
  ASSERT_TRUE(dialog.visible());
  DialogKey(dialog, vk::kMenu);
  DialogKey(dialog, vk::kTab);
  ASSERT_EQ(dialog.focus(), client.frmExit.pbCloseMe);
  DialogKey(dialog, vk::kC);
  EXPECT_FALSE(client.Talk.form.visible());
}

TEST_F(KeyboardTest, AQuickPhraseAndTheSoundSettingsFromTheToolbar) {
  std::ofstream(sim.ProgramFolder() + "/chat.txt", std::ios::binary)
      << codepage::FromUtf8("[chat]\nnum=1\n1=大家好\n[chat1]\nnum=2\n1=你好\n2=谢谢\n");
  SetUpTable(false);
  auto& m = client.MainForm;
  // Tab to the toolbar, End to its last member: the quick phrases' plate.
  for (int i = 0; i < 4 && Focus() != m.AnNiu[toolbar::kSend]; ++i) Key(vk::kTab);
  ASSERT_EQ(Focus(), m.AnNiu[toolbar::kSend]);
  Key(vk::kEnd);
  ASSERT_EQ(Focus(), m.imgword2);
  Key(vk::kReturn);
  Form& phrases = client.huifu.form;
  ASSERT_TRUE(phrases.visible());
  Control& list = *client.huifu.List[1];
  EXPECT_EQ(phrases.focus(), &list) << "the list opens with the keyboard on its first line";
  DialogKey(phrases, vk::kDown);
  EXPECT_EQ(list.listIndex(), 1);
  DialogKey(phrases, vk::kReturn);
  const auto lines = Out(cmd::kChat);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(codepage::ToUtf8(lines[0].GetZeroTerminated(golden::chat::kText, 200)).find("谢谢"), std::string::npos);
  EXPECT_FALSE(phrases.visible());

  // The sound settings: the toolbar's 音效, then Tab to a switch and Space.
  Key(vk::kHome);
  for (int i = 0; i < toolbar::kSound; ++i) Key(vk::kRight);
  ASSERT_EQ(Focus(), m.AnNiu[toolbar::kSound]);
  Key(vk::kSpace);
  Form& settings = client.VosSet.form;
  ASSERT_TRUE(settings.visible());
  const bool effects = client.ui.sound.EffectsOn;
  DialogKey(settings, vk::kTab);
  DialogKey(settings, vk::kDown);
  ASSERT_EQ(settings.focus(), client.VosSet.Command2[sound_switch::kEffects]);
  EXPECT_EQ(settings.focus()->accessName(), "游戏音效 开启") << "a switch reads as its name and its face";
  DialogKey(settings, vk::kSpace);
  EXPECT_NE(client.ui.sound.EffectsOn, effects);
  EXPECT_EQ(settings.focus()->accessName(), "游戏音效 关闭");
}

// The own cards for a reader: the items of the hand's list, in the hand's order, and never anything
// else, also while a played card lies on the table or between two games.
TEST_F(KeyboardTest, TheHandsListHoldsTheCardsHeldAndTheirRoleNeverChanges) {
  SetUpTable(true);
  auto& m = client.MainForm;
  std::vector<AccessRole> roles;
  auto everyRoleACard = [&](const char* when) {
    for (Control* card : m.cardImage[0]) EXPECT_EQ(card->accessRole(), AccessRole::kCard) << when << card->index();
  };
  auto listed = [&] {
    std::vector<std::string> names;
    for (Control* c : m.HandList->accessItems()) names.push_back(c->accessName());
    return names;
  };
  EXPECT_EQ(m.HandList->accessRole(), AccessRole::kList);
  EXPECT_EQ(m.HandList->accessName(), "你的牌");
  const std::vector<std::string> dealt = {"大王",   "方块 5", "梅花 A", "梅花 Q", "黑桃 J",
                                          "红桃 10", "黑桃 9", "红桃 9", "红桃 8", "方块 8"};
  EXPECT_EQ(listed(), dealt);
  everyRoleACard("after the deal");

  Receive(Turn(1, 1, 1));
  Key(vk::kTab);
  for (int i = 0; i < kHeartEightSlot; ++i) Key(vk::kRight);
  Key(vk::kSpace);
  EXPECT_EQ(m.HandList->accessItems()[kHeartEightSlot]->accessName(), "红桃 8，已选");
  Control* played = Card(kHeartEightSlot);
  Key(vk::kReturn);
  ASSERT_EQ(Out(cmd::kPlay).size(), 1u);
  std::vector<std::string> left = dealt;
  left.erase(left.begin() + kHeartEightSlot);
  EXPECT_EQ(listed(), left);
  EXPECT_TRUE(played->visible()) << "on the table";
  EXPECT_EQ(std::count(m.HandList->accessItems().begin(), m.HandList->accessItems().end(), played), 0);
  everyRoleACard("with a card on the table");

  EndGame();
  DialogKey(client.Score.form, 'N');
  EXPECT_TRUE(m.HandList->accessItems().empty()) << "the table reset";
  Receive(DealPacket(kHand, 0, 2));
  EXPECT_EQ(listed(), dealt) << "the second deal";
  everyRoleACard("after the second deal");
}

// What H, L, S and I tell a listener: what the hint raised, the last round, the hand's order, and
// which cards are chosen.
TEST_F(KeyboardTest, TheHintTheLastRoundTheSortAndWhereAmIAreHeard) {
  SetUpTable(true);
  auto& said = sim.announcements.said;
  Receive(Turn(1, 2, 1));
  Receive(Turn(2, 4, 0, {MakeCard(10, suit::kClubs)}));
  Receive(Turn(4, 8, 0, {MakeCard(12, suit::kHearts)}));
  Receive(Turn(8, 1, 0));
  ASSERT_TRUE(client.cards.MyTurn);
  Key(vk::kTab);
  said.clear();
  Key('H');
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.back(), "提示：梅花 A");
  Key('I');
  EXPECT_NE(said.back().find("你的牌：大王、方块 5、梅花 A"), std::string::npos) << said.back();
  EXPECT_NE(said.back().find("。已选：梅花 A"), std::string::npos) << said.back();
  Key('S');
  EXPECT_EQ(said.back(), "排序：大王、方块 5、梅花 A、梅花 Q、黑桃 J、红桃 10、黑桃 9、红桃 9、红桃 8、方块 8");
  Key(vk::kReturn);  // plays the ace
  Receive(Turn(1, 2, 0, {MakeCard(14, suit::kClubs)}));
  Receive(Turn(2, 4, 0, {MakeCard(order::kTwo, suit::kClubs)}));
  Receive(Turn(4, 8, 0, {MakeCard(order::kSmallJoker, 1)}));
  Receive(Turn(8, 1, 0));  // each seat's play before the last, the own one too
  said.clear();
  Key('L');
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.back(), "上一轮：你出 梅花 A；左边出 梅花 10；对面出 红桃 Q");
}

// The spoken mode's pace and its silence while another program is in front, set in the sound
// settings by keys; Cancel takes them back as it takes back the switches.
TEST_F(KeyboardTest, TheSpokenModesPaceAndSilenceAwayAreSetInTheSoundSettings) {
  SetUpTable(false);
  auto& d = client.VosSet;
  auto& voice = sim.announcements;
  sim.Invoke([&] { client.MainForm.AnNiu[toolbar::kSound]->onClick(); });
  ASSERT_TRUE(d.form.visible());
  Control& pace = *d.SpeechSetting[speech_setting::kPace];
  Control& quiet = *d.SpeechSetting[speech_setting::kQuietAway];
  EXPECT_EQ(pace.accessName(), "朗读语速 中");
  EXPECT_EQ(quiet.accessName(), "后台静音 关闭");
  const std::vector<Control*> ring = DialogRing(d.form);
  EXPECT_NE(std::find(ring.begin(), ring.end(), &pace), ring.end()) << "reached by Tab";
  EXPECT_NE(std::find(ring.begin(), ring.end(), &quiet), ring.end());
  sim.Invoke([&] { d.form.SetFocus(&pace); });
  DialogKey(d.form, vk::kSpace);
  EXPECT_EQ(voice.pace, Announcer::kFastPace);
  EXPECT_EQ(pace.accessName(), "朗读语速 快");
  EXPECT_TRUE(d.SpeechMark[speech_setting::kPace]->visible());
  DialogKey(d.form, vk::kSpace);
  EXPECT_EQ(voice.pace, Announcer::kSlowPace) << "round the three";
  sim.Invoke([&] { d.form.SetFocus(&quiet); });
  DialogKey(d.form, vk::kSpace);
  EXPECT_TRUE(voice.quietWhenAway);
  EXPECT_EQ(quiet.accessName(), "后台静音 开启");
  DialogKey(d.form, vk::kEscape);  // Cancel
  EXPECT_EQ(voice.pace, Announcer::kNormalPace);
  EXPECT_FALSE(voice.quietWhenAway);
  EXPECT_FALSE(d.SpeechMark[speech_setting::kPace]->visible());

  sim.Invoke([&] { client.MainForm.AnNiu[toolbar::kSound]->onClick(); });
  sim.Invoke([&] { quiet.onClick(); });
  sim.Invoke([&] { d.Command1[0]->onClick(); });  // OK
  EXPECT_TRUE(voice.quietWhenAway) << "kept";
  sim.Invoke([&] { client.MainForm.AnNiu[toolbar::kSound]->onClick(); });
  EXPECT_FALSE(d.SpeechMark[speech_setting::kQuietAway]->visible());
}

TEST_F(KeyboardTest, TheButtonsAreNamedByTheirCaptions) {
  SetUpTable(false);
  auto& m = client.MainForm;
  for (int b = 0; b < play_button::kCount; ++b) {
    EXPECT_EQ(m.Operation[b]->accessName(), captions::kPlayButtons[b]);
    EXPECT_EQ(m.Operation[b]->accessRole(), AccessRole::kButton);
  }
  for (int b = 0; b < toolbar::kCount; ++b) {
    const std::string_view want = b == toolbar::kContinue ? captions::kStart : captions::kToolbar[b];
    EXPECT_EQ(m.AnNiu[b]->accessName(), want) << b;
  }
  EXPECT_EQ(client.VosSet.Command2[sound_switch::kSpoken]->accessName(), "朗读播报");
  // The keys that press them, for the reader and for their corners.
  EXPECT_EQ(m.Operation[play_button::kPlay]->keyHint(), "Enter");
  EXPECT_EQ(m.Operation[play_button::kPass]->keyHint(), "P");
  EXPECT_EQ(m.Operation[play_button::kHint]->keyHint(), "H");
  EXPECT_EQ(m.AnNiu[toolbar::kContinue]->keyHint(), "N");
  EXPECT_EQ(client.frmExit.pbCloseMe->accessName(), captions::kLeave);
}

TEST_F(KeyboardTest, AnnouncementsFollowThePlayOnlyWhileSomeoneListens) {
  SetUpTable(true);
  auto& said = sim.announcements.said;
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.back().rfind("发牌，你的牌：大王、方块 5、梅花 A", 0), 0u) << said.back();
  said.clear();
  Receive(Turn(1, 2, 1));  // the game opens: nothing was played
  Receive(Turn(2, 4, 0, {MakeCard(10, suit::kClubs)}));
  Receive(Turn(4, 1, 0));  // a pass, and the own turn
  ASSERT_EQ(said.size(), 3u);
  EXPECT_EQ(said[0].find("轮到"), 0u) << said[0];
  EXPECT_NE(said[1].find("出 梅花 10。轮到"), std::string::npos) << said[1];
  EXPECT_NE(said[2].find("：过。轮到你出牌，要压过 梅花 10"), std::string::npos) << said[2];
  // The seats say who sits there and how many cards they hold.
  EXPECT_NE(client.MainForm.Tou[0]->accessName().find("剩 10 张"), std::string::npos)
      << client.MainForm.Tou[0]->accessName();

  // The own clock's last five seconds, one by one.
  said.clear();
  sim.RunFor(19'500);
  const std::vector<std::string> lastFive = {"5", "4", "3", "2", "1"};
  EXPECT_EQ(said, lastFive);
}

TEST_F(KeyboardTest, NothingIsSaidOrNamedForNobody) {
  SetUpTable(false);
  Receive(Turn(1, 2, 1));
  Receive(Turn(2, 1, 0, {MakeCard(10, suit::kClubs)}));
  EXPECT_TRUE(sim.announcements.said.empty());
  EXPECT_TRUE(client.MainForm.Tou[0]->accessName().empty());
  // The names the table needs anyway are there: the hand's.
  EXPECT_EQ(Card(0)->accessName(), "大王");
}

TEST_F(KeyboardTest, F9AndTheSoundSettingsSwitchTheSpokenMode) {
  SetUpTable(false);
  Key(vk::kF9);
  EXPECT_TRUE(sim.announcements.spokenMode);
  ASSERT_FALSE(sim.announcements.said.empty());
  EXPECT_EQ(sim.announcements.said.back(), "朗读开启");

  // The switch in the sound settings, and Cancel switching it back.
  sim.Invoke([&] { client.MainForm.AnNiu[toolbar::kSound]->onClick(); });
  ASSERT_TRUE(client.VosSet.form.visible());
  Control& spoken = *client.VosSet.Command2[sound_switch::kSpoken];
  const int onFace = spoken.picture();
  sim.Invoke([&] { spoken.onClick(); });
  EXPECT_FALSE(sim.announcements.spokenMode);
  EXPECT_NE(spoken.picture(), onFace);
  sim.Invoke([&] { client.VosSet.Command1[1]->onClick(); });
  EXPECT_TRUE(sim.announcements.spokenMode) << "Cancel switches it back";

  // In the chat box F9 switches it too, and types nothing.
  client.MainForm.form.SetFocus(client.MainForm.Chat);
  Key(vk::kF9);
  EXPECT_FALSE(sim.announcements.spokenMode);
  EXPECT_EQ(client.MainForm.Chat->text(), "");
}

}  // namespace
}  // namespace jj::test
