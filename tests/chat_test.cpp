/*
 * Runs chat on a simulated client from both ends. Text typed into the box or picked as a quick
 * phrase must leave as kChat packets, while lines from the scripted peer must come out in the
 * history list Talk.Text1, on the Sysmsg strip and as blinks of the history button. ChatTest logs
 * in, names three seats and empties what the login left behind. A test then acts, lets simulated
 * time run so that packets and timers are handled, and looks at the packets written or the lists
 * shown.
 */
#include "flow/chat.h"

#include "golden_layout.h"

#include <fstream>
#include <string>
#include <vector>

#include "client_fixture.h"
#include "flow/players.h"
#include "platform/codepage.h"
#include "ui/chat_view.h"

namespace jj::test {
namespace {

constexpr std::uint8_t kOwnMask = 1;  // own seat: server seat 0
// SetUp gives these masks to players 0, 1 and 2. In ChatLine they name the sender and the target;
// a target of 0 means the line is addressed to nobody.
constexpr std::uint8_t kLeftMask = 2;
constexpr std::uint8_t kOppositeMask = 4;
// Long enough for the pump to write a few queued packets.
constexpr int kDrainMs = 300;
// Compared with the last history line as a whole, so the full-width punctuation counts too.
const std::string kTooFast = "（发送消息太快！）";

// Counts units, not bytes or columns: 60 times "好" is 60 characters but 120 columns.
std::string Repeat(std::string_view unit, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += unit;
  return s;
}

// A relayed chat line as the server sends it.
Packet ChatLine(std::uint8_t seatMask, std::string_view utf8, std::uint8_t target = 0, std::uint32_t length = 0) {
  Packet p(cmd::kChat);
  p.Put(golden::kSeat, seatMask);
  p.Put(golden::chat::kTarget, target);
  // The field is 200 bytes of GBK, enough for 100 double-byte characters.
  p.PutBytes(golden::chat::kText, 200, codepage::FromUtf8(utf8));
  // The length decides whether the client takes the packet for chat at all, see
  // PluginMessagesNeverReachTheChat; the default 0 passes as chat.
  p.PutU32Be(golden::kPayloadLength, length);
  return p;
}

// Stops at the first zero byte or after 200 bytes, and converts back so that tests can compare
// with UTF-8 literals.
std::string SentText(const Packet& p) { return codepage::ToUtf8(p.GetZeroTerminated(golden::chat::kText, 200)); }

class ChatTest : public ClientTest {
 protected:
  void SetUp() override {
    LaunchAndLogIn();
    auto& t = client.table;
    t.Players[0].seatMask = kOwnMask;
    t.Players[1].seatMask = kLeftMask;
    t.Players[2].seatMask = kOppositeMask;
    t.PlayerInfos[0].nickname = "阿丽";
    t.PlayerInfos[1].nickname = "bob";
    t.PlayerInfos[2].nickname = "小王";
    // Strip and Lines must see only what the test itself causes.
    for (auto* list : client.MainForm.Sysmsg) list->ClearItems();
    // Takes the packets written so far and drops them.
    Sent();
  }

  // Replaces the whole text and puts the caret at its end. The caret is counted in characters, so
  // the length comes from codepage::Length and not from the string's byte size.
  void Type(std::string_view text) {
    Control& box = *client.MainForm.Chat;
    box.SetTextValue(text);
    box.SetSelStart(codepage::Length(box.text()));
  }

  // Runs only the box's key press handler; the text has to be put there by Type beforehand.
  void PressKey(int ascii) {
    sim.Invoke([&] {
      int key = ascii;
      client.MainForm.Chat->onKeyPress(key);
    });
  }
  void PressEnter() { PressKey(vk::kReturn); }

  void Click(Control& c) {
    sim.Invoke([&] { c.onClick(); });
  }

  // Chat packets the client wrote since the last call.
  std::vector<Packet> SentChat() {
    // These 300 ms count as waiting time for the client as well, which the tests of the send limit
    // must allow for.
    sim.RunFor(kDrainMs);
    std::vector<Packet> out;
    // Sent() empties the peer, so packets of other commands are lost to later calls.
    for (const auto& p : Sent()) {
      if (p.command() == cmd::kChat) out.push_back(p);
    }
    return out;
  }

  void Receive(const Packet& p) {
    sim.peer.Send(p);
    sim.RunFor(150);
  }

