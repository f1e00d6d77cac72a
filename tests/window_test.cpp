// The table window's own behaviour: the frame's buttons and strip, restore and the hide key, the
// toolbar's actions and faces, the details window and the cards that come up under the pointer.
#include "flow/window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "client_fixture.h"
#include "flow/chat.h"
#include "flow/reset.h"
#include "flow/selection.h"
#include "flow/toolbar.h"
#include "session/lobby.h"
#include "ui/hover_view.h"
#include "ui/layout.h"
#include "ui/picture_ids.h"
#include "ui/pictures.h"

namespace jj::test {
namespace {

// Sits on the ClientTest fixture, whose client, simulator and launch helpers the tests share, and
// adds picture lookups, a counting plug-in and writers for a seat's player and the settings file.
class WindowTest : public ClientTest {
 protected:
  // The entry is an index into the picture table, not a picture number. The cases below pair a
  // normal face with the hover face right after it, for example 8 and 9 for the sound button.
  int ToolbarEntry(int entry) const { return client.ui.pictures.GameButtonPictures[static_cast<std::size_t>(entry)]; }
  int FaceOf(int button) const { return client.MainForm.AnNiu[static_cast<std::size_t>(button)]->picture(); }

  // A plug-in whose bank state and restore calls are counted.
  void AttachCountingPlugin() {
    // The counts live in function statics and so outlast a test. Without this reset a test would
    // also see the calls an earlier one caused.
    bankStates().clear();
    fixes() = 0;
    PluginApi api;
    api.setbankstate = [](std::int32_t s) { bankStates().push_back(s); };
    api.FixBuffPos = [] { ++fixes(); };
    // Keys are not counted by this plug-in, so the callback is there but does nothing.
    api.SetKeyDown = [](std::int32_t) {};
    client.plugin.Attach(api);
  }
  // A function static, so that a callback without captures can reach it and every test in the
  // program sees the same list.
  static std::vector<int>& bankStates() {
    static std::vector<int> v;
    return v;
  }
  static int& fixes() {
    static int n = 0;
    return n;
  }

  // The nickname goes into both player tables under the same seat index, so whichever of the two a
  // card or label reads, it finds the same name.
  void SeatPlayer(int r, const std::string& nickname) {
    client.table.PlayerInfos[static_cast<std::size_t>(r)].nickname = nickname;
    client.table.Players[static_cast<std::size_t>(r)].name = nickname;
  }

