// The real backend's core: running each event in the core, and ending the program.
#include "qt/qt_platform.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "qt/modules/module_api.h"
#include "qt/qt_window_link.h"

namespace jj::qt {

bool EchoRequested() {
  const char* echo = std::getenv("JINJIU_ECHO");
  return echo && std::string_view(echo) == "1";
}

void WriteLine(std::FILE* to, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), to);
  std::fflush(to);
}

QtPlatform::QtPlatform()
    : sound_(ProgramFolder() + "/" + kSoundModuleFile, EchoRequested()), web_(*this), announcer_(*this) {}

// Lock files stay open on purpose: the lock must last until the process is gone.
QtPlatform::~QtPlatform() = default;

void QtPlatform::Dispatch(const std::function<void()>& callback) {
  if (ended_ || !callback) return;
  try {
    callback();
  } catch (const ProgramEnd& end) {
    End(end.exitCode);
  } catch (...) {
  }
  if (ended_) return;
  EventRan();
  AfterEvent();
}

void QtPlatform::End(int code) {
  if (ended_) return;
  ended_ = true;
  exitCode_ = code;
  for (auto& [timer, qtimer] : timers_) qtimer->stop();
  for (QEventLoop* loop : waitLoops_) loop->quit();
  QCoreApplication::exit(code);
}

void QtPlatform::AfterEvent() {
  if (!afterEvent_) return;
  try {
    afterEvent_();
  } catch (...) {
  }
}

}  // namespace jj::qt