  const std::vector<std::string>& History() const { return client.Talk.Text1->items(); }
  // The last line of strip list i. An empty string means that the list holds no line.
  std::string Strip(int i) const { return Lines(i).empty() ? std::string() : Lines(i).back(); }

  void WritePhraseFile(std::string_view utf8) {
    // Binary mode keeps the line ends as the test gives them. The stream is a temporary, so the
    // file is closed before the client reads it.
    std::ofstream(sim.ProgramFolder() + "/chat.txt", std::ios::binary) << codepage::FromUtf8(utf8);
  }

  // A double click on a row as the view delivers it: the press at its height within the list, the
  // row the list chose on it, then the double click.
  void DoubleClickRow(Control& list, int row, double y) {
    sim.Invoke([&] {
      if (list.onMouseDown) list.onMouseDown(MouseEvent{kLeftButton, 0, 10, y});
      // The row is set between the two events because the double click handler is called without a
      // position; -1 stands for no row.
      list.SetListIndex(row);
      list.onDblClick();
    });
  }
};

// Both lines are sent with Enter. Within the wait the second is refused with a notice in the
// history, after it the line goes out.
TEST_F(ChatTest, TypedLinesGoOutAtMostEvery800Milliseconds) {
  struct Case {
    int gapMs;
    bool secondSent;
  };
  for (const Case c : {Case{500, false}, Case{900, true}}) {
    SCOPED_TRACE(c.gapMs);
    // Lets the wait left by the previous case run out, so that the first line is accepted.
    sim.RunFor(1000);
    client.Talk.Text1->ClearItems();
    Type("第一句");
    PressEnter();
    auto first = SentChat();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(SentText(first[0]), "阿丽说道： 第一句");
    // SentChat has already used 300 ms, so this runs 200 ms for the 500 ms case and 600 ms for the
    // 900 ms case; the gap between the two Enter keys is then exactly gapMs.
    sim.RunFor(c.gapMs - kDrainMs);
    Type("第二句");
    PressEnter();
    auto second = SentChat();
    EXPECT_EQ(second.size(), c.secondSent ? 1u : 0u);
    // The box is emptied in both cases, so a refused line is lost and has to be typed again.
    EXPECT_TRUE(client.MainForm.Chat->text().empty());
    const bool refused = !History().empty() && History().back() == kTooFast;
    EXPECT_EQ(refused, !c.secondSent);
  }
}

// The second Enter falls within the wait, but the first one emptied the box, so nothing was
// refused that the player should hear about.
TEST_F(ChatTest, RefusedEmptyBoxLeavesNoNotice) {
  Type("hi");
  PressEnter();
  PressEnter();
  EXPECT_EQ(SentChat().size(), 1u);
  EXPECT_TRUE(History().empty());
}

TEST_F(ChatTest, SendButtonHasNoRateLimit) {
  for (const char* line : {"one", "two", "three"}) {
    Type(line);
    Click(*client.MainForm.AnNiu[toolbar::kSend]);
  }
  auto sent = SentChat();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(SentText(sent[2]), "阿丽说道： three");
  // The button neither heeds the wait nor starts one.
  EXPECT_TRUE(client.chat.ChatCanSend);
}

TEST_F(ChatTest, NothingButThePrefixSendsNothing) {
  for (const char* extra : {"", "  "}) {
    SCOPED_TRACE(extra);
    sim.RunFor(1000);
    // A click on a player's picture puts the prefix that addresses him into the box.
    Click(*client.MainForm.Tou[1]);
    ASSERT_EQ(client.MainForm.Chat->text(), "你对bob说 ：");
    Type(client.seating.ChatPrefix + extra);
    PressEnter();
    EXPECT_TRUE(SentChat().empty());
    // Nothing was sent, yet Enter started the wait: 300 of its 800 ms have passed here.
    EXPECT_FALSE(client.chat.ChatCanSend);  // the wait still runs
  }
  Type("");
  PressEnter();
  EXPECT_TRUE(SentChat().empty());
}

// An addressed line goes out without the prefix and without the sender's name, unlike the "阿丽说道： "
// of an open line. The receiver learns the target from the mask in the packet.
TEST_F(ChatTest, AddressedLineCarriesTheSeatAndTheBareText) {
  Click(*client.MainForm.Tou[2]);
  Type(client.MainForm.Chat->text() + "你好");
  PressEnter();
  auto sent = SentChat();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Get(golden::kSeat), kOwnMask);
  EXPECT_EQ(sent[0].Get(golden::chat::kTarget), kOppositeMask);
  EXPECT_EQ(SentText(sent[0]), "你好");
  // Address and target are used up by one line; the next one is open again unless a picture is
  // clicked anew.
  EXPECT_TRUE(client.seating.ChatPrefix.empty());
  EXPECT_EQ(client.seating.ChatTarget, 0);
}

TEST_F(ChatTest, LongLineIsSentAsItsFirst100Characters) {
  Type(Repeat("好", 120));
  PressEnter();
  auto sent = SentChat();
  ASSERT_EQ(sent.size(), 1u);
  // The limit includes the name: "阿丽说道： " takes 6 characters, which leaves 94 of the 120. In GBK
  // that is 11 + 188 = 199 bytes, so the text still fits the 200-byte field.
  const std::string expected = codepage::Left("阿丽说道： " + Repeat("好", 120), 100);
  EXPECT_EQ(SentText(sent[0]), expected);
  // The first byte behind the field must stay untouched by a long text.
  EXPECT_EQ(sent[0].Get(golden::chat::kText + 200), 0);
}

TEST_F(ChatTest, SpectatorCannotSend) {
  // Gives the double click below a real phrase in row 0; without one it would send nothing for a
  // spectator or a player alike.
  WritePhraseFile("[chat]\nnum=1\n1=大家好\n");
  client.table.SpectatorMode = true;
  Type("看客");
  PressEnter();
  EXPECT_TRUE(SentChat().empty());
  // The attempt leaves the text in the box and starts no wait.
  EXPECT_EQ(client.MainForm.Chat->text(), "看客");
  EXPECT_TRUE(client.chat.ChatCanSend);
  // Nor by the send button, nor with a quick phrase.
  Click(*client.MainForm.AnNiu[toolbar::kSend]);
  Click(*client.MainForm.imgword1);
  DoubleClickRow(*client.huifu.List[0], 0, 5);
  EXPECT_TRUE(SentChat().empty());
}

TEST_F(ChatTest, OneBackspaceRemovesTheWholePrefix) {
  Click(*client.MainForm.Tou[1]);
  Control& box = *client.MainForm.Chat;
  box.SetTextValue(box.text() + "hi");
  // The caret stands right behind the prefix, at 8 for "你对bob说 ：", so the key hits the prefix and
  // not the text.
  box.SetSelStart(codepage::Length(client.seating.ChatPrefix));
  sim.Invoke([&] {
    int key = vk::kBack;
    // The order is that of a real key: the handler sees the caret and the text before the
    // deletion, and onChange then finds the prefix damaged and removes what is left of it.
    box.onKeyDown(key, 0);
    box.SetTextValue("你对bob说 hi");  // the box deleted one character
    box.onChange();
  });
  EXPECT_EQ(box.text(), "hi");
  EXPECT_EQ(box.selStart(), 2u);
  EXPECT_TRUE(client.seating.ChatPrefix.empty());
  EXPECT_EQ(client.seating.ChatTarget, 0);
}

TEST_F(ChatTest, BackspaceAfterThePrefixKeepsIt) {
  Click(*client.MainForm.Tou[1]);
  Control& box = *client.MainForm.Chat;
  Type(box.text() + "hi");
  // The caret is behind "hi" here, so the same two events delete only the "i" and the address
  // stays.
  sim.Invoke([&] {
    int key = vk::kBack;
    box.onKeyDown(key, 0);
    box.SetTextValue("你对bob说 ：h");
    box.onChange();
  });
  EXPECT_EQ(box.text(), "你对bob说 ：h");
  EXPECT_EQ(client.seating.ChatPrefix, "你对bob说 ：");
}

TEST(ChatFilter, RemovesEachListedWordAndNothingElse) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The filter is case-sensitive and takes the longer word before the shorter one it contains, or
  // "养的" would be left over. It does not look again at what a removal joins: "fufuckck" loses its
  // middle and the new "fuck" stays.
  const Case cases[] = {
      {"a他妈的b", "ab"}, {"a她妈的b", "ab"},   {"a它妈的b", "ab"},         {"a婊子养的b", "ab"},
      {"a婊子b", "ab"},   {"a淫b", "ab"},       {"a色情b", "ab"},           {"a黄色b", "ab"},
      {"ashitb", "ab"},   {"afuckb", "ab"},     {"SHIT Fuck", "SHIT Fuck"}, {"他妈的他妈的", ""},
      {"妈的", "妈的"},   {"fufuckck", "fuck"},
  };
  for (const auto& c : cases) EXPECT_EQ(FilterChatText(c.in), c.out) << c.in;
}

