#include "session/pump.h"

#include "session/lobby.h"
#include "session/proxy.h"
#include "session/reconnect.h"
#include "session/rings.h"
#include "session/session.h"

namespace jj {

namespace {

// Runs the slot's task when it is armed and its counter reached the period.
template <typename Task>
bool RunIfDue(TaskSlot& s, int period, Task&& task) {
  if (!s.armed || s.counter < period) return false;
  task();
  return true;
}

// The login waits for nothing but the connection.
bool LoginReady(const Session& s) { return s.slots[slot::kLogin].armed && SocketConnected(s); }

void LoginTask(Session& s) {
  NotifyLobby(s, lobby_msg::kConnecting);
  if (SocketConnected(s)) {
    s.LoginSent = true;
    NotifyLobby(s, lobby_msg::kLoggedIn);
    WriteToSocket(s, s.LoginPacket);
    s.slots[slot::kConnectionWatch].Arm();
    s.slots[slot::kLogin].Disarm();
  }
  s.slots[slot::kLogin].counter = 0;
  s.events.LoginTaskRan();
}

void Tick(Session& s) {
  auto& slots = s.slots;
  auto& events = s.events;
  for (int i = 0; i < slot::kCount; ++i) {
    if (i == slot::kUnused) continue;
    // The free-running slot has no task and no reset; keep it from overflowing.
    slots[i].counter = slots[i].counter >= (1 << 30) ? 0 : slots[i].counter + 1;
  }
  ++s.bidTicks;

  ProxyHandshakeTick(s);

  if (RunIfDue(slots[slot::kSend], period::kSend, [&] { SendTask(s); })) slots[slot::kSend].counter = 0;
  if (slots[slot::kSend].counter >= period::kSend) slots[slot::kSend].counter = 0;

  RunIfDue(slots[slot::kReceive], period::kReceive, [&] { ReceiveTask(s); });
  if (slots[slot::kReceive].counter >= period::kReceive) slots[slot::kReceive].counter = 0;

  // The login leaves on the first tick after the socket connects; until then the task keeps its
  // cadence, telling the lobby that the table is connecting.
  RunIfDue(slots[slot::kLogin], LoginReady(s) ? 0 : period::kLogin, [&] { LoginTask(s); });
  if (slots[slot::kLogin].counter >= period::kLogin) slots[slot::kLogin].counter = 0;

  RunIfDue(slots[slot::kChatBlink], period::kChatBlink, [&] { events.RunTask(PumpTask::kChatBlink); });
  if (slots[slot::kChatBlink].counter >= period::kChatBlink) slots[slot::kChatBlink].counter = 0;

  if (events.BidClockRunning() && s.SessionActive) {
    if (s.bidTicks >= period::kSecond) {
      s.bidTicks = 0;
      events.RunTask(PumpTask::kBidCountdown);
    }
  } else if (s.bidTicks >= period::kSecond) {
    s.bidTicks = 0;
  }

  if (s.SessionActive &&
      RunIfDue(slots[slot::kPlayCountdown], period::kSecond, [&] { events.RunTask(PumpTask::kPlayCountdown); })) {
    slots[slot::kPlayCountdown].counter = 0;
  }
  if (s.SessionActive &&
      RunIfDue(slots[slot::kReadyCountdown], period::kSecond, [&] { events.RunTask(PumpTask::kReadyCountdown); })) {
    slots[slot::kReadyCountdown].counter = 0;
  }
  if (slots[slot::kReadyCountdown].counter >= period::kSecond) slots[slot::kReadyCountdown].counter = 0;

  if (RunIfDue(slots[slot::kConnectionWatch], period::kConnectionWatch, [&] { ConnectionWatch(s); })) {
    slots[slot::kConnectionWatch].counter = 0;
  }
  if (slots[slot::kConnectionWatch].counter >= period::kConnectionWatch) slots[slot::kConnectionWatch].counter = 0;

  if (RunIfDue(slots[slot::kSpeechExpiry], period::kSecond, [&] { events.RunTask(PumpTask::kSpeechExpiry); })) {
    slots[slot::kSpeechExpiry].counter = 0;
  }
  if (slots[slot::kSpeechExpiry].counter >= period::kSecond) slots[slot::kSpeechExpiry].counter = 0;

  events.AfterTasks();
}

// True when the coming ticks would only count: no slot with work armed, no connection lost
// unnoticed, nothing to send or to dispatch, no handshake, game, clock or table step under way.
// Whatever changes that is an event.
bool PumpCanRest(const Session& s) {
  for (int i : {slot::kSend, slot::kLogin, slot::kChatBlink, slot::kPlayCountdown, slot::kReadyCountdown,
                slot::kSpeechExpiry}) {
    if (s.slots[i].armed) return false;
  }
  // A dropped connection is the watch's work.
  if (s.slots[slot::kConnectionWatch].armed && !SocketConnected(s)) return false;
  return s.proxyStep == proxy_step::kIdle && s.SendRing.Buffered() == 0 && s.sendOverflow.empty() &&
         s.ReceiveRing.Buffered() < kPacketSize && !s.events.GameRunning() && !s.events.BidClockRunning() &&
         s.events.TableQuiet();
}

}  // namespace

void TimerBong_Timer(Session& s) {
  s.TimerBong.Stop();
  // A resting pump catches up on the ticks it skipped, as long as they stay idle.
  const int ticks = s.PumpResting ? kPumpRestMs / kPumpIntervalMs : 1;
  bool rest = false;
  for (int i = 0; i < ticks; ++i) {
    try {
      Tick(s);
    } catch (const ProgramEnd&) {
      throw;
    } catch (...) {
      // A failing task must not stop the pump for good.
    }
    rest = PumpCanRest(s);
    if (!rest) break;
  }
  s.PumpResting = rest;
  s.TimerBong.SetInterval(s.PumpResting ? kPumpRestMs : kPumpIntervalMs);
  s.PumpJustTicked = true;
  s.TimerBong.Start();
}

void PumpAfterEvent(Session& s) {
  if (s.PumpJustTicked) {
    s.PumpJustTicked = false;
    return;
  }
  if (!s.PumpResting) return;
  s.PumpResting = false;
  s.TimerBong.SetInterval(kPumpIntervalMs);  // a running pump starts a full tick from now
}

void Winsock1_Connect(Session& s) {
  // A queued packet keeps its place before the login: the tick sends it first.
  if (s.SendRing.Buffered() >= kPacketSize) return;
  if (LoginReady(s)) LoginTask(s);
}

void DisarmAllSlots(Session& s) {
  for (int i : {slot::kSend, slot::kReceive, slot::kLogin, slot::kChatBlink, slot::kConnectionWatch,
                slot::kPlayCountdown, slot::kReadyCountdown, slot::kSpeechExpiry}) {
    s.slots[i].Disarm();
  }
  s.slots[slot::kConnectionWatch].counter = 0;
}

}  // namespace jj
