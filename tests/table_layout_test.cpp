// The table window at both sizes: window and canvas, the controls' places and the picture tables.
#include <gtest/gtest.h>

#include <cmath>

#include "client_fixture.h"
#include "ui/pictures.h"

namespace jj::test {
namespace {

// Starts the client on simulated screens of different sizes and compares the resulting window,
// controls and picture tables with fixed numbers. A screen larger than 1024 by 768 gets a framed
// window, one of exactly that size is filled without a frame, and 800 by 600 scales the table down
// and swaps some pictures. The screen has to be set before the launch, so every test picks its
// size first and then reads the finished controls. The last tests work on the running window:
// loading pictures, hiding and restoring, and the title buttons.
class LayoutTest : public ClientTest {
 protected:
  void LaunchOn(int width, int height) {
    sim.screen = {width, height};
    Launch();
    ASSERT_FALSE(sim.ended());
  }
  // A width or height of -1 means that it is not checked. The tolerance of 0.05 absorbs rounding
  // of scaled places, and the trace adds the control's name and index to a failure.
  static void ExpectAt(const Control& c, double left, double top, double width = -1, double height = -1) {
    SCOPED_TRACE(c.name() + "(" + std::to_string(c.index()) + ")");
    EXPECT_NEAR(c.left(), left, 0.05);
    EXPECT_NEAR(c.top(), top, 0.05);
    if (width >= 0) {
      EXPECT_NEAR(c.width(), width, 0.05);
    }
    if (height >= 0) {
      EXPECT_NEAR(c.height(), height, 0.05);
    }
  }
};

TEST_F(LayoutTest, LargeScreenGetsTheFramedWindowAndTheFullTable) {
  LaunchOn(1280, 1024);
  const Form& f = client.MainForm.form;
  // The frame adds 8 on each side of the canvas, 8 + 1024 + 8 = 1040, and 20 above and 8 below it,
  // 20 + 768 + 8 = 796.
  EXPECT_EQ(f.width(), 1040);
  EXPECT_EQ(f.height(), 796);
  ExpectAt(*client.MainForm.Pic1, 8, 20, 1024, 768);
  EXPECT_EQ(client.ui.ScaleX, 1.0);
  EXPECT_TRUE(client.ui.frameDrawn);
  EXPECT_TRUE(client.MainForm.ImgClose[0]->visible());
  EXPECT_LT(client.MainForm.ImgMin[0]->left(), client.MainForm.ImgClose[0]->left());
}

// The boundary case: at exactly the table's size there is no room for a frame, so the canvas
// starts at 0, 0 and the close button is hidden, yet the scale stays 1.
TEST_F(LayoutTest, ScreenOfExactlyTheTableSizeIsFilled) {
  LaunchOn(1024, 768);
  EXPECT_EQ(client.MainForm.form.width(), 1024);
  EXPECT_EQ(client.MainForm.form.height(), 768);
  ExpectAt(*client.MainForm.Pic1, 0, 0, 1024, 768);
  EXPECT_EQ(client.ui.ScaleX, 1.0);
  EXPECT_FALSE(client.ui.frameDrawn);
  EXPECT_FALSE(client.MainForm.ImgClose[0]->visible());
}

TEST_F(LayoutTest, ControlPlacesAtBothSizes) {
  struct Case {
    const char* name;
    int index;
    double left, top, width, height;
  };
  // An index of -1 looks up a control that is not part of an array. Some places depend on each
  // other: the second message line starts at 696 + 13 = 709, and the right-hand flash picture at
  // 1024 - 200 = 824.
  const Case full[] = {
      {"Tou", 0, 10, 668, 85, 90},        {"Tou", 2, 350, 15, 70, 62},      {"AnNiu", 0, 573, 730, 50, 30},
      {"AnNiu", 4, 858, 699, 60, 30},     {"AnNiu", 5, 648, 731, 60, 30},   {"AnNiu", 8, 858, 731, 60, 30},
      {"Nid", 3, 852, 15, -1, -1},        {"Level", 0, 181, 744, -1, -1},   {"OK", 3, 900, 280, -1, -1},
      {"Sysmsg", 0, 312, 696, 281, 13},   {"Sysmsg", 1, 312, 709, 281, 13}, {"Chat", -1, 310, 730, 252, 30},
      {"Operation", 1, 478, 470, 60, 40}, {"Operation", 3, 952, 629, 62, 25}, {"shanImage", 1, 400, 112, 200, 200},
      {"Speak", 2, 406, 112, -1, -1},     {"Du", 2, 330, 95, -1, -1},       {"Du", 3, 880, 95, -1, -1},
      {"imgLocation", -1, 632, 654, 394, 39}, {"Location", -1, 760, 668, -1, -1},
      {"shanImage", 0, 0, 240, 200, 200},  {"shanImage", 2, 824, 240, 200, 200},
  };
  LaunchOn(1024, 768);
  for (const Case& c : full) {
    const Control* control = client.MainForm.form.Find(c.name, c.index);
    // Looks the control up by name, so a missing one has to stop the test before it is
    // dereferenced.
    ASSERT_NE(control, nullptr) << c.name;
    ExpectAt(*control, c.left, c.top, c.width, c.height);
  }
}

TEST_F(LayoutTest, SmallScreenScalesEverythingByTheSameFactor) {
  LaunchOn(800, 600);
  // Both factors are equal because the two sizes have the same proportions: 800 / 1024 = 600 / 768
  // = 0.78125. The portrait at 350 therefore lands at 273.4375.
  EXPECT_EQ(client.ui.ScaleX, 0.78125);
  EXPECT_EQ(client.ui.ScaleY, 0.78125);
  ExpectAt(*client.MainForm.Pic1, 0, 0, 800, 600);
  ExpectAt(*client.MainForm.Tou[2], 273.4375, 11.71875, 54.6875, 48.4375);
  // The message lines don't follow plain scaling: they move up by 2, and the two share a height of
  // 26 * 0.78125 + 4 = 24.3125, which gives 12.15625 each.
  ExpectAt(*client.MainForm.Sysmsg[0], 312 * 0.78125, 696 * 0.78125 - 2, 281 * 0.78125, (26 * 0.78125 + 4) / 2);
  ExpectAt(*client.MainForm.img_dizhu[2], 270, 75);
  EXPECT_EQ(client.MainForm.imgDilan->width(), 800);
  // The bar is anchored to the bottom edge, its top being 600 less the scaled height of 117, about
  // 508.59.
  EXPECT_NEAR(client.MainForm.imgDilan->top(), 600 - 117 * 0.78125, 0.01);
  EXPECT_EQ(client.MainForm.Sysmsg[0]->fontSize(), 8);
  EXPECT_EQ(client.MainForm.Cash[1]->fontSize(), 8);
  EXPECT_EQ(client.ui.HandBaseY, 441);
  EXPECT_EQ(client.ui.HandOriginX, 234);
}

TEST_F(LayoutTest, CardPictureTablesAtBothSizes) {
  struct Case {
    int screenWidth, screenHeight, pictureIndex, identifier;
  };
  // At full size the checked entries equal their own index. On the small screen most of them point
  // to other pictures, such as 45 to 339, but entry 18 stays the same at both sizes.
  const Case cases[] = {
      {1024, 768, 45, 45},  {800, 600, 45, 339}, {800, 600, 14, 301}, {800, 600, 62, 340},
      {1024, 768, 18, 18},  {800, 600, 18, 18},  {800, 600, 16, 353}, {800, 600, 17, 354},
      {800, 600, 3, 303},   {800, 600, 15, 302}, {1024, 768, 4, 4},
  };
  for (const Case& c : cases) {
    // Builds a separate client for each case, because the screen size is fixed at launch.
    Table table({c.screenWidth, c.screenHeight});
    table.Launch();
    const Client& cl = table.client;
    EXPECT_EQ(cl.ui.pictures.CardPictures[c.pictureIndex], c.identifier) << c.pictureIndex << " at " << c.screenWidth;
  }
}

TEST_F(LayoutTest, SmallTableUsesTheSmallGameButtons) {
  LaunchOn(800, 600);
  const auto& t = client.ui.pictures;
  EXPECT_EQ(t.GameButtonPictures[0], 150);
  EXPECT_EQ(t.GameButtonPictures[1], 151);
  // The first two entries stand apart; entries 2 and 19 both equal their index plus 281. The sound
  // button's entry 8 therefore gives 289.
  EXPECT_EQ(t.GameButtonPictures[2], 283);
  EXPECT_EQ(t.GameButtonPictures[19], 300);
  EXPECT_EQ(client.MainForm.AnNiu[toolbar::kSound]->picture(), 289);  // entry 2 × 3 + 2
  EXPECT_EQ(t.ReadyPictures, (std::array<int, 4>{280, 281, 282, 280}));
}

TEST_F(LayoutTest, AMissingPictureLeavesTheControlAsItWas) {
  LaunchOn(1024, 768);
  Control& card = *client.MainForm.cardImage[0][0];
  ASSERT_TRUE(LoadResourcePicture(client, 45, card));
  // A failed load returns false and leaves the earlier picture, 45, in place.
  EXPECT_FALSE(LoadResourcePicture(client, 4, card));
  EXPECT_EQ(card.picture(), 45);
  // With an unknown picture the button must not move either, so its left edge is compared with the
  // 17 that was asked for. The successful call below does move its button to 40 and stores state 5
  // under index 2.
  EXPECT_FALSE(SetButtonPicture(client, 9999, *client.MainForm.AnNiu[toolbar::kSend], 0, 3, 17));
  EXPECT_NE(client.MainForm.AnNiu[toolbar::kSend]->left(), 17);
  EXPECT_TRUE(SetButtonPicture(client, 431, *client.MainForm.btnJiaofen[0], 2, 5, 40));
  EXPECT_EQ(client.MainForm.btnJiaofen[0]->left(), 40);
  EXPECT_EQ(client.ui.bidButtonStates[2], 5);
}

TEST_F(LayoutTest, RestoringTheWindowEndsHiddenModeAndMinimizesTheLobby) {
  LaunchOn(1024, 768);
  int key = vk::kF1;
  client.MainForm.form.onKeyDown(key, 0);
  EXPECT_TRUE(client.table.TableHidden);
  EXPECT_EQ(client.table.CountdownReload, 0);
  EXPECT_EQ(client.MainForm.form.windowState(), WindowState::kMinimized);
  // Forgets what hiding the window sent, so the count at the end covers the restore alone.
  sim.windowLink.Clear();
  client.MainForm.form.WindowStateChangedByUser(WindowState::kNormal);
  EXPECT_FALSE(client.table.TableHidden);
  EXPECT_EQ(client.table.CountdownReload, 10);
  EXPECT_EQ(sim.windowLink.Minimizes(), 1);
}

TEST_F(LayoutTest, RestoringAfterTheLobbyClosedEndsTheProgram) {
  LaunchOn(1024, 768);
  client.MainForm.form.SetWindowState(WindowState::kMinimized);
  // With no windows left to find, the restore has no lobby to minimize and ends the program
  // instead.
  sim.windowLink.windows.clear();
  sim.Invoke([&] { client.MainForm.form.WindowStateChangedByUser(WindowState::kNormal); });
  EXPECT_TRUE(sim.ended());
}

TEST_F(LayoutTest, WindowButtonsShowTheirFaces) {
  LaunchOn(1280, 1024);
  auto& m = client.MainForm;
  // Element 0 is the button on screen; elements 1 to 3 hold its normal, hover and pressed
  // pictures.
  const int normal = m.ImgClose[1]->picture(), hover = m.ImgClose[2]->picture(), pressed = m.ImgClose[3]->picture();
  m.ImgClose[0]->onMouseMove({});
  EXPECT_EQ(m.ImgClose[0]->picture(), hover);
  m.ImgClose[0]->onMouseDown({kLeftButton});
  EXPECT_EQ(m.ImgClose[0]->picture(), pressed);
  m.ImgClose[0]->onMouseUp({kLeftButton});
  // Releasing goes back to the hover face, not the normal one, as the pointer is still over the
  // button. The normal face returns once the pointer moves over the form.
  EXPECT_EQ(m.ImgClose[0]->picture(), hover);
  m.form.onMouseMove({});
  EXPECT_EQ(m.ImgClose[0]->picture(), normal);
  m.ImgClose[0]->onClick();
  EXPECT_TRUE(client.frmExit.form.visible());
  m.ImgMin[0]->onClick();
  EXPECT_EQ(m.form.windowState(), WindowState::kMinimized);
}

}  // namespace
}  // namespace jj::test