TEST_F(ChatTest, IncomingLineIsFiltered) {
  Receive(ChatLine(kLeftMask, "bob说道： 你他妈的快点"));
  ASSERT_EQ(History().size(), 1u);
  EXPECT_EQ(History()[0], "bob说道： 你快点");
  EXPECT_EQ(Strip(0), "bob说道： 你快点");
}

TEST_F(ChatTest, ServerMessageIsNotFiltered) {
  Receive(ChatLine(0, "系统：他妈的"));
  EXPECT_EQ(Strip(0), "系统：他妈的");
  // Sender mask 0 is the server, whose lines also leave the history button still.
  EXPECT_EQ(client.chat.ChatBlinkCount, 0);
}

TEST(ChatWrap, BreaksAtTheColumnWidth) {
  struct Case {
    std::string text;
    int columns;
    std::vector<std::string> lines;
  };
  // The first line ends with the character that passes the width: 23 wide ones make 46 columns, 44
  // narrow ones take one more. Later lines open with a space, so 60 wide characters split into 23,
  // 21 and 16. An empty text adds no line, and a zero byte ends the text.
  const std::vector<Case> cases = {
      {Repeat("好", 60), 44, {Repeat("好", 23), " " + Repeat("好", 21), " " + Repeat("好", 16)}},
      {"abc", 44, {"abc"}},
      {"", 44, {}},
      {"abcdef", 2, {"abc", " d", " ef"}},
      {std::string("ab\0cd", 5), 44, {"ab"}},
      {Repeat("x", 44) + "yz", 44, {Repeat("x", 44) + "y", " z"}},
  };
  for (const auto& c : cases) {
    // A fresh client for each case, so the list starts empty.
    sim::SimPlatform sim;
    Client client{sim};
    Control& list = *client.Talk.Text1;
    AddWrappedLines(list, c.text, c.columns);
    EXPECT_EQ(list.items(), c.lines) << c.text;
  }
}

