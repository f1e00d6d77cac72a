/*
 * Holds a timer's settings and tells the backend when a change affects its schedule; the backend
 * later comes back through Fire.
 */
#include "platform/platform.h"

namespace jj {

Timer::Timer(Platform& platform, std::string name, int intervalMs, std::function<void()> onTimer)
    : platform_(platform), name_(std::move(name)), interval_(intervalMs), onTimer_(std::move(onTimer)) {}

Timer::~Timer() { platform_.TimerGone(*this); }

void Timer::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  platform_.TimerChanged(*this);
}

void Timer::SetInterval(int ms) {
  if (ms < 0) ms = 0;
  interval_ = ms;
  if (enabled_) platform_.TimerChanged(*this);
}

void Timer::Fire() {
  // Drops a tick that arrives after the timer was stopped or its interval became 0.
  if (!enabled_ || interval_ <= 0) return;
  if (onTimer_) RunHandler(onTimer_);
}

}  // namespace jj
