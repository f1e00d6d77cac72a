// Leaving the table: the exit button and its dialog, the notice dialog, the session's end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "client_fixture.h"
#include "flow/connection_messages.h"
#include "flow/exit_dialogs.h"
#include "flow/reset.h"
#include "golden_layout.h"
#include "session/dispatcher.h"
#include "ui/notice_view.h"

namespace jj::test {
namespace {

// These tests drive the ways out of a table through the same click handlers the player uses, and
// check what reaches the server, the lobby window and the program folder. Leaving goes through the
// exit dialog, while a cancelled notice keeps the finished table until the continue button ends
// the session. The last tests call the reset and close functions directly to see which controls
// and state they clear. Most tests log in first, and those that count packets call Sent()
// beforehand to take the login traffic out of the way.
class LeaveTest : public ClientTest {
 protected:
  void Click(Control* c) {
    sim.Invoke([&] { c->onClick(); });
  }
  std::string InfoFile() { return sim.ProgramFolder() + "/info.mv"; }
};

TEST_F(LeaveTest, TheExitButtonOpensAndClosesTheConfirmation) {
  LaunchAndLogIn();
  Click(client.MainForm.AnNiu[toolbar::kLeave]);
  const Form& dialog = client.frmExit.form;
  EXPECT_TRUE(dialog.visible());
  const Form& main = client.MainForm.form;
  // The dialog is centred across the main form: a form at 100 that is 800 wide puts a 300 wide
  // dialog at 100 + 500 / 2 = 350.
  EXPECT_EQ(dialog.left(), main.left() + (main.width() - dialog.width()) / 2);
  EXPECT_EQ(dialog.opacity(), 200);
  Click(client.MainForm.AnNiu[toolbar::kLeave]);
  EXPECT_FALSE(dialog.visible());
}

TEST_F(LeaveTest, TheWarningShowsOnlyDuringAGameAndNeverToASpectator) {
  struct Case {
    const char* line;
    bool game, warning;
  };
  // The third line carries a sixteenth field, 5, which makes the client a spectator; with a game
  // running, that alone must keep the warning away.
  const Case cases[] = {{kLine, false, false}, {kLine, true, true}, {"a$b$h$1$r$0$$0$$$0$$$0$0$5", true, false}};
  for (const Case& c : cases) {
    Table table;
    auto& [s, cl] = table;
    table.Launch(c.line);
    cl.table.GameRunning = c.game;
    // The init-capture gives the lambda a real reference, because C++17 does not let a lambda
    // capture a structured binding by name.
    s.Invoke([&cl = cl] { cl.MainForm.AnNiu[toolbar::kLeave]->onClick(); });
    EXPECT_EQ(cl.frmExit.Label2->visible(), c.warning) << c.line << " " << c.game;
  }
}

TEST_F(LeaveTest, LeavingTellsTheServerAndGoesBackToTheLobby) {
  LaunchAndLogIn();
  Sent();
  { std::ofstream(InfoFile()) << "[x]\n"; }
  Click(client.MainForm.AnNiu[toolbar::kLeave]);
  Click(client.frmExit.pbCloseMe);
  auto out = Sent();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].command(), cmd::kTableStatus);
  // Leaving is told apart from the ready action by this byte: 0 here, 1 when the continue button
  // sends it.
  EXPECT_EQ(out[0].Get(golden::kResult), 0);
  EXPECT_TRUE(sim.ended());
  EXPECT_EQ(sim.windowLink.Restores(), 1);
  EXPECT_FALSE(std::filesystem::exists(InfoFile())) << "the info file goes with the session";
}

TEST_F(LeaveTest, LeavingWhileDisconnectedSendsNothingAndStillEndsTheSession) {
  LaunchAndLogIn();
  Sent();
  sim.peer.Drop();
  // The client needs some simulated time to notice the dropped connection before the button is
  // pressed.
  sim.RunFor(100);
  sim.windowLink.windows.clear();  // no lobby: the client stays open and idle
  Click(client.MainForm.AnNiu[toolbar::kLeave]);
  Click(client.frmExit.pbCloseMe);
  EXPECT_TRUE(Sent().empty());
  EXPECT_FALSE(sim.ended());
  EXPECT_FALSE(client.session.TimerBong.enabled());
  EXPECT_FALSE(client.frmExit.form.visible());
  // The names are cleared although the program stays open, so ending the session does not depend
  // on the lobby being there.
  EXPECT_TRUE(client.table.Players[0].name.empty());
}

TEST_F(LeaveTest, CancelKeepsTheDialogClosedAndTheTable) {
  LaunchAndLogIn();
  Click(client.MainForm.AnNiu[toolbar::kLeave]);
  Click(client.frmExit.pbCancel);
  EXPECT_FALSE(client.frmExit.form.visible());
  EXPECT_EQ(client.session.Winsock1->State(), kSocketConnected);
}

