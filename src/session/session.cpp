/*
 * Ties a session to its platform: the constructor points the timers, the socket callbacks and the
 * event observer at the session's handlers, and the destructor unhooks the observer and the
 * socket.
 */
#include "session/session.h"

#include "session/pump.h"
#include "session/reconnect.h"
#include "session/rings.h"

namespace jj {

Session::Session(Platform& p, SessionEvents& e)
    : platform(p),
      events(e),
      TimerBong(p, "TimerBong", kPumpIntervalMs, [this] { TimerBong_Timer(*this); }),
      TimerKeepAlive(p, "TimerKeepAlive", kKeepAliveIntervalMs, [this] { TimerKeepAlive_Timer(*this); }),
      Winsock1(p.CreateSocket()) {
  Winsock1->onDataArrival = [this](std::size_t) { Winsock1_DataArrival(*this); };
  Winsock1->onClose = [this] { Winsock1_Close(*this); };
  Winsock1->onConnect = [this] { Winsock1_Connect(*this); };
  platform.SetEventObserver([this] { PumpAfterEvent(*this); });
}

Session::~Session() {
  // These callbacks hold this, so they are cleared before the session's members go away.
  platform.SetEventObserver({});
  if (Winsock1) {
    Winsock1->onDataArrival = nullptr;
    Winsock1->onClose = nullptr;
    Winsock1->onConnect = nullptr;
  }
}

}  // namespace jj
