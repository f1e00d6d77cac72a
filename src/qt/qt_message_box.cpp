// Message boxes and error reports: what the table tells the person or the launcher.
#include "qt/qt_platform.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <cstdio>
#include <string>

#include "qt/qt_text.h"

namespace jj::qt {

void QtPlatform::MessageBox(std::string_view text, std::string_view title) {
  if (ended_) return;
  // Automated runs have nobody to press OK.
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
    std::string line = "client: message box ";
    line.append(title).append(": ").append(text).append("\n");
    WriteLine(stdout, line);
    return;
  }
  AfterEvent();
  QMessageBox box(QMessageBox::NoIcon, FromUtf8(title), FromUtf8(text), QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  // The table window may be topmost; the box must not hide behind it.
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.exec();
  if (ended_) throw ProgramEnd{exitCode_};
}

void QtPlatform::ReportError(std::string_view reason) {
  std::string line = "client: ";
  line.append(reason).append("\n");
  WriteLine(stderr, line);
}

}  // namespace jj::qt
