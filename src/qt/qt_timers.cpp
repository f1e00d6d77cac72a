// Timers and waits over Qt's event loop.
#include "qt/qt_platform.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>

namespace jj::qt {

void QtPlatform::TimerChanged(Timer& timer) {
  auto& qtimer = timers_[&timer];
  if (!qtimer) {
    qtimer = std::make_unique<QTimer>();
    qtimer->setTimerType(Qt::PreciseTimer);
    Timer* target = &timer;
    QObject::connect(qtimer.get(), &QTimer::timeout, qtimer.get(),
                     [this, target] { Dispatch([target] { target->Fire(); }); });
  }
  if (timer.enabled() && timer.interval() > 0 && !ended_) {
    qtimer->start(timer.interval());
  } else {
    qtimer->stop();
  }
}

void QtPlatform::TimerGone(Timer& timer) {
  auto it = timers_.find(&timer);
  if (it == timers_.end()) return;
  QTimer* qtimer = it->second.release();
  timers_.erase(it);
  qtimer->stop();
  QObject::disconnect(qtimer, nullptr, nullptr, nullptr);
  // The timer may be going away from inside its own handler.
  qtimer->deleteLater();
}

void QtPlatform::Wait(int ms) {
  if (ended_) throw ProgramEnd{exitCode_};
  // What the caller changed so far is drawn while waiting.
  AfterEvent();
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  waitLoops_.push_back(&loop);
  timer.start(std::max(ms, 0));
  loop.exec();
  waitLoops_.erase(std::find(waitLoops_.begin(), waitLoops_.end(), &loop));
  if (ended_) throw ProgramEnd{exitCode_};
}

}  // namespace jj::qt