TEST_F(ChatTest, SixtyWideCharactersFillThreeHistoryLines) {
  Receive(ChatLine(0, Repeat("好", 60)));
  ASSERT_EQ(History().size(), 3u);
  EXPECT_EQ(History()[0], Repeat("好", 23));
  EXPECT_EQ(History()[1], " " + Repeat("好", 21));
  EXPECT_EQ(History()[2], " " + Repeat("好", 16));
  // The list is scrolled until its last line, index 2 of three, is at the top.
  EXPECT_EQ(client.Talk.Text1->topIndex(), 2);
  // The strip does not wrap: it shows the first 45 characters and drops the other 15.
  EXPECT_EQ(Strip(0), Repeat("好", 45));
}

TEST_F(ChatTest, OwnNameBecomesYou) {
  struct Case {
    std::uint8_t sender;
    std::uint8_t target;
    const char* text;
    const char* shown;
  };
  // With a target, the opening is built from the nicknames of both masks, and the own one becomes
  // "你". Without a target, the name is already in the text and is replaced only in the player's
  // own line. A name within the message stays as it is.
  const Case cases[] = {
      {kLeftMask, kOwnMask, "在吗", "bob对你说道： 在吗"},
      {kOwnMask, kLeftMask, "在", "你对bob说道： 在"},
      {kLeftMask, kOppositeMask, "阿丽呢", "bob对小王说道： 阿丽呢"},
      {kOwnMask, 0, "阿丽说道： 好", "你说道： 好"},
      {kLeftMask, 0, "bob说道： 阿丽好", "bob说道： 阿丽好"},
  };
  for (const auto& c : cases) {
    Receive(ChatLine(c.sender, c.text, c.target));
    EXPECT_EQ(History().back(), c.shown) << c.text;
  }
}

TEST_F(ChatTest, StripShowsTheTwoLatestLinesNewestBelow) {
  struct Step {
    const char* line;
    const char* top;
    const char* bottom;
  };
  // The first line goes to the upper row. From the third on, the lower line moves up and the new
  // one takes its place.
  const Step steps[] = {{"一", "一", ""}, {"二", "一", "二"}, {"三", "二", "三"}, {"四", "三", "四"}};
  for (const auto& s : steps) {
    Receive(ChatLine(0, s.line));
    EXPECT_EQ(Strip(0), s.top) << s.line;
    EXPECT_EQ(Strip(1), s.bottom) << s.line;
  }
}

