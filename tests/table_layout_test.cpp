// The table window at both sizes: window and canvas, the controls' places and the picture tables.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "client_fixture.h"
#include "ui/picture_store.h"
#include "ui/pictures.h"

namespace jj::test {
namespace {

constexpr double kAny = -1;  // not given

class LayoutTest : public ClientTest {
 protected:
  void LaunchOn(int width, int height) {
    sim.screen = {width, height};
    Launch();
    ASSERT_FALSE(sim.ended());
  }
  // kAny leaves a number unchecked.
  static void ExpectAt(const Control& c, double left, double top, double width = kAny, double height = kAny) {
    SCOPED_TRACE(c.name() + "(" + std::to_string(c.index()) + ")");
    const struct {
      const char* what;
      double is, want;
    } numbers[] = {{"left", c.left(), left}, {"top", c.top(), top}, {"width", c.width(), width},
                   {"height", c.height(), height}};
    for (const auto& n : numbers) {
      if (n.want != kAny) {
        EXPECT_NEAR(n.is, n.want, 0.05) << n.what;
      }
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

// The table's design numbers, written out by hand for the 1024 × 768 canvas. At the small size each
// is multiplied by 0.78125, unless the row gives the small table's own numbers (worked out by hand
// from the design's rules: unscaled parts, offsets in pixels, places of their own).
struct Rect {
  double left, top, width = kAny, height = kAny;
};
struct Pin {
  const char* name;
  int index;
  Rect full;
  std::optional<Rect> small = std::nullopt;
};
// clang-format off
const Pin kDesign[] = {
    // The seats, the toolbar and the bottom band.
    {"imgJishu", -1, {0, 618}},
    {"Tou", 0, {10, 668, 85, 90}}, {"Tou", 1, {7, 15, 70, 62}}, {"Tou", 2, {350, 15, 70, 62}},
    {"Tou", 3, {693, 15, 70, 62}},
    {"Du", 0, {0, 550}}, {"Du", 1, {20, 95}}, {"Du", 2, {330, 95}},
    // 20 right of the right fan's place on the form design, 860.
    {"Du", 3, {880, 95}},
    {"AnNiu", 0, {573, 730, 50, 30}}, {"AnNiu", 1, {648, 699, 60, 30}}, {"AnNiu", 2, {718, 699, 60, 30}},
    {"AnNiu", 3, {788, 699, 60, 30}}, {"AnNiu", 4, {858, 699, 60, 30}}, {"AnNiu", 5, {648, 731, 60, 30}},
    {"AnNiu", 6, {718, 731, 60, 30}}, {"AnNiu", 7, {788, 731, 60, 30}}, {"AnNiu", 8, {858, 731, 60, 30}},
    {"Nid", 0, {181, 700}}, {"Cash", 0, {181, 724}}, {"Level", 0, {181, 744}},
    {"Nid", 1, {165, 15}}, {"Cash", 1, {165, 40}}, {"Level", 1, {165, 64}},
    {"Nid", 2, {509, 15}}, {"Cash", 2, {509, 40}}, {"Level", 2, {509, 64}},
    {"Nid", 3, {852, 15}}, {"Cash", 3, {852, 40}}, {"Level", 3, {852, 64}},
    {"Location", -1, {760, 668}},
    {"imgword1", -1, {640, 659, 57, 13}}, {"imgword2", -1, {640, 675, 57, 13}},
    {"imgLocation", -1, {632, 654, 394, 39}},
    {"OK", 0, {460, 630}}, {"OK", 1, {60, 280}}, {"OK", 2, {460, 88}}, {"OK", 3, {900, 280}},
    {"first", 0, {460, 630}}, {"first", 1, {60, 280}}, {"first", 2, {460, 88}}, {"first", 3, {900, 280}},
    {"Bank", -1, {699, 658}},
    // The bands: the small table's are 800 wide unscaled, the bottom one against the canvas's foot.
    {"imgDinglan", -1, {0, 0}, Rect{0, 0, 800, 75}},
    {"imgDilan", -1, {0, kAny}, Rect{0, 508.59375, 800, 91.40625}},
    // The small table's dealer marks, unscaled; the full table's come from the form design.
    {"img_dizhu", 0, {kAny, kAny}, Rect{20, 450}}, {"img_dizhu", 1, {kAny, kAny}, Rect{20, 150}},
    {"img_dizhu", 2, {kAny, kAny}, Rect{270, 75}}, {"img_dizhu", 3, {kAny, kAny}, Rect{750, 150}},

    // The play controls.
    {"Time_Img", -1, {920, 778, 81, 38}},
    // 48 right of the clock's left edge and 5 below its top; the small table's place is left open.
    {"Number", -1, {968, 783, 24, 24}, Rect{kAny, kAny, 18.75, 18.75}},
    // 1.3 play buttons' widths apart.
    {"Operation", 0, {400, 470, 60, 40}}, {"Operation", 1, {478, 470, 60, 40}}, {"Operation", 2, {556, 470, 60, 40}},
    // 10 pixels from the right edge, stacked up from the location plate's top.
    {"Operation", 3, {952, 629, 62, 25}, Rect{741.5625, 491.40625, 48.4375, 19.53125}},
    {"Operation", 4, {952, 604, 62, 25}, Rect{741.5625, 471.875, 48.4375, 19.53125}},
    {"Operation", 5, {952, 579, 62, 25}, Rect{741.5625, 452.34375, 48.4375, 19.53125}},
    {"shanImage", 0, {0, 240, 200, 200}},
    // The design's 860 would run past the canvas's right edge; the fan keeps to the edge instead.
    {"shanImage", 2, {824, 240, 200, 200}, Rect{643.75, 187.5, 156.25, 156.25}},
    // 35 below the top portrait.
    {"shanImage", 1, {400, 112, 200, 200}},
    {"btnJiaofen", 0, {kAny, 470, 66, 38}},
    {"Speak", 0, {94, 513}}, {"Speak", 1, {8, 280}}, {"Speak", 2, {406, 112}}, {"Speak", 3, {930, 280}},
    // The small table's lines: top 696 scaled less 2 pixels, height (26 scaled + 4) / 2.
    {"Sysmsg", 0, {312, 696, 281, 13}, Rect{243.75, 541.75, 219.53125, 12.15625}},
    {"Sysmsg", 1, {312, 709, 281, 13}, Rect{243.75, 553.90625, 219.53125, 12.15625}},
    {"Lbchat", -1, {594, 695, 25, 33}},
    {"Chat", -1, {310, 730, 252, 30}},
    {"Bird", -1, {936, 680, 82, 80}},
    // The small table's own design places, (10, 490) and (56, 282), scaled.
    {"Imgwealth", -1, {10, 500}, Rect{7.8125, 382.8125}},
    {"lbwealth", -1, {62, 282}, Rect{43.75, 220.3125}},
    {"lbfont", 0, {424, 280}}, {"lbfont", 1, {424, 312}}, {"lbfont", 2, {424, 344}},
};
// clang-format on

TEST_F(LayoutTest, ControlPlacesAtBothSizes) {
  constexpr double kSmall = 0.78125;
  for (const ScreenSize screen : {ScreenSize{1024, 768}, ScreenSize{800, 600}}) {
    SCOPED_TRACE(std::to_string(screen.width) + " x " + std::to_string(screen.height));
    Table table(screen);
    table.Launch();
    ASSERT_FALSE(table.sim.ended());
    const auto& m = table.client.MainForm;
    const bool small = screen.width < 1024;
    auto scaled = [&](double v) { return v == kAny || !small ? v : v * kSmall; };
    for (const Pin& pin : kDesign) {
      const Control* control = m.form.Find(pin.name, pin.index);
      ASSERT_NE(control, nullptr) << pin.name << "(" << pin.index << ")";
      const Rect r = small && pin.small ? *pin.small
                                        : Rect{scaled(pin.full.left), scaled(pin.full.top), scaled(pin.full.width),
                                               scaled(pin.full.height)};
      ExpectAt(*control, r.left, r.top, r.width, r.height);
    }
    // Placed by the deal; only their sizes are the layout's.
    for (int seat = 0; seat < 4; ++seat) {
      for (const Control* card : m.cardImage[seat]) {
        ExpectAt(*card, kAny, kAny, scaled(seat == 0 ? 90 : 80), scaled(seat == 0 ? 120 : 108));
      }
    }
    // Against the canvas's foot at both sizes; the small table's bank button is its picture's size scaled.
    EXPECT_NEAR(m.imgDilan->top() + m.imgDilan->height(), m.Pic1->height(), 0.05);
    if (small) {
      const auto bank = PictureSizeOf(m.Bank->picture());
      ASSERT_TRUE(bank);
      ExpectAt(*m.Bank, scaled(699), scaled(658), bank->width * kSmall, bank->height * kSmall);
      // The small table's smaller type.
      for (const Control* c : {m.Sysmsg[0], m.Sysmsg[1], m.Cash[1], m.Cash[2], m.Cash[3], m.Level[0], m.Level[1],
                               m.Level[2], m.Level[3]}) {
        EXPECT_EQ(c->fontSize(), 8) << c->name() << "(" << c->index() << ")";
      }
      EXPECT_EQ(m.Number->fontSize(), 12);
    }
    EXPECT_EQ(m.lbwealth->fontSize(), 18);
    // The details window: 4800 and 3300 twips, scaled.
    EXPECT_NEAR(table.client.MingXi.form.left(), scaled(320), 0.05);
    EXPECT_NEAR(table.client.MingXi.form.top(), scaled(220), 0.05);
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
