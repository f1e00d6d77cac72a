// The real view's input over a model of its own: what Qt delivers reaches the control it is meant for.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>
#include <vector>

#include "platform/forms.h"
#include "qt/picture_source.h"
#include "qt/qt_platform.h"
#include "qt/view.h"

namespace jj::qt {
namespace {

// Two windows side by side: the table with one button, and a window of phrases that a double click
// on its line closes, as the quick phrases do.
class ViewInputTest : public ::testing::Test {
 protected:
  ViewInputTest() {
    table.Move(0, 0);
    table.Resize(400, 300);
    Control& b = table.Add(ControlKind::kPicture, "button");
    b.Move(50, 50, 60, 30);
    b.onMouseMove = [this](const MouseEvent& m) { buttonMoves.push_back(m); };
    b.onClick = [this] { ++buttonClicks; };
    button = &b;
    table.Show();

    phrases.Move(500, 0);
    phrases.Resize(200, 200);
    Control& l = phrases.Add(ControlKind::kListBox, "line");
    l.Move(0, 0, 200, 200);
    l.AddItem("hello");
    l.onDblClick = [this] { phrases.Hide(); };
    l.onMouseUp = [this](const MouseEvent&) { ++lineReleases; };
    line = &l;
    phrases.Show();

    platform.SetAfterEvent([this] { view.ScheduleSync(); });
    view.Sync();
    for (const Form* f : {&table, &phrases}) EXPECT_TRUE(QTest::qWaitForWindowExposed(view.WindowOf(*f)));
  }
  ~ViewInputTest() override { platform.SetAfterEvent({}); }

  // The window system's own mouse event at a point of a control, in its window.
  void Mouse(const Control& c, QEvent::Type type, Qt::MouseButtons buttons, Qt::MouseButton button, QPoint at) {
    QWidget* widget = view.WidgetOf(c);
    ASSERT_NE(widget, nullptr);
    QWindow* window = widget->window()->windowHandle();
    const QPoint local = widget->mapTo(widget->window(), at);
    timestamp += 10;
    qt_handleMouseEvent(window, local, window->mapToGlobal(local), buttons, button, type, Qt::NoModifier, timestamp);
    QApplication::processEvents();
  }

  Desktop desktop;
  Form table{desktop, "table"};
  Form phrases{desktop, "phrases"};
  Control* button = nullptr;
  Control* line = nullptr;
  std::vector<MouseEvent> buttonMoves;
  int buttonClicks = 0;
  int lineReleases = 0;
  QtPlatform platform;
  NoPictures pictures;
  View view{desktop, platform, pictures};
  int timestamp = 1000;
};

// The double click closes the phrases before its release comes, and the release never comes: the
// press must not keep the pointer from the table.
TEST_F(ViewInputTest, AMoveAfterAWindowClosedUnderThePressReachesTheControlUnderThePointer) {
  const QPoint onLine(20, 8);
  Mouse(*line, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, onLine);
  Mouse(*line, QEvent::MouseButtonRelease, Qt::NoButton, Qt::LeftButton, onLine);
  Mouse(*line, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, onLine);
  ASSERT_FALSE(phrases.visible());
  ASSERT_FALSE(view.WindowOf(phrases)->isVisible());
  const int releasesBefore = lineReleases;

  Mouse(*button, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, QPoint(10, 12));
  ASSERT_EQ(buttonMoves.size(), 1u);
  EXPECT_EQ(buttonMoves[0].button, 0);
  EXPECT_EQ(buttonMoves[0].x, 10);
  EXPECT_EQ(buttonMoves[0].y, 12);
  Mouse(*button, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, QPoint(20, 12));
  EXPECT_EQ(buttonMoves.size(), 2u);
  // The lost press is dropped without a release of its own.
  EXPECT_EQ(lineReleases, releasesBefore);

  // And the table's clicks are whole again.
  Mouse(*button, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(20, 12));
  Mouse(*button, QEvent::MouseButtonRelease, Qt::NoButton, Qt::LeftButton, QPoint(20, 12));
  EXPECT_EQ(buttonClicks, 1);
}

}  // namespace
}  // namespace jj::qt

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