TEST_F(ChatTest, StripTakesTheSecondRowUnderASystemMessage) {
  // The upper row is taken by a message that is not chat, so the chat line must not push it out.
  client.MainForm.Sysmsg[0]->AddItem("系统消息");
  Receive(ChatLine(0, "聊天"));
  EXPECT_EQ(Strip(0), "系统消息");
  EXPECT_EQ(Strip(1), "聊天");
}

TEST_F(ChatTest, HistoryButtonBlinksEightTimesForAnotherPlayersLine) {
  Control& button = *client.MainForm.AnNiu[toolbar::kChatHistory];
  const int normal = button.picture();
  Receive(ChatLine(kLeftMask, "bob说道： 嗨"));
  EXPECT_EQ(client.chat.ChatBlinkCount, 8);
  std::vector<bool> highlighted;
  int lastCount = client.chat.ChatBlinkCount;
  // Looks every 400 ms, at most 12 times, and notes the picture whenever the count has gone down.
  // Eight steps that alternate from highlighted to normal end on the normal picture.
  for (int step = 0; step < 12 && lastCount > 0; ++step) {
    sim.RunFor(400);
    if (client.chat.ChatBlinkCount == lastCount) continue;
    lastCount = client.chat.ChatBlinkCount;
    highlighted.push_back(button.picture() != normal);
  }
  EXPECT_EQ(lastCount, 0);
  EXPECT_EQ(highlighted, (std::vector<bool>{true, false, true, false, true, false, true, false}));
  // Two more seconds show that the timer has stopped and not merely paused.
  sim.RunFor(2000);
  EXPECT_EQ(button.picture(), normal);
  EXPECT_FALSE(client.session.slots[slot::kChatBlink].armed);
}

TEST_F(ChatTest, OwnLineDoesNotBlink) {
  Receive(ChatLine(kOwnMask, "阿丽说道： 嗨"));
  EXPECT_EQ(client.chat.ChatBlinkCount, 0);
  EXPECT_FALSE(client.session.slots[slot::kChatBlink].armed);
}

TEST_F(ChatTest, PluginMessagesNeverReachTheChat) {
  // Only these exact lengths are dropped, not a range: 271 lies between them and is shown as chat
  // below.
  for (std::uint32_t length : {272u, 260u}) {
    Receive(ChatLine(kLeftMask, "bob说道： 道具", 0, length));
    EXPECT_TRUE(History().empty()) << length;
    EXPECT_TRUE(Lines(0).empty()) << length;
    EXPECT_EQ(client.chat.ChatBlinkCount, 0) << length;
  }
  Receive(ChatLine(kLeftMask, "bob说道： 聊天", 0, 271));
  EXPECT_EQ(History().size(), 1u);
}

TEST_F(ChatTest, QuickPhrasesComeFromTheGbkFile) {
  // [chat] fills List[0] and [chat1] fills List[1]. The line ends are CRLF, and no "\r" may stay
  // at the end of a phrase.
  WritePhraseFile("[chat]\r\nnum=2\r\n1=大家好\r\n2=快点吧\r\n[chat1]\r\nnum=1\r\n1=谢谢\r\n");
  auto& phrases = client.huifu;
  Click(*client.MainForm.imgword1);
  EXPECT_TRUE(phrases.form.visible());
  EXPECT_EQ(phrases.List[0]->items(), (std::vector<std::string>{"大家好", "快点吧"}));
  EXPECT_EQ(phrases.List[1]->items(), (std::vector<std::string>{"谢谢"}));
  EXPECT_TRUE(phrases.List[0]->visible());
  EXPECT_FALSE(phrases.List[1]->visible());

  // With the window open, the other button switches the list; the same button once more hides the
  // window.
  Click(*client.MainForm.imgword2);
  EXPECT_TRUE(phrases.form.visible());
  EXPECT_TRUE(phrases.List[1]->visible());
  Click(*client.MainForm.imgword2);
  EXPECT_FALSE(phrases.form.visible());
}

TEST_F(ChatTest, DoubleClickedPhraseIsSentWithoutWaitAndHidesTheWindow) {
  WritePhraseFile("[chat]\nnum=2\n1=大家好\n2=快点吧\n");
  Click(*client.MainForm.imgword1);
  Type("hi");
  PressEnter();  // starts the wait, which a phrase ignores
  ASSERT_EQ(SentChat().size(), 1u);
  DoubleClickRow(*client.huifu.List[0], 1, 25);
  auto sent = SentChat();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(SentText(sent[0]), "阿丽说道： 快点吧");
  EXPECT_FALSE(client.huifu.form.visible());
}

