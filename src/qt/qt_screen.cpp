// The screen the table is placed on.
#include "qt/qt_platform.h"

#include <QGuiApplication>
#include <QScreen>

namespace jj::qt {

ScreenSize QtPlatform::Screen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  const QRect g = screen->geometry();
  return {g.width(), g.height()};
}

}  // namespace jj::qt
