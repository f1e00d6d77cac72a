// The two web panels: which addresses they take, what the browser's reports do to them, and where
// the shuffle panel goes.
#include <gtest/gtest.h>

#include "client_fixture.h"
#include "flow/round_end.h"
#include "golden_layout.h"
#include "session/dispatcher.h"
#include "ui/web_panels.h"

namespace jj::test {
namespace {

// Logs in over the simulated connection, then calls the dispatcher or the shuffle directly, so
// these tests need not wait for the pump.
class WebPanelsTest : public ClientTest {
 protected:
  // The address comes in a second accepted reply, after the ordinary login has finished; a later
  // login can bring another address in the same way.
  void LogInWithAddress(std::string_view address) {
    LaunchAndLogIn();
    Packet reply = LoginReply(golden::login_reply::kAccepted);
    reply.PutBytes(golden::login_reply::kAdAddress, 100, address);
    sim.Invoke([&] { DispatchPacket(client.session, reply); });
  }
  void Shuffle() {
    sim.Invoke([&] { StartSeatShuffle(client); });
  }
  sim::SimWebPanels::Panel& Small() { return sim.webPanels.panels[kSmallPanel]; }
  sim::SimWebPanels::Panel& Large() { return sim.webPanels.panels[kShufflePanel]; }
};

TEST(WebPanels, OnlyWebAddressesFromTheServerAreShown) {
  struct Case {
    const char* address;
    bool shown;
  };
  // The scheme matches in either case, but a scheme with nothing after it or an address with a
  // space in it is refused.
  for (const Case c : {Case{"http://ads.example/x", true}, Case{"HTTPS://ads.example/x", true},
                       Case{"", false}, Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                       Case{"http://", false}, Case{"http://a b/", false}, Case{"ftp://ads.example/", false}}) {
    SCOPED_TRACE(c.address);
    // A new table for each case, so that the navigation lists hold that case's addresses and no
    // earlier ones.
    Table t;
    t.Launch();
    t.LogIn(false);
    Packet reply = LoginReply(golden::login_reply::kAccepted);
    reply.PutBytes(golden::login_reply::kAdAddress, 100, c.address);
    // This reply takes the whole way through the socket and the receive ring, hence the 100 ms for
    // the pump to reach it.
    t.sim.peer.Send(reply);
    t.sim.RunFor(100);
    t.sim.Invoke([&] { StartSeatShuffle(t.client); });
    auto& small = t.sim.webPanels.panels[kSmallPanel];
    auto& large = t.sim.webPanels.panels[kShufflePanel];
    EXPECT_EQ(small.visible, c.shown);
    EXPECT_EQ(large.visible, c.shown);
    if (c.shown) {
      EXPECT_EQ(small.navigations, std::vector<std::string>{c.address});
      EXPECT_EQ(large.navigations, std::vector<std::string>{std::string(c.address) + ".gamead"});
    } else {
      EXPECT_TRUE(small.navigations.empty());
      EXPECT_TRUE(large.navigations.empty());
    }
  }
}

TEST_F(WebPanelsTest, ALoadedPageBringsTheSmallPanelBackOverTheBird) {
  LogInWithAddress("http://ads.example/x");
  // Moved away and hidden first, so that the checks below can pass only if the loaded page puts
  // the panel back itself.
  Small().left = Small().top = 0;
  Small().visible = false;
  sim.WebPageLoaded(kSmallPanel);
  EXPECT_TRUE(Small().visible);
  EXPECT_EQ(Small().broughtToFront, 1);
  EXPECT_EQ(Small().left, client.MainForm.Bird->left() + 2);
  EXPECT_EQ(Small().top, client.MainForm.Bird->top() + 2);
  // The shuffle panel's page loading does not show it.
  sim.WebPageLoaded(kShufflePanel);
  EXPECT_FALSE(Large().visible);
}

TEST_F(WebPanelsTest, OneErrorHidesTheSmallPanelForTheRestOfTheRun) {
  LogInWithAddress("http://ads.example/x");
  sim.WebPageFailed(kSmallPanel);
  EXPECT_FALSE(Small().visible);
  EXPECT_TRUE(client.ui.SmallPanelFailed);
  // A page that finishes loading after the error must not undo it: the flag outweighs the report.
  sim.WebPageLoaded(kSmallPanel);
  EXPECT_FALSE(Small().visible);
  // Not even a later login shows it again; the shuffle panel still works.
  Packet reply = LoginReply(golden::login_reply::kAccepted);
  reply.PutBytes(golden::login_reply::kAdAddress, 100, "http://ads.example/y");
  sim.Invoke([&] { DispatchPacket(client.session, reply); });
  EXPECT_FALSE(Small().visible);
  // The second address was never even tried in the small panel, yet the shuffle panel below uses
  // it: the failure stops the small browser, not the taking of new addresses.
  EXPECT_EQ(Small().navigations, std::vector<std::string>{"http://ads.example/x"});
  Shuffle();
  EXPECT_TRUE(Large().visible);
  EXPECT_EQ(Large().navigations.back(), "http://ads.example/y.gamead");
}

// Unlike the small panel's error, this one leaves no mark behind, so the next shuffle shows the
// panel again without a new login.
TEST_F(WebPanelsTest, AnErrorHidesTheShufflePanelUntilTheNextShuffle) {
  LogInWithAddress("http://ads.example/x");
  Shuffle();
  EXPECT_EQ(Large().broughtToFront, 1);
  sim.WebPageFailed(kShufflePanel);
  EXPECT_FALSE(Large().visible);
  EXPECT_TRUE(Small().visible) << "the small panel is another browser";
  EXPECT_FALSE(client.ui.SmallPanelFailed);
  Shuffle();
  EXPECT_TRUE(Large().visible);
}

TEST_F(WebPanelsTest, TheAnnouncedShuffleLaysThePanelBelowItsPicture) {
  LogInWithAddress("http://ads.example/x");
  client.session.g_bTimeLimit = true;
  client.table.Players[0].seatMask = 1;
  Packet status(cmd::kTableStatus);
  status.Put(golden::kResult, golden::status::kStart);
  status.Put(golden::status::kShuffleNow, 1);
  sim.Invoke([&] { DispatchPacket(client.session, status); });
  const Control& picture = *client.MainForm.ImgShuffle;
  EXPECT_EQ(Large().left, picture.left());
  // The panel starts at the picture's lower edge and is twice its height: a picture at top 100 and
  // 50 high puts it from 150 to 250.
  EXPECT_EQ(Large().top, picture.top() + picture.height());
  EXPECT_EQ(Large().width, picture.width());
  EXPECT_EQ(Large().height, 2 * picture.height());
  EXPECT_TRUE(Large().visible);
  // Closing the advertisement hides it.
  status.Put(golden::kResult, golden::status::kCloseAd);
  // The same packet with only its result changed; the shuffle byte is still 1, and the close must
  // win over it.
  sim.Invoke([&] { DispatchPacket(client.session, status); });
  EXPECT_FALSE(Large().visible);
}

}  // namespace
}  // namespace jj::test