// Rows are as high as the list's font makes them, and a list may be scrolled: the phrase sent is
// the row the list chose under the pointer, whatever the pointer's height within the list.
TEST_F(ChatTest, DoubleClickSendsTheRowTheListChose) {
  WritePhraseFile("[chat]\nnum=8\n1=p1\n2=p2\n3=p3\n4=p4\n5=p5\n6=p6\n7=p7\n8=p8\n"
                  "[chat1]\nnum=3\n1=q1\n2=q2\n3=q3\n");
  struct Case {
    int list;
    int top;  // the first row in sight
    int row;
    double y;  // pixels from the list's top; rows of 15 pixels
    const char* phrase;
  };
  // In the scrolled case y = 32 is the third row in sight (32 / 15 = 2), and with top row 3 that
  // is row 5, "p6". Judged by the height alone it would be "p3".
  const Case cases[] = {
      {0, 0, 0, 7, "p1"}, {0, 0, 4, 67, "p5"}, {0, 0, 7, 112, "p8"}, {0, 3, 5, 32, "p6"}, {1, 0, 2, 33, "q3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phrase);
    // Sending a phrase hides the window, so each case opens it again.
    Click(c.list == 0 ? *client.MainForm.imgword1 : *client.MainForm.imgword2);
    Control& list = *client.huifu.List[static_cast<std::size_t>(c.list)];
    ASSERT_TRUE(list.visible());
    list.SetTopIndex(c.top);
    DoubleClickRow(list, c.row, c.y);
    auto sent = SentChat();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(SentText(sent[0]), std::string("阿丽说道： ") + c.phrase);
  }
}

TEST_F(ChatTest, DoubleClickWithoutAChosenRowSendsNothing) {
  WritePhraseFile("[chat]\nnum=2\n1=大家好\n2=快点吧\n");
  Click(*client.MainForm.imgword1);
  DoubleClickRow(*client.huifu.List[0], -1, 5);
  EXPECT_TRUE(SentChat().empty());
  // With nothing chosen the window stays open for another try.
  EXPECT_TRUE(client.huifu.form.visible());
}

TEST_F(ChatTest, MissingOrBrokenPhraseFileLeavesTheListsEmpty) {
  // In turn: no file at all, a count that is not a number, and a negative count.
  for (const char* file : {"", "[chat]\nnum=abc\n1=x\n", "[chat]\nnum=-3\n"}) {
    sim::SimPlatform other;
    Client fresh{other};
    if (*file) std::ofstream(other.ProgramFolder() + "/chat.txt", std::ios::binary) << file;
    LoadQuickPhrases(fresh);
    EXPECT_TRUE(fresh.huifu.List[0]->items().empty()) << file;
    EXPECT_TRUE(fresh.huifu.List[1]->items().empty()) << file;
  }
}

TEST_F(ChatTest, HistoryButtonShowsAndHidesTheHistory) {
  // Both controls toggle the same window, and each round ends with it hidden, as the next one
  // needs.
  for (Control* opener : {client.MainForm.AnNiu[toolbar::kChatHistory], client.MainForm.Lbchat}) {
    Click(*opener);
    EXPECT_TRUE(client.Talk.form.visible());
    Click(*opener);
    EXPECT_FALSE(client.Talk.form.visible());
  }
}

TEST_F(ChatTest, KeyPressClearsAHistoryOfMoreThan100Lines) {
  struct Case {
    int lines;
    bool cleared;
  };
  // The limit is tested on a key press, not when a line is added: 100 lines stay, 101 are cleared
  // all at once.
  for (const Case c : {Case{100, false}, Case{101, true}}) {
    client.Talk.Text1->ClearItems();
    for (int i = 0; i < c.lines; ++i) client.Talk.Text1->AddItem("x");
    PressKey('a');
    EXPECT_EQ(History().empty(), c.cleared) << c.lines;
  }
}

TEST_F(ChatTest, TruncatedTextAtTheFieldEndIsSafe) {
  Packet p = ChatLine(0, "");
  // No zero byte ends this text, so the reader has to stop at the width of the field.
  for (std::size_t i = golden::chat::kText; i < 216; ++i) p.Put(i, 0xB0);
  p.Put(215, 0xC4);  // a lead byte whose trail lies past the field
  Receive(p);
  EXPECT_FALSE(History().empty());
}

}  // namespace
}  // namespace jj::test