  void WriteSettings(const std::string& text) {
    // The stream is a temporary: it closes at the end of this statement, so the text is on disk
    // before the caller goes on. Opening it replaces the old content, and binary mode keeps the
    // line ends as written.
    std::ofstream(sim.ProgramFolder() + "/" + kSettingsFileName, std::ios::binary) << text;
  }
};

// Every dialog that the hide key closes, opened.
std::vector<Form*> OpenEveryDialog(Client& client) {
  // The rule notice, ChuPai, is left out on purpose: whether it closes depends on how the table
  // was hidden, so the test below checks it separately.
  std::vector<Form*> dialogs = {&client.Talk.form,  &client.huifu.form, &client.Information.form, &client.MingXi.form,
                                &client.Score.form, &client.Hero.form,  &client.VosSet.form,      &client.frmExit.form};
  for (Form* f : dialogs) f->Show();
  return dialogs;
}

// ---- the frame ----

TEST_F(WindowTest, FrameButtonsFollowThePointerWithOneHoverAtATime) {
  // The steps are one continuous walk over the same window, so each expected face depends on the
  // hover state the steps before it left. Reordering or removing a row changes what the later rows
  // must show.
  Launch();
  auto& m = client.MainForm;
  enum Target { kClose, kMin, kForm, kStrip };
  enum Action { kMove, kDown, kUp };
  struct Step {
    Target target;
    Action action;
    // Also the index into the button's own image array: element 0 is the button on screen, and
    // elements 1 to 3 hold the pictures it can show.
    int closeFace;  // 1 normal, 2 hover, 3 pressed
    int minFace;
  };
  // The strip ends a hover just as the bare form does: after it the close button lights up at
  // once, while going straight from close to minimise leaves minimise at 1.
  const Step steps[] = {
      {kClose, kMove, 2, 1},
      {kClose, kDown, 3, 1},
      {kClose, kUp, 2, 1},
      // The hover flag is off: the other button does not light up until the pointer left both.
      {kMin, kMove, 2, 1},
      {kForm, kMove, 1, 1},
      {kMin, kMove, 1, 2},
      {kMin, kDown, 1, 3},
      {kMin, kUp, 1, 2},
      {kStrip, kMove, 1, 1},
      {kStrip, kMove, 1, 1},
      {kClose, kMove, 2, 1},
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE("step " + std::to_string(n++));
    Control& button = s.target == kClose ? *m.ImgClose[0] : *m.ImgMin[0];
    if (s.target == kForm) {
      // Bare window between the buttons: this puts the lit button back and clears the hover flag,
      // so the next button can light up.
      m.form.onMouseMove({});
    } else if (s.target == kStrip) {
      m.LbMove->onMouseMove({});
      // Moving over the strip sets the arrow, which also replaces the sizing cursor that a drag
      // leaves there.
      EXPECT_EQ(m.LbMove->cursor(), Cursor::kArrow);
    } else if (s.action == kMove) {
      button.onMouseMove({});
    } else if (s.action == kDown) {
      button.onMouseDown({kLeftButton});
    } else {
      button.onMouseUp({kLeftButton});
    }
    // Compares the picture shown by element 0 with the one stored for the expected state, so the
    // test needs no picture numbers of its own.
    EXPECT_EQ(m.ImgClose[0]->picture(), m.ImgClose[static_cast<std::size_t>(s.closeFace)]->picture());
    EXPECT_EQ(m.ImgMin[0]->picture(), m.ImgMin[static_cast<std::size_t>(s.minFace)]->picture());
  }
}

TEST_F(WindowTest, DraggingTheStripClosesTheChatWindowsAndAsksTheSystemToMove) {
  Launch();
  auto& m = client.MainForm;
  client.Talk.form.Show();
  client.huifu.form.Show();
  // Requests are compared with this starting count, so any made during launch do not matter.
  const auto moves = m.form.moveRequests();

  m.LbMove->onMouseDown({kRightButton});
  EXPECT_TRUE(client.Talk.form.visible()) << "only the left button drags";
  EXPECT_EQ(m.form.moveRequests(), moves);

  m.LbMove->onMouseDown({kLeftButton});
  EXPECT_FALSE(client.Talk.form.visible());
  EXPECT_FALSE(client.huifu.form.visible());
  EXPECT_EQ(m.LbMove->cursor(), Cursor::kSizeAll);
  // The window is not moved by the handler itself here; what is checked is that exactly one move
  // request went out.
  EXPECT_EQ(m.form.moveRequests(), moves + 1);
}

TEST_F(WindowTest, RestoringBringsTheTableForwardAndEndsEveryPartOfHiddenMode) {
  Launch();
  AttachCountingPlugin();
  // Key handlers take the code by reference and may set it to 0, so it has to be a variable and
  // not the constant itself.
  int key = vk::kF1;
  client.MainForm.Pic1->onKeyDown(key, 0);  // hidden by the user: the client plays on its own
  // Set to something other than 0, or the check after the restore would pass even if nothing reset
  // it.
  client.cards.ConsecutiveTimeouts = 2;
  ASSERT_TRUE(client.cards.HidByUser);
  ASSERT_TRUE(client.table.HiddenAutoPlay);
  // Hiding has already reported to the lobby. Clearing the log here means the one record counted
  // below comes from the restore.
  sim.windowLink.Clear();
  const auto activations = client.MainForm.form.activateRequests();

  // This single event has to undo the whole hidden mode: both hide flags, the automatic play, the
  // timeout count and the countdown, with one call of the plug-in's FixBuffPos.
  client.MainForm.form.WindowStateChangedByUser(WindowState::kNormal);
  EXPECT_EQ(client.MainForm.form.activateRequests(), activations + 1);
  EXPECT_EQ(sim.windowLink.Minimizes(), 1);
  EXPECT_FALSE(client.table.TableHidden);
  EXPECT_FALSE(client.table.HiddenAutoPlay);
  EXPECT_FALSE(client.cards.HidByUser);
  EXPECT_EQ(client.cards.ConsecutiveTimeouts, 0);
  EXPECT_EQ(client.table.CountdownReload, 10);
  EXPECT_EQ(fixes(), 1);

  // Minimising is no restore.
  client.MainForm.form.WindowStateChangedByUser(WindowState::kMinimized);
  EXPECT_EQ(fixes(), 1);
  EXPECT_EQ(sim.windowLink.Minimizes(), 1);
}

TEST_F(WindowTest, ALobbyMessageTheTableDoesNotKnowChangesNothing) {
  LaunchAndLogIn();
  // The desktop's revision is compared at the end, so a change to any control that raises it is
  // noticed without listing the controls.
  const auto revision = client.desktop.revision();
  const bool running = client.table.GameRunning;
  for (std::uint32_t unknown : {15u, 16u, 0x0200u, 1126u}) {
    EXPECT_EQ(sim.windowLink.SendToClient(sim, kDefaultCaption, unknown), 0) << unknown;
  }
  // Time passes before the checks, so a reaction that was put off by a timer or a queued task
  // would show up too.
  sim.RunFor(200);
  EXPECT_TRUE(sim.windowLink.log.empty());
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(client.table.GameRunning, running);
  EXPECT_TRUE(client.session.SessionActive);
  EXPECT_EQ(client.desktop.revision(), revision);
}

TEST_F(WindowTest, TheLobbyIsAnsweredWhileTheTableWaits) {
  LaunchAndLogIn();
  sim.windowLink.Clear();
  // Posted for 100, which falls inside the wait of 300 below, so the message arrives while the
  // client is still blocked in Wait.
  sim.Post(100, [&] { sim.windowLink.SendToClient(sim, kDefaultCaption, lobby_msg::kPlaying); });
  std::vector<std::uint32_t> during;
  sim.Invoke([&] {
    client.platform.Wait(300);  // as leaving the table does
    // The log is copied inside the same call, right after the wait. An answer sent after the wait
    // had ended would not be in the copy, and the comparison would fail.
    for (const sim::LobbyRecord& r : sim.windowLink.log) during.push_back(r.msg);
  });
  EXPECT_EQ(during, std::vector<std::uint32_t>{lobby_msg::kIdle});
}

// ---- the hide key ----

TEST_F(WindowTest, EveryWayToHideTheTableClosesEveryDialog) {
  Launch();
  struct Case {
    const char* name;
    std::function<void(Client&)> press;
    // True for the handlers of the canvas, the chat box and the exit dialog, false for the
    // window's own handler and the hide button. It decides HidByUser, HiddenAutoPlay and whether
    // the rule notice closes as well.
    bool byUser;  // the client then plays on its own
  };
  const Case cases[] = {
      {"F1 on the window",
       [](Client& c) {
         int key = vk::kF1;
         c.MainForm.form.onKeyDown(key, 0);
       },
       false},
      {"F1 on the canvas",
       [](Client& c) {
         int key = vk::kF1;
         c.MainForm.Pic1->onKeyDown(key, 0);
       },
       true},
      {"F1 in the chat box",
       [](Client& c) {
         int key = vk::kF1;
         c.MainForm.Chat->onKeyDown(key, 0);
       },
       true},
      {"F1 in the exit dialog",
       [](Client& c) {
         int key = vk::kF1;
         c.frmExit.form.onKeyDown(key, 0);
       },
       true},
      {"the hide button", [](Client& c) { c.MainForm.AnNiu[toolbar::kHide]->onClick(); }, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A fresh table for each case, since hiding changes flags and window state that would carry
    // over into the next one.
    Table t;
    t.Launch();
    // The table is put in its normal state first, and the log is cleared only after that, because
    // a restore is itself counted by Minimizes().
    t.client.MainForm.form.WindowStateChangedByUser(WindowState::kNormal);
    t.sim.windowLink.Clear();
    auto dialogs = OpenEveryDialog(t.client);
    t.client.ChuPai.form.Show();
    // The handler is called directly and alone. With a real key the window's handler would run
    // before the control's, as PressKey does below, and the two could not be told apart.
    k.press(t.client);
    for (Form* f : dialogs) EXPECT_FALSE(f->visible()) << f->name();
    // The rule notice closes when the client goes on to play by itself and stays open otherwise.
    EXPECT_EQ(t.client.ChuPai.form.visible(), !k.byUser);
    EXPECT_EQ(t.client.MainForm.form.windowState(), WindowState::kMinimized);
    EXPECT_EQ(t.sim.windowLink.Minimizes(), 1);
    EXPECT_TRUE(t.client.table.TableHidden);
    EXPECT_EQ(t.client.cards.HidByUser, k.byUser);
    EXPECT_EQ(t.client.table.HiddenAutoPlay, k.byUser);
  }
}

// ---- the table's keys, wherever the keyboard is ----

// A key as the view delivers it: the window's own handler first, then the control with the keyboard,
// or for a control without keys of its own (a card) what holds it. The key code left for typing,
// 0 when a handler took the key.
int PressKey(Form& window, Control* focus, int key) {
  window.SetFocus(focus);
  // A copy that the handlers may change: the first one to take the key sets it to 0, which stops
  // the second call and becomes the result. An untouched key comes back as it was passed in.
  int code = key;
  if (window.onKeyDown) window.onKeyDown(code, 0);
  // The search climbs from the focused control through its containers to the first one with a key
  // handler. It ends at null when there is none, or when nothing has the focus, and then the
  // window alone hears the key.
  Control* target = focus;
  while (target && !target->onKeyDown) target = target->container();
  if (code != 0 && target) target->onKeyDown(code, 0);
  return code;
}

// Where a person may have the keyboard on and over the table.
struct KeyPlace {
  // Window and focus are functions of the client, not pointers, so the lists can be built without
  // one and are resolved against the client under test.
  const char* name;
  std::function<Form&(Client&)> window;
  std::function<Control*(Client&)> focus;
};

// On the table window itself.
std::vector<KeyPlace> TablePlaces() {
  // The lambdas spell out the Form& result because a deduced return type would drop the reference
  // and return a Form by value.
  return {
      {"the canvas", [](Client& c) -> Form& { return c.MainForm.form; }, [](Client& c) { return c.MainForm.Pic1; }},
      {"a card", [](Client& c) -> Form& { return c.MainForm.form; },
       [](Client& c) { return c.MainForm.cardImage[0][3]; }},
      {"the chat box", [](Client& c) -> Form& { return c.MainForm.form; }, [](Client& c) { return c.MainForm.Chat; }},
      {"the message strip", [](Client& c) -> Form& { return c.MainForm.form; },
       [](Client& c) { return c.MainForm.Sysmsg[1]; }},
  };
}

// In a window over the table.
std::vector<KeyPlace> DialogPlaces() {
  // Two of these places have no focused control, so there the shortcut must work through the
  // window's own handler.
  return {
      {"the quick phrases", [](Client& c) -> Form& { return c.huifu.form; },
       [](Client& c) { return c.huifu.List[0]; }},
      {"the sound settings", [](Client& c) -> Form& { return c.VosSet.form; }, [](Client&) { return nullptr; }},
      {"the table history", [](Client& c) -> Form& { return c.Hero.form; }, [](Client& c) { return c.Hero.Num; }},
      {"the details", [](Client& c) -> Form& { return c.MingXi.form; }, [](Client&) { return nullptr; }},
  };
}

std::vector<KeyPlace> KeyPlaces() {
  std::vector<KeyPlace> places = TablePlaces();
  // The list returned by DialogPlaces lives until the loop ends, so its elements can be moved out
  // instead of copied.
  for (KeyPlace& p : DialogPlaces()) places.push_back(std::move(p));
  return places;
}

TEST_F(WindowTest, EscOpensAndClosesTheExitDialogWhereverTheKeyboardIsOnTheTable) {
  Launch();
  Form& dialog = client.frmExit.form;
  for (const KeyPlace& p : TablePlaces()) {
    SCOPED_TRACE(p.name);
    // The dialog must be closed at the start of each place, because Esc toggles it: one left open
    // would turn every later expectation around.
    ASSERT_FALSE(dialog.visible());
    // Esc opens the dialog but is not taken: the code comes back unchanged, unlike in the windows
    // over the table, where it comes back as 0.
    EXPECT_EQ(PressKey(p.window(client), p.focus(client), vk::kEscape), vk::kEscape);
    EXPECT_TRUE(dialog.visible());
    // The keyboard is still on the table here, so this covers closing from the table. The third
    // press opens the dialog again to test Esc inside it.
    PressKey(p.window(client), p.focus(client), vk::kEscape);
    EXPECT_FALSE(dialog.visible());
    // The dialog that came up holds the keyboard: Esc there closes it.
    PressKey(p.window(client), p.focus(client), vk::kEscape);
    ASSERT_TRUE(dialog.visible());
    PressKey(dialog, dialog.focus(), vk::kEscape);
    EXPECT_FALSE(dialog.visible());
  }
}

// In a window over the table Esc closes that window, as its close or cancel button does, and asks
// nothing: the leave question stays away.
TEST_F(WindowTest, EscClosesTheWindowThatHasTheKeyboard) {
  Launch();
  std::vector<KeyPlace> places = DialogPlaces();
  // The chat history, the rule notice and the score board are added only here; the other key tests
  // that use DialogPlaces run without them.
  places.push_back({"the chat history", [](Client& c) -> Form& { return c.Talk.form; },
                    [](Client& c) { return c.Talk.Text1; }});
  places.push_back({"the rule notice", [](Client& c) -> Form& { return c.ChuPai.form; },
                    [](Client& c) { return c.ChuPai.Label1; }});
  places.push_back({"the score board", [](Client& c) -> Form& { return c.Score.form; },
                    [](Client& c) { return c.Score.Image1; }});
  for (const KeyPlace& p : places) {
    SCOPED_TRACE(p.name);
    Form& window = p.window(client);
    window.Show();
    // A result of 0 means a handler took the key, so it does not go on to open the exit dialog.
    EXPECT_EQ(PressKey(window, p.focus(client), vk::kEscape), 0);
    EXPECT_FALSE(window.visible());
    EXPECT_FALSE(client.frmExit.form.visible());
  }
}

TEST_F(WindowTest, AltThenCOpensTheHistoryWhereverTheKeyboardIs) {
  Launch();
  for (const KeyPlace& p : KeyPlaces()) {
    SCOPED_TRACE(p.name);
    // Alt then C is a toggle, so the history has to be closed before each place for the first
    // press to open it.
    HideHistory(client);
    PressKey(p.window(client), p.focus(client), vk::kMenu);
    // The code left after C is kept, since in the chat box it decides whether a letter would be
    // typed as well.
    const int typed = PressKey(p.window(client), p.focus(client), vk::kC);
    EXPECT_TRUE(client.Talk.form.visible());
    EXPECT_EQ(client.Talk.form.focus(), client.Talk.Text1) << "the history takes the keyboard";
    // Only the chat box takes text among these places, so only there must the C be swallowed;
    // elsewhere its result is left open.
    if (p.focus(client) == client.MainForm.Chat) {
      EXPECT_EQ(typed, 0) << "the C of the shortcut is not typed";
    }
    // In the history Alt then C closes it again.
    PressKey(client.Talk.form, client.Talk.Text1, vk::kMenu);
    PressKey(client.Talk.form, client.Talk.Text1, vk::kC);
    EXPECT_FALSE(client.Talk.form.visible());
  }
}

// The chat box is for typing: only Alt right before C is the shortcut, and every other C is text.
TEST_F(WindowTest, TypingInTheChatBoxOpensNoHistory) {
  Launch();
  auto& m = client.MainForm;
  // In turn: C alone, C before Alt, another key between Alt and C, and Alt after C followed by
  // another key. In none of them does C come right after Alt.
  const std::vector<int> sequences[] = {{vk::kC}, {vk::kC, vk::kMenu}, {vk::kMenu, 70, vk::kC}, {vk::kC, vk::kMenu, 70}};
  for (const auto& keys : sequences) {
    SCOPED_TRACE(::testing::PrintToString(keys));
    HideHistory(client);
    // A neutral key first, so that an Alt at the end of one sequence, as in the second, cannot
    // pair up with a C in the next.
    PressKey(m.form, m.Chat, 70);
    for (int key : keys) EXPECT_EQ(PressKey(m.form, m.Chat, key), key) << "every key reaches the box";
    EXPECT_FALSE(client.Talk.form.visible());
  }
}

TEST_F(WindowTest, ThePlugInHearsF2OnceWhereverTheKeyboardIs) {
  Launch();
  // Static, so the callback can use it without a capture and it still exists when the fixture's
  // client is destroyed after the test body.
  static std::vector<int> heard;
  PluginApi api;
  api.setbankstate = [](std::int32_t) {};
  api.SetKeyDown = [](std::int32_t key) { heard.push_back(key); };
  client.plugin.Attach(api);
  for (const KeyPlace& p : KeyPlaces()) {
    SCOPED_TRACE(p.name);
    heard.clear();
    PressKey(p.window(client), p.focus(client), vk::kF2);
    // Comparing the whole list checks the count too: PressKey offers the key to the window and
    // then to the control, and if both passed it on there would be two entries.
    EXPECT_EQ(heard, std::vector<int>{vk::kF2});
  }
}

TEST_F(WindowTest, TheHideKeyStillMinimisesWhenNoDialogIsOpen) {
  Launch();
  sim.windowLink.Clear();
  client.MainForm.AnNiu[toolbar::kHide]->onClick();
  EXPECT_EQ(client.MainForm.form.windowState(), WindowState::kMinimized);
  EXPECT_EQ(sim.windowLink.Minimizes(), 1);
}

TEST_F(WindowTest, APressOnTheCanvasClosesTheChatWindowsAndTheBoards) {
  Launch();
  // Opened directly and not through their buttons, so the press on the canvas is the one thing
  // that can close them.
  for (Form* f : {&client.Talk.form, &client.huifu.form, &client.Score.form, &client.Hero.form}) f->Show();
  client.MainForm.Pic1->onMouseDown({kLeftButton});
  for (Form* f : {&client.Talk.form, &client.huifu.form, &client.Score.form, &client.Hero.form}) {
    EXPECT_FALSE(f->visible()) << f->name();
  }
}

// ---- the toolbar ----

TEST_F(WindowTest, EachToolbarButtonDoesItsOwnThing) {
  Launch();
  struct Case {
    int button;
    // Looks for the button's visible effect. The simulator is passed along because the information
    // button leaves its trace there and not in the client.
    std::function<bool(Client&, sim::SimPlatform&)> done;
    bool tellsTheBank;
  };
  const Case cases[] = {
      {toolbar::kChatHistory, [](Client& c, auto&) { return c.Talk.form.visible(); }, false},
      {toolbar::kContinue, [](Client& c, auto&) { return !c.ui.FirstContinuePending; }, false},
      {toolbar::kSound, [](Client& c, auto&) { return c.VosSet.form.visible(); }, true},
      {toolbar::kHide, [](Client& c, auto&) { return c.table.TableHidden; }, false},
      {toolbar::kScoreBoard, [](Client& c, auto&) { return c.Score.form.visible(); }, true},
      {toolbar::kTableHistory, [](Client& c, auto&) { return c.Hero.form.visible(); }, true},
      {toolbar::kInformation, [](Client&, sim::SimPlatform& s) { return s.browserPages.size() == 1; }, false},
      {toolbar::kLeave, [](Client& c, auto&) { return c.frmExit.form.visible(); }, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE("button " + std::to_string(k.button));
    Table t;
    t.Launch();
    // The list is shared by all cases, so it is emptied before each click; otherwise a state sent
    // by one button would be blamed on the next.
    bankStates().clear();
    PluginApi api;
    api.setbankstate = [](std::int32_t s) { bankStates().push_back(s); };
    api.SetKeyDown = [](std::int32_t) {};
    t.client.plugin.Attach(api);
    t.client.MainForm.AnNiu[static_cast<std::size_t>(k.button)]->onClick();
    EXPECT_TRUE(k.done(t.client, t.sim));
    // A button that tells the bank sends the state 2 exactly once, and the others send nothing at
    // all.
    EXPECT_EQ(bankStates(), k.tellsTheBank ? std::vector<int>{2} : std::vector<int>{});
  }
}

TEST_F(WindowTest, TheSendButtonSendsTheChatBoxLine) {
  LaunchAndLogIn();
  client.MainForm.Chat->SetTextValue("大家好");
  client.MainForm.AnNiu[toolbar::kSend]->onClick();
  sim.RunFor(200);
  bool chatSent = false;
  // Any chat packet will do. Looking through everything sent keeps the test independent of other
  // packets that go out in the same time.
  for (const Packet& p : Sent()) chatSent |= p.command() == cmd::kChat;
  EXPECT_TRUE(chatSent);
}

TEST_F(WindowTest, TheSoundButtonPlacesTheSettingsNearTheLowerRightCornerAndTogglesThem) {
  Launch();
  const Form& table = client.MainForm.form;
  Form& settings = client.VosSet.form;
  client.MainForm.AnNiu[toolbar::kSound]->onClick();
  ASSERT_TRUE(settings.visible());
  // The factor leaves a gap of a tenth of the settings' width at the right. With a table 1000 wide
  // at 0 and settings 200 wide, left is 1000 - 220 = 780 and the right edge 980. Below, the gap is
  // 0.35 of the settings' height.
  EXPECT_DOUBLE_EQ(settings.left(), table.left() + table.width() - 1.1 * settings.width());
  EXPECT_DOUBLE_EQ(settings.top(), table.top() + table.height() - 1.35 * settings.height());
  client.MainForm.AnNiu[toolbar::kSound]->onClick();
  EXPECT_FALSE(settings.visible());
}

TEST_F(WindowTest, TheHideButtonTakesTheOpenSoundSettingsAlong) {
  Launch();
  // Opened through its button, as a person would, while the other two are shown directly; the hide
  // button must close them all the same.
  client.MainForm.AnNiu[toolbar::kSound]->onClick();
  client.Score.form.Show();
  client.Talk.form.Show();
  client.MainForm.AnNiu[toolbar::kHide]->onClick();
  EXPECT_FALSE(client.VosSet.form.visible());
  EXPECT_FALSE(client.Score.form.visible());
  EXPECT_FALSE(client.Talk.form.visible());
  EXPECT_EQ(client.MainForm.form.windowState(), WindowState::kMinimized);
}

TEST_F(WindowTest, ToolbarFacesUnderThePointer) {
  Launch();
  struct Case {
    int button;
    int rounds;
    bool continuePressed;
    // Entries for ToolbarEntry, not picture numbers. The continue button has two pairs, 4 and 5 or
    // 6 and 7, chosen by the round count and by whether it was pressed before.
    int normal;
    int hover;
  };
  const Case cases[] = {
      {toolbar::kSend, 0, false, 0, 1},          {toolbar::kChatHistory, 0, false, 2, 3},
      {toolbar::kContinue, 0, false, 4, 5},  // 开始 before the first round
      {toolbar::kContinue, 1, false, 6, 7},  // 继续 once a round has ended
      {toolbar::kContinue, 0, true, 6, 7},   // or once it was pressed
      {toolbar::kSound, 0, false, 8, 9},         {toolbar::kHide, 0, false, 10, 11},
      {toolbar::kScoreBoard, 0, false, 12, 13},  {toolbar::kTableHistory, 0, false, 14, 15},
      {toolbar::kInformation, 0, false, 16, 17}, {toolbar::kLeave, 3, true, 18, 19},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE("button " + std::to_string(k.button) + " after " + std::to_string(k.rounds) + " rounds");
    // All cases share one client, so both values that choose the continue button's pair are set
    // anew each time. The leave button's row has them changed as well and keeps its single pair.
    client.seating.RoundCounter = k.rounds;
    client.ui.FirstContinuePending = !k.continuePressed;
    Control& button = *client.MainForm.AnNiu[static_cast<std::size_t>(k.button)];
    button.onMouseMove({});
    EXPECT_EQ(button.picture(), ToolbarEntry(k.hover));
    // The face is blanked by hand so that a second load would be seen: if moving within the button
    // set its picture again, the blank would be gone.
    button.SetPicture(kNoPicture);
    button.onMouseMove({});
    EXPECT_EQ(button.picture(), kNoPicture) << "the face is loaded once per visit";
    client.MainForm.Pic1->onMouseMove({});
    EXPECT_EQ(button.picture(), ToolbarEntry(k.normal));
    // The same trick for leaving: the first move over the canvas cleared the highlight, so a
    // second one must leave the blank face alone.
    button.SetPicture(kNoPicture);
    client.MainForm.Pic1->onMouseMove({});
    EXPECT_EQ(button.picture(), kNoPicture) << "only a highlighted button is put back";
  }
}

TEST_F(WindowTest, AFailingInformationPageLeavesTheToolbarUsable) {
  Launch();
  sim.browserFails = true;
  client.MainForm.AnNiu[toolbar::kInformation]->onClick();
  // The simulator records the page even when opening it fails, so the size counts attempts. The
  // later press must make a second one, which shows the failure did not block the button.
  EXPECT_EQ(sim.browserPages.size(), 1u);
  client.MainForm.AnNiu[toolbar::kTableHistory]->onClick();
  EXPECT_TRUE(client.Hero.form.visible());
  client.MainForm.AnNiu[toolbar::kInformation]->onClick();
  EXPECT_EQ(sim.browserPages.size(), 2u);
}

TEST_F(WindowTest, TheInformationPageIsAWebPageFromTheSettingsOrTheRulesBesideTheProgram) {
  Launch();
  // The expected address uses the folder as it is, without encoding, so this comparison relies on
  // the fixture's folder having no characters that need it.
  const std::string rules = "file://" + sim.ProgramFolder() + "/help/rules.html";
  struct Case {
    const char* settings;
    std::string address;
  };
  // The accepted rows show that the scheme may be in capitals and is kept so, that blanks around
  // the value are cut, and that a local file is allowed when it is an .html page. A blank inside,
  // a missing host or another section gives the rules page.
  const Case cases[] = {
      {"", rules},
      {"[web]\nInfoPage=https://jinjiu.example/about\n", "https://jinjiu.example/about"},
      {"[web]\nInfoPage=HTTP://127.0.0.1:8080/rules.html\n", "HTTP://127.0.0.1:8080/rules.html"},
      {"[web]\nInfoPage=  http://spaces.example/  \n", "http://spaces.example/"},
      {"[web]\nInfoPage=file:///usr/share/doc/jinjiu/rules.html\n", "file:///usr/share/doc/jinjiu/rules.html"},
      // Anything the desktop might run or browse instead of showing a page falls back to the rules.
      {"[web]\nInfoPage=file:///usr/bin/xterm\n", rules},
      {"[web]\nInfoPage=/usr/bin/xterm\n", rules},
      {"[web]\nInfoPage=javascript:alert(1)\n", rules},
      {"[web]\nInfoPage=http://a.example/x y\n", rules},
      {"[web]\nInfoPage=http://\n", rules},
      {"[other]\nInfoPage=https://jinjiu.example/\n", rules},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.settings);
    // The file is rewritten under a running client and the new address is expected at once, so the
    // setting must be read at each call and not kept from launch.
    WriteSettings(k.settings);
    EXPECT_EQ(InformationPageAddress(client), k.address);
  }
}

TEST(WindowPageAddress, AProgramFolderWithUnusualCharactersIsEncoded) {
  sim::SimPlatform sim;
  Client client{sim};
  const std::string address = InformationPageAddress(client);
  // Searching backwards from position 0 can match only at the very start, so this is a test for
  // the prefix.
  EXPECT_EQ(address.rfind("file:///", 0), 0u);
  EXPECT_EQ(address.find(' '), std::string::npos);
  // A bare # would start the fragment part of the address and cut the path short.
  EXPECT_EQ(address.find('#'), std::string::npos);
}

// ---- the details window and the cards under the pointer ----

TEST_F(WindowTest, TheCounterOpensTheDetailsOverTheTableAndTheBottomBandClosesThem) {
  Launch();
  Form& details = client.MingXi.form;
  // With the table at the origin, a place counted from the screen and one counted from the table
  // would be the same; at 200, 100 they differ.
  client.MainForm.form.Move(200, 100);  // dragged away from the screen's corner
  client.MainForm.imgJishu->onMouseMove({});
  ASSERT_TRUE(details.visible());
  EXPECT_DOUBLE_EQ(details.left(), 200 + kDetailsLeft);
  EXPECT_DOUBLE_EQ(details.top(), 100 + kDetailsTop);

  client.MainForm.imgDinglan->onMouseMove({});
  EXPECT_TRUE(details.visible()) << "the top band closes only the player card";
  client.MainForm.imgDilan->onMouseMove({});
  EXPECT_FALSE(details.visible());
}

TEST_F(WindowTest, ThePlayerCardComesUpOverEveryLabelOfASeat) {
  Launch();
  auto& m = client.MainForm;
  SeatPlayer(2, "bob");
  for (Control* hover : {m.Tou[2], m.Nid[2], m.Cash[2], m.Level[2]}) {
    SCOPED_TRACE(hover->name());
    // Hidden before each label, so that every label has to bring the card up by itself.
    client.Information.form.Hide();
    hover->onMouseMove({});
    ASSERT_TRUE(client.Information.form.visible());
    EXPECT_EQ(client.Information.Inf[0]->caption(), "bob");
  }
  client.MainForm.imgDinglan->onMouseMove({});
  EXPECT_FALSE(client.Information.form.visible());

  client.Information.form.Hide();
  // Seat 3 was given no nickname, which is what makes it count as empty here.
  m.Nid[3]->onMouseMove({});
  EXPECT_FALSE(client.Information.form.visible()) << "an empty seat has no card";
}

TEST_F(WindowTest, ThePlayerCardWritesAtTheReadableSize) {
  Launch();
  for (const Control* c : client.Information.Inf) EXPECT_EQ(c->fontSize(), 12) << c->index();
}

TEST_F(WindowTest, TheBottomBandPutsTheHoveredPlayButtonsBack) {
  Launch();
  auto& m = client.MainForm;
  m.Operation[play_button::kSort]->onMouseMove({});
  // Kept to show that the band really changed the face. If hover and normal shared a picture, the
  // last check alone would pass without the band doing anything.
  const int hovered = m.Operation[play_button::kSort]->picture();
  m.imgDilan->onMouseMove({});
  EXPECT_NE(m.Operation[play_button::kSort]->picture(), hovered);
  EXPECT_EQ(m.Operation[play_button::kSort]->picture(),
            client.ui.pictures.PlayButtonPictures[kPlayButtonFaces[play_button::kSort]]);
}

// The toolbar sits on the bottom band: sliding from one button to the next crosses it.
TEST_F(WindowTest, SlidingAlongTheToolbarLightsOneButtonAtATime) {
  Launch();
  auto& m = client.MainForm;
  m.AnNiu[toolbar::kSound]->onMouseMove({});
  ASSERT_EQ(FaceOf(toolbar::kSound), ToolbarEntry(9));
  // Without this crossing the sound button would still be lit when the pointer reaches the next
  // one, so the order band, then button, is part of the test.
  m.imgDilan->onMouseMove({});
  m.AnNiu[toolbar::kHide]->onMouseMove({});
  EXPECT_EQ(FaceOf(toolbar::kSound), ToolbarEntry(8)) << "the band put the first button back";
  EXPECT_EQ(FaceOf(toolbar::kHide), ToolbarEntry(11));
  // Back over the first: lit again, so its flag was cleared with its face.
  m.imgDilan->onMouseMove({});
  m.AnNiu[toolbar::kSound]->onMouseMove({});
  EXPECT_EQ(FaceOf(toolbar::kSound), ToolbarEntry(9));
  EXPECT_EQ(FaceOf(toolbar::kHide), ToolbarEntry(10));
}

TEST_F(WindowTest, TheWealthTooltipOnlyWhileWealthDoublingIsInForce) {
  Launch();
  auto& m = client.MainForm;
  m.Imgwealth->onMouseMove({});
  EXPECT_EQ(m.Imgwealth->toolTip(), "");
  client.table.WealthMultiplier = 3;
  // The caption stays "3" when the multiplier later goes back to 0 and the tooltip disappears, so
  // it is the multiplier that decides whether there is one.
  m.lbwealth->SetCaption("3");
  m.lbwealth->onMouseMove({});
  // Moving over either control sets the tooltip of both, so the picture and its number read the
  // same.
  EXPECT_EQ(m.Imgwealth->toolTip(), "财富加倍 ×3");
  EXPECT_EQ(m.lbwealth->toolTip(), "财富加倍 ×3");
  client.table.WealthMultiplier = 0;
  m.Imgwealth->onMouseMove({});
  EXPECT_EQ(m.lbwealth->toolTip(), "");
}

TEST_F(WindowTest, TheWordPlatesAndTheBankLightUpUnderThePointer) {
  Launch();
  auto& m = client.MainForm;
  struct Case {
    Control* plate;
    int lit;
    int normal;
  };
  const Case cases[] = {{m.imgword1, 518, 516}, {m.imgword2, 519, 517}, {m.Bank, 451, 450}};
  // Each plate is tried with both ways of leaving it, over the canvas and over the location image,
  // since each of the two handlers has to put all three plates back.
  for (Control* away : {m.Pic1, m.imgLocation}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(k.plate->name() + " then " + away->name());
      k.plate->onMouseMove({});
      EXPECT_EQ(k.plate->picture(), k.lit);
      away->onMouseMove({});
      EXPECT_EQ(k.plate->picture(), k.normal);
    }
  }
}

TEST_F(WindowTest, ADeclarationPromptNamesThePlayersInTheDetails) {
  LaunchAndLogIn();
  DealAGame();
  const char* names[4] = {"alice", "bob", "carol", "dave"};
  // The names are written after the deal, straight into the table, so the captions checked at the
  // end must have been filled in when the prompt arrived.
  for (int r = 0; r < 4; ++r) client.table.Players[static_cast<std::size_t>(r)].name = names[r];
  Packet prompt(cmd::kDeclarePrompt);
  // The prompt carries the seat as the player's mask and not as an index. It is addressed to one
  // seat, yet all four names must appear.
  prompt.Put(golden::kSeat, static_cast<std::uint8_t>(client.table.Players[0].seatMask));
  prompt.PutU16Be(golden::kValue, 0x011);
  sim.peer.Send(prompt);
  sim.RunFor(200);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(client.MingXi.word[static_cast<std::size_t>(r)]->caption(), names[r]);
}

// The revealed cards' slots, written out from the table of slots: H is the own hand's card height.
struct SlotCase {
  ScreenSize screen;
  int seat, slot;
  // Worked out from controls the reset has already placed, so call it after ResetTable. The second
  // slot lies 10 scaled pixels to the right of the first: at scale 1, seat 1 has its cards at 20
  // and 30.
  double Left(const MainFormControls& m, double sx) const {
    const double step = slot == 1 ? 10 * sx : 0;
    switch (seat) {
      case 0: return m.imgJishu->left() + step;
      case 1: return 20 * sx + step;
      case 2: return m.Tou[2]->left() - 20 * sx + step;
      default: return m.shanImage[2]->left() + 20 * sx + step;
    }
  }
  double Top(const MainFormControls& m, double sy) const {
    // The own slot depends on the counter and the hand's card height; the other three seats share
    // one scaled height from the top.
    return seat == 0 ? m.imgJishu->top() - 0.8 * m.cardImage[0][0]->height() : 95 * sy;
  }
};

TEST(RevealSlots, TheResetPutsEveryRevealedCardAtItsSlot) {
  for (ScreenSize screen : {ScreenSize{1280, 1024}, ScreenSize{800, 600}}) {
    for (int seat = 0; seat < 4; ++seat) {
      for (int slot = 0; slot < 2; ++slot) {
        const SlotCase slotCase{screen, seat, slot};
        SCOPED_TRACE(std::to_string(screen.width) + " seat " + std::to_string(seat) + " slot " + std::to_string(slot));
        // A new table for each of the 16 combinations of screen, seat and slot, so no card is left
        // where an earlier case moved it.
        Table table(screen);
        table.Launch();
        auto& m = table.client.MainForm;
        // The own cards are in an array of their own, and the other seats' array starts at seat 1,
        // hence the seat less one.
        Control& card = seat == 0 ? *m.keyCard[slot] : *m.liangCard[seat - 1][slot];
        // Where a game left it.
        card.Move(500, 400, 10, 10);
        card.SetVisible(true);
        ResetTable(table.client);
        // The expected places use the scales the client worked out for this screen, so the small
        // screen checks that every offset is scaled and not fixed.
        const double sx = table.client.ui.ScaleX, sy = table.client.ui.ScaleY;
        EXPECT_DOUBLE_EQ(card.left(), slotCase.Left(m, sx));
        EXPECT_DOUBLE_EQ(card.top(), slotCase.Top(m, sy));
        EXPECT_DOUBLE_EQ(card.width(), 72 * sx);
        EXPECT_DOUBLE_EQ(card.height(), 95 * sy);
        // The card was made visible above, so this shows that the reset hides it as well as moving
        // it.
        EXPECT_FALSE(card.visible());
      }
    }
  }
}

TEST(RevealSlots, TheOwnSlotsStandAboveTheCounterAtFullSize) {
  Table table;
  table.Launch();
  auto& m = table.client.MainForm;
  ResetTable(table.client);
  // The counter's top less 0.8 of a 120-pixel card: clear of the own portrait below.
  EXPECT_DOUBLE_EQ(m.keyCard[0]->top(), m.imgJishu->top() - 96);
  EXPECT_DOUBLE_EQ(m.keyCard[1]->left(), m.keyCard[0]->left() + 10);
  // The reset makes the card 95 high at full size: starting 96 above the counter's top, it ends 1
  // above it.
  EXPECT_LT(m.keyCard[0]->top() + m.keyCard[0]->height(), m.Tou[0]->top());
}

TEST_F(WindowTest, TheOwnOpeningKickShowsAtTheOwnSlot) {
  LaunchAndLogIn();
  DealAGame();
  // The reset puts the card in its slot, and that place is remembered below. Showing the card must
  // then leave it there.
  ResetTable(client);
  auto& m = client.MainForm;
  const double left = m.keyCard[0]->left(), top = m.keyCard[0]->top();
  Packet kick(cmd::kDeclare);
  // 1 is the value that stands for the own seat in this packet: the card expected to appear is the
  // own one, keyCard.
  kick.Put(golden::kSeat, 1);
  kick.PutU16Be(8, 64);
  kick.Put(golden::kResult, 18);
  sim.peer.Send(kick);
  sim.RunFor(1000);
  EXPECT_TRUE(m.keyCard[0]->visible());
  EXPECT_EQ(m.keyCard[0]->left(), left);
  EXPECT_EQ(m.keyCard[0]->top(), top);
  // Ties the remembered place to the same rule as SlotCase, so the test cannot pass with a card
  // that merely stayed at some other spot.
  EXPECT_EQ(top, m.imgJishu->top() - 0.8 * m.cardImage[0][0]->height());
}

}  // namespace
}  // namespace jj::test
