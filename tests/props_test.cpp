// Props and the treasure-box round on a whole client with a recording plug-in: the start, every
// request the pump fetches, hostile answers, the box round's edges, and every way the props go.
#include <gtest/gtest.h>

#include <algorithm>

#include "client_fixture.h"
#include "flow/exit_dialogs.h"
#include "flow/props_plugin.h"
#include "flow/reset.h"
#include "plugin_fake.h"

namespace jj::test {
namespace {

// Field 14 switches the plug-in on.
constexpr const char* kPropsLine = "alice$secret$127.0.0.1$9000$锦九一号房$0$$0$$$0$$$1$0$";

// Every record says the own seat is 1, so only the one with seat 1 describes this client. A
// noPlugin of 1 is the server refusing the plug-in.
Packet Info(std::uint8_t seat, const std::string& account, std::uint8_t noPlugin = 0) {
  msg::PlayerInfo p;
  p.ownSeat = 1;
  p.seat = seat;
  p.account = account;
  p.nickname = account;
  p.coins = 1000;
  p.noPlugin = noPlugin;
  return p.Encode();
}

// Sign 1 makes the seat the winner in place 1; any other sign puts it in place 4. The result is
// 100 either way, the base to which a box prize is added later.
Packet RoundEndOf(std::uint8_t seat, std::uint8_t sign) {
  msg::RoundEnd r;
  r.seat = seat;
  r.baseStake = 10;
  r.sign = sign;
  r.total = r.result = 100;
  r.place = sign == 1 ? 1 : 4;
  return r.Encode();
}

// A table whose random numbers start from a seed of the test's choice.
struct SeededTable {
  explicit SeededTable(std::uint64_t seed) : sim(seed), client(sim) {
    sim.screen = {1280, 1024};
    sim.windowLink.windows.insert(kDefaultLobbyTitle);
  }
  void Launch(std::string_view line) {
    sim.Invoke([&] { MainForm_Load(client, line); });
  }
  // The first wait lets the client connect before the reply is sent, the second lets it handle the
  // reply.
  void LogIn() {
    sim.RunFor(300);
    sim.peer.Send(LoginReply(golden::login_reply::kAccepted));
    sim.RunFor(100);
  }
  // Declared before the client, which is built on it; members are destroyed in reverse, so the
  // simulation also outlives the client.
  sim::SimPlatform sim;
  Client client;
};

// The fixture joins a real plug-in file on disk with fake symbols in the simulated module list,
// both found under the same path. The symbols work on whatever gFake points to, so a test shapes
// the plug-in's answers through fake and reads its recorded calls there.
class PropsTest : public ::testing::Test {
 public:
  void SetUp() override {
    gFake = &fake;
    // PlacePluginFile returns the path it wrote to, which serves as the key for the symbols. The
    // tests that delete the file or change permissions therefore act on the disk, not on this
    // list.
    table.sim.modules[PlacePluginFile(table.sim.ProgramFolder())] = FakeSymbols();
  }
  void TearDown() override { gFake = nullptr; }

 protected:

