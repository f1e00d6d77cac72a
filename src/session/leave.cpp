/*
 * Winds a connection down through the session's timers, task slots and socket, stopping the pump
 * before each wait so that its tasks do not run meanwhile.
 */
#include "session/leave.h"

#include "protocol/messages.h"
#include "session/pump.h"
#include "session/rings.h"
#include "session/session.h"

namespace jj {

void WriteLeave(Session& s) {
  const Packet leave = msg::SeatAction{s.events.OwnSeatMask(), wire::seat_action::kLeave}.Encode();
  DisarmAllSlots(s);
  s.TimerBong.Stop();
  s.TimerKeepAlive.Stop();
  // Goes past the send ring, which nothing drains once the pump has stopped.
  if (SocketConnected(s)) WriteToSocket(s, leave);
  s.platform.Wait(s.reconnected ? 800 : 300);
  s.ReconnectAllowed = false;
}

void StopSession(Session& s) {
  DisarmAllSlots(s);
  s.TimerBong.Stop();
  s.TimerKeepAlive.Stop();
  s.TimerKeepAlive.SetInterval(kKeepAliveIntervalMs);
  s.HoldIncomingLeave = false;
  if (s.Winsock1) {
    s.Winsock1->Close();
    // A socket that still reports a connection after its close gets a few event rounds to settle.
    for (int i = 0; i < 100 && SocketConnected(s); ++i) s.platform.Wait(10);
  }
  s.LoginSent = false;
}

void DropConnection(Session& s) {
  s.TimerBong.Stop();
  if (s.Winsock1) s.Winsock1->Close();
  s.platform.Wait(2000);
  // Emptied only after the wait, so bytes that arrived during it go too.
  s.ReceiveRing.Reset();
  s.SendRing.Reset();
  s.sendOverflow.clear();
}

}  // namespace jj
