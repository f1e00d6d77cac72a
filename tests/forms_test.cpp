// Every form against its table of controls: the table names every control the form has, with the
// kind, container, index, visibility and picture it was created with, and the controls stand where
// their tables place them and inside their forms at both table sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "client_fixture.h"
#include "ui/form_table.h"
#include "ui/picture_ids.h"
#include "ui/picture_store.h"
#include "ui/pictures.h"
#include "ui/roles.h"

namespace jj::test {
namespace {

// Calls check(controls) for every form of the client; each form's controls struct has its table.
template <typename Check>
void ForEachForm(Client& c, Check&& check) {
  check(c.MainForm);
  check(c.frmOtherExit);
  check(c.frmExit);
  check(c.MingXi);
  check(c.Information);
  check(c.ChuPai);
  check(c.Talk);
  check(c.huifu);
  check(c.Score);
  check(c.Hero);
  check(c.frmReconnect);
  check(c.VosSet);
}

std::string Describe(const Form& form, const std::string& name, int index) {
  return form.name() + "." + name + "(" + std::to_string(index) + ")";
}

TEST(FormsTest, EveryFormOfTheDesktopHasATable) {
  Table table;
  std::set<const Form*> walked;
  ForEachForm(table.client, [&](auto& controls) {
    EXPECT_TRUE(walked.insert(&controls.form).second) << controls.form.name();
    EXPECT_FALSE(std::decay_t<decltype(controls)>::Table().empty()) << controls.form.name();
  });
  const auto& forms = table.client.desktop.forms();
  EXPECT_EQ(walked, std::set<const Form*>(forms.begin(), forms.end()));
}

// As created, before the layout changes anything: every control the table names is there as the
// table says, and the form has no control the table does not name.
TEST(FormsTest, EachTableNamesExactlyTheControlsOfItsForm) {
  Table table;
  ForEachForm(table.client, [](auto& controls) {
    const Form& form = controls.form;
    std::set<std::pair<std::string, int>> named;
    for (const auto& row : std::decay_t<decltype(controls)>::Table()) {
      for (int k = 0; k < row.members.count; ++k) {
        const int index = row.members.index(k);
        const std::string what = Describe(form, row.name, index);
        EXPECT_TRUE(named.emplace(row.name, index).second) << what << " is named twice";
        const Control* c = form.Find(row.name, index);
        ASSERT_NE(c, nullptr) << what;
        EXPECT_EQ(c->kind(), row.kind) << what;
        EXPECT_EQ(c->index(), index) << what;
        if (row.container) {
          ASSERT_NE(c->container(), nullptr) << what;
          EXPECT_EQ(c->container()->name(), row.container) << what;
        } else {
          EXPECT_EQ(c->container(), nullptr) << what;
        }
        EXPECT_EQ(c->visible(), row.visible) << what;
        EXPECT_EQ(c->picture(), row.picture) << what;
      }
    }
    std::set<std::pair<std::string, int>> present;
    for (const auto& c : form.controls()) {
      const std::string what = Describe(form, c->name(), c->index());
      EXPECT_TRUE(present.emplace(c->name(), c->index()).second) << what << " exists twice";
      EXPECT_TRUE(named.contains({c->name(), c->index()})) << what << " is in no row of the table";
    }
  });
}

TEST(FormsTest, EveryPictureATableNamesIsStored) {
  Table table;
  ForEachForm(table.client, [](auto& controls) {
    for (const auto& row : std::decay_t<decltype(controls)>::Table()) {
      if (row.picture == kNoPicture) continue;
      EXPECT_TRUE(PictureExists(row.picture)) << controls.form.name() << "." << row.name << " " << row.picture;
    }
  });
}

// The size tells the pictures apart: a name one number off lands on a picture of another shape.
TEST(FormsTest, NamedPicturesAreTheDrawnOnes) {
  struct Case {
    const char* name;
    int picture;
    int width, height;
  };
  const Case cases[] = {
      {"card back", kPictureCardBack, 78, 103},
      {"first small card", kPictureSmallCards, 72, 95},
      {"last small card", kPictureSmallCards + 51, 72, 95},
      {"second small joker", kPictureSmallJokers + 1, 72, 95},
      {"send button", kPictureGameButtons, 48, 30},
      {"first toolbar face", kPictureGameButtons + 2, 55, 31},
      {"first small toolbar face", kPictureSmallToolbar, 43, 24},
      {"last small toolbar face", kPictureSmallToolbar + 17, 43, 24},
      {"dialog OK", kPictureDialogOk, 70, 29},
      {"dialog leave", kPictureDialogLeave, 70, 29},
      {"dialog cancel", kPictureDialogCancel, 70, 29},
      {"play button", kPicturePlayButtons, 66, 38},
      {"pass bubble down", kPicturePassBubbleDown, 131, 102},
      {"pass bubble left", kPicturePassBubbleLeft, 129, 100},
      {"pass bubble right", kPicturePassBubbleRight, 129, 100},
      {"first portrait", kPicturePortraits, 85, 90},
      {"fan of one", kPictureFans, 78, 103},
      {"fan of ten", kPictureFans + 9, 203, 140},
      {"ready mark", kPictureReadyMarks + 2, 70, 29},
      {"place mark", kPicturePlaceMarks + 2, 70, 29},
      {"declaration button", kPictureDeclareButtons, 66, 38},
      {"declaration bubble", kPictureDeclareBubbles, 131, 102},
      {"bank", kPictureBank, 55, 31},
      {"common phrases", kPictureCommonPhrases, 57, 13},
      {"quick phrases", kPictureQuickPhrases, 57, 13},
  };
  for (const Case& c : cases) {
    const auto size = PictureSizeOf(c.picture);
    ASSERT_TRUE(size) << c.name;
    EXPECT_EQ(size->width, c.width) << c.name;
    EXPECT_EQ(size->height, c.height) << c.name;
  }
}

// Each button's face entry, and the highlighted one after it, name a stored picture at both sizes;
// the turn's buttons are the large ones.
TEST(FormsTest, ButtonFacesAreInThePictureTables) {
  for (ScreenSize screen : {ScreenSize{1280, 1024}, ScreenSize{800, 600}}) {
    Table table(screen);
    table.Launch();
    const PictureTables& t = table.client.ui.pictures;
    for (int b = 0; b < toolbar::kCount; ++b) {
      for (int face : {kToolbarFaces[b], kToolbarFaces[b] + kHighlighted}) {
        EXPECT_TRUE(PictureExists(t.GameButtonPictures[face])) << "toolbar " << b << " at " << screen.width;
      }
    }
    EXPECT_TRUE(PictureExists(t.GameButtonPictures[kContinuePressedFace]));
    for (int b = 0; b < play_button::kCount; ++b) {
      const auto size = PictureSizeOf(t.PlayButtonPictures[kPlayButtonFaces[b]]);
      ASSERT_TRUE(size) << "play button " << b;
      const bool turn = std::ranges::find(play_button::kTurn, b) != play_button::kTurn.end();
      EXPECT_EQ(size->height, turn ? 38 : 25) << "play button " << b;
      if (b != play_button::kPass) {
        EXPECT_TRUE(PictureExists(t.PlayButtonPictures[kPlayButtonFaces[b] + kHighlighted])) << "play button " << b;
      }
    }
  }
}

// Left, top, right and bottom of a control in its form's pixels.
struct Box {
  double left, top, right, bottom;
};

Box InForm(const Control& c) {
  double left = c.left(), top = c.top();
  for (const Control* in = c.container(); in; in = in->container()) left += in->left(), top += in->top();
  return {left, top, left + c.width(), top + c.height()};
}

// After start-up at both sizes: a control whose row has a design place stands there (the canvas's
// controls scaled with the table, the frame and the dialogs at their own pixels), and every visible
// control lies inside its container and its form. The rows' numbers themselves are checked against
// the table's design, written out by hand, in table_layout_test.
TEST(FormsTest, ControlsStandAtTheirDesignPlacesInsideTheirForms) {
  for (ScreenSize screen : {ScreenSize{1280, 1024}, ScreenSize{800, 600}}) {
    Table table(screen);
    table.Launch();
    ASSERT_FALSE(table.sim.ended());
    const double scale = table.client.ui.ScaleX;
    ForEachForm(table.client, [&](auto& controls) {
      const auto rows = std::decay_t<decltype(controls)>::Table();
      const Form& form = controls.form;
      for (const auto& control : form.controls()) {
        const Control& c = *control;
        const std::string what = Describe(form, c.name(), c.index()) + " at " + std::to_string(screen.width);
        const auto design = DesignRectOf(rows, c);
        // The frame is placed only when drawn.
        if (design && (c.container() || c.visible() || &form != &table.client.MainForm.form)) {
          const double s = c.container() ? scale : 1;
          EXPECT_DOUBLE_EQ(c.left(), design->left * s) << what;
          EXPECT_DOUBLE_EQ(c.top(), design->top * s) << what;
          if (!design->keepsSize()) {
            EXPECT_DOUBLE_EQ(c.width(), design->width * s) << what;
            EXPECT_DOUBLE_EQ(c.height(), design->height * s) << what;
          }
        }
        if (!c.visible()) continue;
        // The location plate's design runs two pixels past the canvas's right edge.
        const double overhang = c.name() == "imgLocation" ? 2 * scale : 0;
        const Box box = InForm(c);
        EXPECT_GE(box.left, 0) << what;
        EXPECT_GE(box.top, 0) << what;
        EXPECT_LE(box.right, form.width() + overhang) << what;
        EXPECT_LE(box.bottom, form.height()) << what;
        if (const Control* in = c.container()) {
          EXPECT_LE(c.left() + c.width(), in->width() + overhang) << what;
          EXPECT_LE(c.top() + c.height(), in->height()) << what;
        }
      }
    });
  }
}

// The toolbar's names against what the buttons open: a click shows the window, a second hides it.
TEST(FormsTest, ToolbarButtonsOpenTheirWindows) {
  Table table;
  Client& c = table.client;
  const std::pair<toolbar::Button, const Form*> cases[] = {
      {toolbar::kChatHistory, &c.Talk.form},
      {toolbar::kScoreBoard, &c.Score.form},
      {toolbar::kTableHistory, &c.Hero.form},
      {toolbar::kLeave, &c.frmExit.form},
  };
  table.Launch();
  for (const auto& [button, window] : cases) {
    table.sim.Invoke([&, button = button] { c.MainForm.AnNiu[button]->onClick(); });
    EXPECT_TRUE(window->visible()) << window->name();
    table.sim.Invoke([&, button = button] { c.MainForm.AnNiu[button]->onClick(); });
    EXPECT_FALSE(window->visible()) << window->name();
  }
}

// The control a role names, or nullptr.
Control* ByRole(Client& c, std::string_view role) {
  for (const ControlRole& r : kControlRoles) {
    if (r.role != role) continue;
    for (Form* form : c.desktop.forms()) {
      if (form->name() == r.form) return form->Find(r.control, r.index);
    }
  }
  return nullptr;
}

// The layout file names controls by these roles: each must be a control that exists and acts on a click, and
// no role or control may be named twice.
TEST(FormsTest, EachRoleNamesOneClickableControl) {
  Table table;
  std::set<std::string_view> roles;
  std::set<std::tuple<std::string_view, std::string_view, int>> controls;
  for (const ControlRole& r : kControlRoles) {
    EXPECT_TRUE(roles.insert(r.role).second) << r.role << " twice";
    EXPECT_TRUE(controls.insert({r.form, r.control, r.index}).second) << r.role << ": its control has another role";
    const Control* c = ByRole(table.client, r.role);
    ASSERT_NE(c, nullptr) << r.role;
    EXPECT_TRUE(static_cast<bool>(c->onClick)) << r.role;
  }
}

// Buttons found by their roles do what the roles say: one opens its window, the other closes it.
TEST(FormsTest, RolesOpenAndCloseTheirWindows) {
  Table table;
  Client& c = table.client;
  struct Case {
    std::string_view open;
    const Form* window;
    std::string_view close;
  };
  const Case cases[] = {
      {"chat_history", &c.Talk.form, "close_chat_history"},
      {"score_board", &c.Score.form, "close_score_board"},
      {"table_history", &c.Hero.form, "close_table_history"},
      {"sound_settings", &c.VosSet.form, "sound_cancel"},
      {"common_phrases", &c.huifu.form, "close_phrases"},
      {"quick_phrases", &c.huifu.form, "close_phrases"},
      {"leave", &c.frmExit.form, "cancel_leave"},
  };
  table.Launch();
  for (const Case& k : cases) {
    Control* open = ByRole(c, k.open);
    Control* close = ByRole(c, k.close);
    ASSERT_TRUE(open && close) << k.open;
    table.sim.Invoke([&] { open->onClick(); });
    EXPECT_TRUE(k.window->visible()) << k.open;
    table.sim.Invoke([&] { close->onClick(); });
    EXPECT_FALSE(k.window->visible()) << k.close;
  }
}

}  // namespace
}  // namespace jj::test