  // Logged in and told about the own seat: the plug-in starts.
  void Start(std::uint8_t noPlugin = 0, const char* line = kPropsLine) {
    table.Launch(line);
    table.LogIn();
    // Only the own record carries noPlugin. Bob follows at seat 2, index 1, and is the target of
    // the portrait requests.
    table.sim.peer.Send(Info(1, "alice", noPlugin));
    table.sim.peer.Send(Info(2, "bob"));
    table.sim.RunFor(300);
  }
  // The wait gives the pump time to fetch the request and act on it, but is shorter than the 300
  // ms a label lasts in the request tests.
  void Queue(FakeRequest r) {
    fake.queue.push_back(std::move(r));
    table.sim.RunFor(100);
  }
  // The plug-in's score announcement, then the four round-end records: the results step asks the
  // plug-in once the fourth is in.
  void EndRound() {
    table.sim.peer.Send(Packet(cmd::kPluginScore));
    // Seats are sent as masks 1, 2, 4 and 8. Mask 1, the own seat, wins and the others lose.
    for (std::uint8_t s : {1, 2, 4, 8}) table.sim.peer.Send(RoundEndOf(s, s == 1 ? 1 : 2));
    table.sim.RunFor(600);
  }
 public:
  // Public, like the helpers below, because the lambdas in the parameter tables reach the fixture
  // from outside. The call to at() makes an index past the list throw.
  Control* Prop(int i) { return client().props.ImgProp.at(static_cast<std::size_t>(i)); }
  Client& client() { return table.client; }
  std::vector<std::string> History() { return client().Talk.Text1->items(); }
  // Looks for a part of a line, since a history line may hold more than the text in question.
  bool HistoryHas(const std::string& text) {
    const auto h = History();
    return std::any_of(h.begin(), h.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }

  // Declared before the table, so it is destroyed after the client that uses it.
  FakePlugin fake;
  Table table;
};

TEST_F(PropsTest, StartsAfterTheLoginWithTheBoxesAndItsPictures) {
  Start();
  EXPECT_EQ(fake.user, "alice");
  EXPECT_EQ(fake.mode, "DLL");
  EXPECT_EQ(fake.game, "nfourgame");
  EXPECT_EQ(client().plugin.state, PluginState::kLoadedWithBoxes);
  EXPECT_TRUE(client().props.PluginReady);
  // The controls exist as soon as the plug-in has started, but stay hidden and disabled until a
  // request or a box round needs them.
  ASSERT_GE(client().props.ImgProp.size(), 15u) << "five boxes for each of three places";
  for (Control* c : client().props.ImgProp) EXPECT_FALSE(c->visible() || c->enabled());
  EXPECT_TRUE(fake.Called("SetUserinfo(0)"));
  EXPECT_TRUE(fake.Called("SetUserinfo(1)"));
  // Two player records arrived, and the second must not start the plug-in again.
  EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "Initdll"), 1) << "started once";
}

TEST(PluginStart, ThePluginGetsTheWholePassword) {
  // Lengths 6, 43 and 228. The middle one ends in END, so a cut tail shows up in the comparison.
  // None contains a dollar sign, which separates the fields of the launch line.
  for (const std::string& password : {std::string("secret"), std::string(40, 'p') + "END", std::string(228, 'q')}) {
    SCOPED_TRACE(password.size());
    FakePlugin fake;
    gFake = &fake;
    {
      // The inner block destroys the client while gFake still points at a living fake; the pointer
      // is cleared only afterwards.
      Table table;
      table.sim.modules[PlacePluginFile(table.sim.ProgramFolder())] = FakeSymbols();
      table.Launch("alice$" + password + "$127.0.0.1$9000$锦九一号房$0$$0$$$0$$$1$0$");
      table.LogIn();
      table.sim.peer.Send(Info(1, "alice"));
      table.sim.RunFor(300);
      ASSERT_TRUE(fake.Called("Initdll"));
      EXPECT_EQ(fake.password, password);
    }
    gFake = nullptr;
  }
}

// One reason for the plug-in not to start. SetUp has already arranged a working plug-in, and
// arrange spoils one thing about it.
struct Refusal {
  const char* name;
  std::function<void(FakePlugin&, Table&)> arrange;
  std::uint8_t noPlugin = 0;
  const char* line = kPropsLine;
  // Whether the chat history must say that the plug-in was not loaded. It is checked both ways, so
  // a line where none belongs fails too.
  bool stripLine = true;
};

class PropsRefusal : public PropsTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(PropsRefusal, LeavesStateZeroAndTheTableRunsOn) {
  // Has to come before Start, because the plug-in is looked up while Start runs.
  GetParam().arrange(fake, table);
  Start(GetParam().noPlugin, GetParam().line);
  EXPECT_EQ(client().plugin.state, PluginState::kNone);
  EXPECT_FALSE(client().props.PluginReady);
  EXPECT_EQ(HistoryHas("道具插件未加载"), GetParam().stripLine);
  EXPECT_TRUE(client().session.SessionActive);
}

// The first four cases have a plug-in file that is turned down, and the history says so. The other
// five stay silent: nothing is installed, Initdll itself reports failure, the server refuses, or
// the launch line leaves the plug-in off.
INSTANTIATE_TEST_SUITE_P(
    Cases, PropsRefusal,
    ::testing::Values(
        Refusal{"WrongVersion", [](FakePlugin& f, Table&) { f.version = JJ_PLUGIN_INTERFACE_VERSION + 1; }},
        Refusal{"MissingMember",
                [](FakePlugin&, Table& t) {
                  // One missing function is enough to refuse the whole plug-in.
                  for (auto& [path, symbols] : t.sim.modules) symbols.erase("ShowGif");
                }},
        Refusal{"WorldWritableFile",
                [](FakePlugin&, Table& t) { PlacePluginFile(t.sim.ProgramFolder(), std::filesystem::perms(0666)); }},
        Refusal{"GroupWritableFolder",
                [](FakePlugin&, Table& t) {
                  // The file keeps its own permissions here; a folder that the group may write to
                  // is reason enough.
                  std::filesystem::permissions(t.sim.ProgramFolder() + "/plugin/tools", std::filesystem::perms(0775));
                }},
        // A table without the plug-in says nothing about it.
        Refusal{"NoFile",
                [](FakePlugin&, Table& t) { std::filesystem::remove(t.sim.ProgramFolder() + "/plugin/tools/PropDll.so"); },
                0, kPropsLine, false},
        Refusal{"NoFolder",
                [](FakePlugin&, Table& t) { std::filesystem::remove_all(t.sim.ProgramFolder() + "/plugin"); }, 0,
                kPropsLine, false},
        Refusal{"InitdllFails", [](FakePlugin& f, Table&) { f.initResult = 0; }, 0, kPropsLine, false},
        Refusal{"ServerSaysNo", [](FakePlugin&, Table&) {}, 1, kPropsLine, false},
        Refusal{"SwitchOff", [](FakePlugin&, Table&) {}, 0, kLine, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PropsTest, WithoutBoxGeometryItIsStateOne) {
  fake.positionCount = 29;  // one short: the box round cannot be laid out
  Start();
  // The plug-in still runs and can show props, but the state stays below kLoadedWithBoxes.
  EXPECT_EQ(client().plugin.state, PluginState::kLoaded);
}

// Each request type, and hostile answers beside the good ones.
struct RequestCase {
  // The request is queued once on a started plug-in, and check then looks at the result through
  // the fixture.
  const char* name;
  FakeRequest request;
  std::function<void(PropsTest&)> check;
};

class PropsRequests : public PropsTest, public ::testing::WithParamInterface<RequestCase> {};

// Takes all waiting packets and returns those with the given command. The rest are gone, so a test
// cannot ask for a second command afterwards.
std::vector<Packet> SentWith(Table& t, std::uint8_t command) {
  std::vector<Packet> out;
  for (const Packet& p : t.sim.peer.TakePackets()) {
    if (p.command() == command) out.push_back(p);
  }
  return out;
}

TEST_P(PropsRequests, AreActedOnOrIgnored) {
  Start();
  // Removes the packets from the start, so that a count of one or none refers to the request
  // alone.
  table.sim.peer.TakePackets();
  Queue(GetParam().request);
  table.sim.RunFor(100);
  GetParam().check(*this);
}

// Several pairs mark a limit from both sides. A packet goes out at exactly 272 bytes, but not at
// 271 or 273; a geometry needs four numbers and is ignored with three; a prop index works at 2 and
// is refused at 4 and at -7.
INSTANTIATE_TEST_SUITE_P(
    Cases, PropsRequests,
    ::testing::Values(
        RequestCase{"PropMessage", {.type = 0, .text = "鲜花一朵"},
                    [](PropsTest& t) {
                      EXPECT_TRUE(t.HistoryHas("鲜花一朵"));
                      const auto& strip = t.client().MainForm.Sysmsg;
                      // The message may land in either of the strip's two lists, so one match is
                      // enough.
                      EXPECT_TRUE(strip[0]->items().back() == "鲜花一朵" || strip[1]->items().back() == "鲜花一朵");
                    }},
        RequestCase{"Label", {.type = 1, .text = "道具", .geometryCount = 4, .geometry = {200, 30, 50, 60},
                              .valueCount = 5, .values = {100, 3, 14, 0xFF0000, 2}},
                    [](PropsTest& t) {
                      Control& l = *t.client().props.LbProp;
                      EXPECT_TRUE(l.visible());
                      EXPECT_EQ(l.caption(), "道具");
                      // The four geometry numbers are width, height, left and top, in that order:
                      // 200 by 30 at left 50, top 60.
                      EXPECT_EQ(std::vector<double>({l.width(), l.height(), l.left(), l.top()}),
                                std::vector<double>({200, 30, 50, 60}));
                      // The values array 100, 3, 14, 0xFF0000, 2 gives the tick length in ms, the
                      // number of ticks, the font size, the colour and the alignment, where 2
                      // centres the text.
                      EXPECT_EQ(l.fontSize(), 14);
                      EXPECT_EQ(l.alignment(), Align::kCenter);
                      t.table.sim.RunFor(400);  // three ticks of 100 ms and it goes
                      EXPECT_FALSE(l.visible());
                    }},
        RequestCase{"LabelWithProp", {.type = 1, .picture = 2, .text = "喇叭", .geometryCount = 4,
                                      .geometry = {100, 20, 0, 0}},
                    [](PropsTest& t) {
                      EXPECT_TRUE(t.Prop(2)->visible());
                      // A prop's picture number is at or above kPluginPictureBase, which marks it
                      // as one of the plug-in's pictures.
                      EXPECT_GE(t.Prop(2)->picture(), kPluginPictureBase);
                      t.client().props.ImgProp[2]->onClick();  // in state 2 outside a round: nothing
                      EXPECT_TRUE(t.Prop(2)->visible());
                    }},
        RequestCase{"Packet", {.type = 2, .byteCount = 272, .command = cmd::kPluginB},
                    [](PropsTest& t) { EXPECT_EQ(SentWith(t.table, cmd::kPluginB).size(), 1u); }},
        RequestCase{"ClickPortrait", {.type = 3, .text = "1"},
                    [](PropsTest& t) { EXPECT_NE(t.client().MainForm.Chat->text().find("bob"), std::string::npos); }},
        RequestCase{"TableKey", {.type = 4, .text = "112"},
                    [](PropsTest& t) { EXPECT_TRUE(t.client().table.TableHidden); }},
        RequestCase{"HoverPortrait", {.type = 5, .text = "1"},
                    [](PropsTest& t) {
                      // The text "1" is a seat index, here bob's. The hover both tells the plug-in
                      // and opens the information window.
                      EXPECT_TRUE(t.fake.Called("ShowMvVideo(1)"));
                      EXPECT_TRUE(t.client().Information.form.visible());
                    }},
        // Hostile answers: ignored, never trusted.
        RequestCase{"ShortGeometry", {.type = 1, .text = "x", .geometryCount = 3, .geometry = {1, 2, 3}},
                    [](PropsTest& t) { EXPECT_FALSE(t.client().props.LbProp->visible()); }},
        RequestCase{"GeometryPastItsBuffer", {.type = 1, .text = "x", .geometryCount = 1 << 30},
                    [](PropsTest& t) { EXPECT_FALSE(t.client().props.LbProp->visible()); }},
        RequestCase{"PropIndexPastThePictures", {.type = 1, .picture = 4, .text = "x", .geometryCount = 4,
                                                 .geometry = {10, 10, 0, 0}},
                    [](PropsTest& t) {
                      // ImgProp has at least fifteen controls, so index 4 does exist there. The
                      // request fails on the number of pictures, not on the length of this list.
                      for (Control* c : t.client().props.ImgProp) EXPECT_FALSE(c->visible());
                    }},
        RequestCase{"NegativePropIndex", {.type = 1, .picture = -7, .text = "x", .geometryCount = 4},
                    [](PropsTest& t) {
                      for (Control* c : t.client().props.ImgProp) EXPECT_FALSE(c->visible());
                    }},
        RequestCase{"ShortPacket", {.type = 2, .byteCount = 271, .command = cmd::kPluginB},
                    [](PropsTest& t) { EXPECT_TRUE(SentWith(t.table, cmd::kPluginB).empty()); }},
        RequestCase{"LongPacket", {.type = 2, .byteCount = 273, .command = cmd::kPluginB},
                    [](PropsTest& t) { EXPECT_TRUE(SentWith(t.table, cmd::kPluginB).empty()); }},
        RequestCase{"UnterminatedText", {.type = 0, .text = std::string(300, 'a')},
                    [](PropsTest& t) { EXPECT_TRUE(t.HistoryHas(std::string(40, 'a'))); }},
        RequestCase{"PortraitOutOfRange", {.type = 3, .text = "9"},
                    [](PropsTest& t) { EXPECT_TRUE(t.client().MainForm.Chat->text().empty()); }},
        RequestCase{"HoverNotANumber", {.type = 5, .text = "1x"},
                    [](PropsTest& t) { EXPECT_FALSE(t.fake.Called("ShowMvVideo(1)")); }},
        RequestCase{"UnknownType", {.type = 77, .text = "x"}, [](PropsTest& t) { EXPECT_FALSE(t.HistoryHas("x")); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PropsTest, AHugeQueueCountCostsAFewCallsATick) {
  Start();
  // The plug-in claims about a billion waiting requests. The pump must cap its fetches per tick,
  // or this one answer would hold up the client.
  fake.reportedCount = 1 << 30;
  // Cleared so that the count covers only the next 50 ms.
  fake.calls.clear();
  table.sim.RunFor(50);
  const auto fetched = std::count(fake.calls.begin(), fake.calls.end(), "GetSendBuff");
  EXPECT_GT(fetched, 0);
  EXPECT_LE(fetched, 64);
  // A negative count means nothing to fetch; it must not turn into a huge unsigned number.
  fake.reportedCount = -5;
  fake.calls.clear();
  table.sim.RunFor(200);
  EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "GetSendBuff"), 0);
}

// A key the plug-in asks for is a key of the canvas itself: Esc, F1 and Alt then C do their part, and
// the keyboard's own keys (Tab, the turn's letters) are not pressed by it.
TEST_F(PropsTest, APlugInKeyIsTheCanvasKeyAndNothingMore) {
  Start();
  auto& c = client();
  table.sim.peer.Send(DealPacket({MakeCard(9, 8, 11), MakeCard(8, 4, 12), MakeCard(14, 2, 14)}, 1));
  table.sim.RunFor(1000);
  // Gives the own seat the turn, since P could pass only while the player may act. Without it the
  // check for no play packet would prove nothing.
  table.sim.peer.Send(Turn(2, 1, 0, {MakeCard(10, suit::kClubs)}));
  table.sim.RunFor(100);
  ASSERT_TRUE(c.cards.MayAct);
  table.sim.Invoke([&] {
    int key = vk::kTab;  // the player is at the keyboard: P would pass
    c.MainForm.Pic1->onKeyDown(key, 0);
  });
  // The Tab above has put the focus on a control. It must not be null, or the later comparison
  // could hold without any focus.
  Control* marked = c.MainForm.form.focus();
  ASSERT_NE(marked, nullptr);
  table.sim.peer.TakePackets();

  // 80 is the key code of P and 9 that of Tab.
  Queue({.type = 4, .text = "80"});
  Queue({.type = 4, .text = "9"});
  EXPECT_TRUE(SentWith(table, cmd::kPlay).empty()) << "the plug-in's P passes nothing";
  EXPECT_EQ(c.MainForm.form.focus(), marked) << "nor does its Tab move the keyboard";
  EXPECT_TRUE(c.cards.MayAct);

  // Alt (18) and C (67) arrive as two separate requests, so the client has to remember the Alt
  // until the C comes.
  Queue({.type = 4, .text = "18"});
  Queue({.type = 4, .text = "67"});
  EXPECT_TRUE(c.Talk.form.visible()) << "Alt then C";
  fake.calls.clear();
  Queue({.type = 4, .text = "112"});
  EXPECT_TRUE(c.table.TableHidden);
  EXPECT_TRUE(c.cards.HidByUser);
  // F1 (112) is reported to the plug-in exactly once, although the plug-in asked for it; a second
  // report would mean the key goes round in a circle.
  EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "SetKeyDown(112)"), 1);
}

TEST_F(PropsTest, PluginMessagesReachItWhole) {
  Start();
  Packet chatPlugin(cmd::kChat);
  // This field marks the chat packet as one for the plug-in as well.
  chatPlugin.PutU32Be(236, 260);
  for (const Packet& p : {Packet(cmd::kPluginA), Packet(cmd::kPluginB), chatPlugin, Packet(99)}) {
    table.sim.peer.Send(p);
  }
  table.sim.RunFor(500);
  // The fake records the command number of each message: 44 and 45 are the plug-in commands, 19 is
  // chat, and 99 shows that a command with no constant used here is passed on too.
  for (const char* call : {"Rec_MSG(44)", "Rec_MSG(45)", "Rec_MSG(19)", "Rec_MSG(99)"}) {
    EXPECT_TRUE(fake.Called(call)) << call;
  }
}

// The box round. Seat 0 is the own seat; takers are two texts per seat.
TEST_F(PropsTest, NoPickInFiveSecondsOpensOneOfTheFirstFour) {
  // The choice is random, so twelve seeds make it likely that a range one too wide would be seen.
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    FakePlugin f;
    gFake = &f;
    SeededTable t(seed);
    t.sim.modules[PlacePluginFile(t.sim.ProgramFolder())] = FakeSymbols();
    // A text in the first of seat 0's two places gives the own seat five boxes to choose from.
    f.takers[0] = "宝箱";
    f.prizes = {50, 0, 0, 0};
    t.Launch(kPropsLine);
    t.LogIn();
    t.sim.peer.Send(Info(1, "alice"));
    t.sim.RunFor(300);
    t.sim.peer.Send(Packet(cmd::kPluginScore));
    for (std::uint8_t s : {1, 2, 4, 8}) t.sim.peer.Send(RoundEndOf(s, s == 1 ? 1 : 2));
    t.sim.RunFor(600);
    auto& p = t.client.props;
    ASSERT_TRUE(p.BoxChoosing) << "seed " << seed;
    // All five can be clicked, although the automatic choice below stays within the first four, 0
    // to 3.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(p.ImgProp[i]->visible() && p.ImgProp[i]->enabled());
    EXPECT_EQ(p.LbProp->caption(), "请选择一个宝箱打开\n5");
    // Longer than the five-second countdown, so the client has chosen by itself.
    t.sim.RunFor(6000);
    EXPECT_GE(p.BoxChoices[0], 0) << "seed " << seed;
    EXPECT_LE(p.BoxChoices[0], 3) << "seed " << seed;
    t.sim.RunFor(3000);
    EXPECT_EQ(t.client.table.PluginResultsState, 2) << "the results follow the reveal";
    // 100 from the round-end record plus the prize of 50.
    EXPECT_EQ(t.client.table.SessionTotals[0], 150) << "the prize is in the final score";
    EXPECT_TRUE(f.Called("InitShowNext(0)"));
    EXPECT_TRUE(f.Called("ShowGif(1)"));
    EXPECT_TRUE(f.Called("ShowGif(0)"));
  }
  // The loop's own fake is gone by now, so the pointer goes back to the fixture's.
  gFake = &fake;
}

TEST_F(PropsTest, APickedBoxIsTheOneOpened) {
  fake.takers[0] = "宝箱";
  Start();
  EndRound();
  client().props.ImgProp[4]->onClick();
  EXPECT_EQ(client().props.BoxChoices[0], 4) << "the own pick may be the fifth";
  // A second click on another box must not replace the choice while the reveal is running.
  client().props.ImgProp[1]->onClick();
  EXPECT_EQ(client().props.BoxChoices[0], 4) << "only the first click counts";
  table.sim.RunFor(3000);
  EXPECT_EQ(client().table.PluginResultsState, 2);
  EXPECT_TRUE(client().props.ImgProp[4]->visible());
  // Only the picture changes to the opened box; the control stays where it was.
  EXPECT_EQ(client().props.ImgProp[4]->picture(), client().props.openedBoxPicture);
}

// With two texts per seat, place 2 belongs to seat 1 and place 7 to seat 3. The own seat has no
// text, so it only waits.
TEST_F(PropsTest, TheOthersBoxesComeFromTheirFirstFourAtOnce) {
  fake.takers[2] = "宝箱";  // seat 1
  fake.takers[7] = "宝箱";  // seat 3
  Start();
  EndRound();
  const auto& p = client().props;
  ASSERT_TRUE(p.BoxChoosing);
  // -1 means no box chosen.
  EXPECT_EQ(p.BoxChoices[0], -1);
  // BoxChoices holds an index into ImgProp. The first taker owns boxes 0 to 4 and the second 5 to
  // 9, so the first four are 0 to 3 for seat 1 and 5 to 8 for seat 3.
  EXPECT_GE(p.BoxChoices[1], 0);
  EXPECT_LE(p.BoxChoices[1], 3);
  EXPECT_GE(p.BoxChoices[3], 5);
  EXPECT_LE(p.BoxChoices[3], 8);
  // The boxes on show belong to others, so a click by the player must not reach them.
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(p.ImgProp[i]->enabled());
  EXPECT_EQ(p.LbProp->caption(), "请等待其他玩家打开宝箱\n5");
  table.sim.RunFor(10000);
  EXPECT_EQ(client().table.PluginResultsState, 2);
}

TEST_F(PropsTest, APrizeWithoutBoxesOfItsOwnWaitsForTheOthersBoxes) {
  fake.takers[2] = "宝箱";  // seat 1
  fake.takers[7] = "宝箱";  // seat 3
  fake.prizes = {50, 0, 0, 0};  // the own seat won a prize but has no boxes
  Start();
  EndRound();
  const auto& p = client().props;
  ASSERT_TRUE(p.BoxChoosing);
  // Read before the countdown runs, so that the end of the test can check these very boxes.
  const int seat1 = p.BoxChoices[1], seat3 = p.BoxChoices[3];
  table.sim.RunFor(1500);
  // Only the first line is compared, because the second holds the seconds left. The wording
  // differs from the one shown when the own seat won no prize.
  EXPECT_EQ(p.LbProp->caption().substr(0, p.LbProp->caption().find('\n')), "请等待玩家打开宝箱");
  table.sim.RunFor(2500);
  EXPECT_EQ(p.BoxChoices[0], -1) << "no box of another seat becomes the own choice";
  table.sim.RunFor(6000);
  EXPECT_EQ(client().table.PluginResultsState, 2);
  for (int box : {seat1, seat3}) {
    SCOPED_TRACE(box);
    EXPECT_TRUE(p.ImgProp[box]->visible()) << "every other seat's box opens";
    EXPECT_EQ(p.ImgProp[box]->picture(), p.openedBoxPicture);
  }
}

TEST_F(PropsTest, WithNoTakerTheResultsShowAtOnce) {
  Start();
  EndRound();
  EXPECT_FALSE(client().props.BoxChoosing);
  // The 600 ms in EndRound are enough, as no countdown or reveal comes before the results.
  EXPECT_EQ(client().table.PluginResultsState, 2);
  for (Control* c : client().props.ImgProp) EXPECT_FALSE(c->visible());
}

TEST_F(PropsTest, HostileScoreInformationIsCut) {
  fake.prizeCount = 1 << 20;
  // The first prize is finite but far beyond any integer type, the second is negative and the
  // third a fraction. The count claims about a million prizes where four are given.
  fake.prizes = {1e300 * 10, -5, 7.4, 0};
  fake.takers = std::vector<std::string>(8, std::string(300, 'x'));
  Start();
  EndRound();
  // A text of 300 characters is kept as its first 255; the round then goes on with it.
  EXPECT_EQ(client().props.BoxTakers[0][0], std::string(255, 'x'));
  EXPECT_TRUE(client().props.BoxChoosing);
}

// The deal clears the props; every way out clears the plug-in away.
TEST_F(PropsTest, TheDealClearsTheProps) {
  Start();
  Queue({.type = 1, .picture = 1, .text = "x", .geometryCount = 4, .geometry = {10, 10, 0, 0}});
  ASSERT_TRUE(Prop(1)->visible());
  Packet deal(cmd::kDeal);
  deal.Put(6, 1);
  deal.Put(16, 1);
  deal.PutU32Le(20, MakeCard(8, 4, 12));
  table.sim.peer.Send(deal);
  table.sim.RunFor(500);
  EXPECT_FALSE(Prop(1)->visible());
  EXPECT_TRUE(fake.Called("InitShowNext(1)"));
}

// One way to leave the table. The expected call differs only when the main window unloads:
// InitExit(1) there, InitExit(0) on the other paths.
struct ExitPath {
  const char* name;
  std::function<void(Table&)> act;
  const char* expected;
};

class PropsExit : public PropsTest, public ::testing::WithParamInterface<ExitPath> {};

TEST_P(PropsExit, EndsThePluginAndClearsItsProps) {
  Start();
  Queue({.type = 1, .picture = 0, .text = "x", .geometryCount = 4, .geometry = {10, 10, 0, 0}});
  // Without a visible prop at this point, the checks for hidden ones at the end would prove
  // nothing.
  ASSERT_TRUE(Prop(0)->visible());
  table.sim.Invoke([&] { GetParam().act(table); });
  // The server's close is only a packet when act returns, so the client needs time to receive it
  // and finish.
  table.sim.RunFor(3000);
  EXPECT_TRUE(fake.Called(GetParam().expected));
  EXPECT_EQ(client().plugin.state, PluginState::kNone);
  EXPECT_FALSE(client().props.PluginReady);
  for (Control* c : client().props.ImgProp) EXPECT_FALSE(c->visible());
  EXPECT_FALSE(client().props.LbProp->visible());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PropsExit,
    ::testing::Values(ExitPath{"NoticeOk", [](Table& t) { frmOtherExit_imgOK_Click(t.client); }, "InitExit(0)"},
                      ExitPath{"NoticeCancel", [](Table& t) { frmOtherExit_imgCancel_Click(t.client); }, "InitExit(0)"},
                      ExitPath{"EndSession", [](Table& t) { EndSession(t.client); }, "InitExit(0)"},
                      ExitPath{"WindowCloses", [](Table& t) { MainForm_Unload(t.client); }, "InitExit(1)"},
                      ExitPath{"ServerCloses", [](Table& t) { t.sim.peer.Send(Packet(cmd::kServerClose)); },
                               "InitExit(0)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PropsTest, AServerCloseDuringTheResultsWaitsForThem) {
  // A zero keeps the results step asking, which holds the round open while the close message
  // arrives.
  fake.scoreResult = 0;  // the plug-in is not ready with its score information yet
  Start();
  EndRound();
  table.sim.peer.Send(Packet(cmd::kServerClose));
  table.sim.RunFor(3000);
  EXPECT_TRUE(client().plugin.Loaded()) << "the results are still with the plug-in";
  EXPECT_FALSE(fake.Called("InitExit(0)"));
  // As soon as the plug-in has its score information, the results finish and the postponed close
  // goes ahead without a second message from the server.
  fake.scoreResult = 1;
  table.sim.RunFor(200);
  EXPECT_TRUE(fake.Called("InitExit(0)"));
  EXPECT_FALSE(client().plugin.Loaded());
}

}  // namespace
}  // namespace jj::test