TEST_F(LeaveTest, ContinueAfterACancelledNoticeEndsTheSessionFirst) {
  LaunchAndLogIn();
  client.table.Players[1].name = "bob";
  // The name and caption are planted by hand so that the test can see them survive the cancel and
  // vanish on continue.
  client.MainForm.Nid[1]->SetCaption("[x] bob");
  ShowNotice(client, "服务器关闭");
  Click(client.frmOtherExit.imgCancel);
  EXPECT_EQ(client.MainForm.Nid[1]->caption(), "[x] bob") << "the finished table stays";
  { std::ofstream(InfoFile()) << "[x]\n"; }
  // One click has two jobs, and their order matters: the old session is closed and its table
  // emptied first, then the next game is prepared. The packet found in the queue at the end
  // belongs to the new game.
  Click(client.MainForm.AnNiu[toolbar::kContinue]);
  EXPECT_FALSE(client.table.StayAfterClose);
  EXPECT_TRUE(client.MainForm.Nid[1]->caption().empty());
  EXPECT_TRUE(client.table.Players[1].name.empty());
  EXPECT_EQ(client.session.Winsock1->State(), kSocketClosed);
  EXPECT_FALSE(std::filesystem::exists(InfoFile()));
  EXPECT_TRUE(client.table.NextGamePrepared);
  EXPECT_EQ(client.session.SendRing.Buffered(), kPacketSize) << "the ready action waits in the queue";
}

TEST_F(LeaveTest, ContinueTwiceSendsOneReadyAction) {
  LaunchAndLogIn();
  Sent();
  // The flag is cleared so that the first click really gives the ready action; the second then has
  // to find it given and send nothing.
  client.table.readyGiven = false;
  Click(client.MainForm.AnNiu[toolbar::kContinue]);
  Click(client.MainForm.AnNiu[toolbar::kContinue]);
  sim.RunFor(200);
  auto out = Sent();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Get(golden::kResult), 1);
  EXPECT_TRUE(client.MainForm.OK[0]->visible());
}

TEST_F(LeaveTest, ResetTableHidesThePerGameControls) {
  LaunchAndLogIn();
  auto& m = client.MainForm;
  // A sample from each group of controls is made visible first, since a control that was hidden
  // already would pass without the reset doing anything.
  for (Control* c : {m.cardImage[0][3], m.cardImage[2][9], m.Operation[play_button::kPlay], m.Time_Img, m.first[1],
                     m.Du[2], m.lbwealth, m.Speak[3], m.shanImage[1]}) {
    c->SetVisible(true);
  }
  client.Talk.form.Show();
  client.cards.BidDefaultButton = 3;
  // These three are set to the opposite of what a fresh table needs: the card must come back
  // enabled, the Bank control visible and the finishing place as 4.
  m.cardImage[0][3]->SetEnabled(false);
  m.Bank->SetVisible(false);
  client.table.Players[2].finishPlace = 1;
  ResetTable(client);
  for (Control* c : {m.cardImage[0][3], m.cardImage[2][9], m.Operation[play_button::kPlay], m.Time_Img, m.first[1],
                     m.Du[2], m.lbwealth, m.Speak[3], m.shanImage[1]}) {
    EXPECT_FALSE(c->visible()) << c->name() << c->index();
  }
  EXPECT_FALSE(client.Talk.form.visible());
  EXPECT_EQ(client.cards.BidDefaultButton, 0) << "the next prompt's clock must not press an old default";
  EXPECT_TRUE(m.cardImage[0][3]->enabled());
  EXPECT_TRUE(m.Bank->visible());
  EXPECT_EQ(client.table.Players[2].finishPlace, 4);
  EXPECT_EQ(client.table.Players[3].playAnchorX, 650);
}

TEST_F(LeaveTest, AReseatedTableStartsWithoutTheOldChatAndWithTheStartButton) {
  LaunchAndLogIn();
  client.Talk.Text1->AddItem("bob: 快点");
  Click(client.MainForm.AnNiu[toolbar::kContinue]);
  // Without this the picture checks would prove nothing: the first click must have used up the
  // start state before closing the session can bring it back.
  ASSERT_FALSE(client.ui.FirstContinuePending);
  CloseTableSession(client);
  EXPECT_TRUE(client.Talk.Text1->items().empty());
  // The continue button reads 开始 again, under the pointer and after it.
  Control& button = *client.MainForm.AnNiu[toolbar::kContinue];
  button.onMouseMove({});
  EXPECT_EQ(button.picture(), client.ui.pictures.GameButtonPictures[5]);
  // Moving over Pic1 is what takes the highlight off the button, so its picture goes from 5 back
  // to 4.
  client.MainForm.Pic1->onMouseMove({});
  EXPECT_EQ(button.picture(), client.ui.pictures.GameButtonPictures[4]);
}

}  // namespace
}  // namespace jj::test
