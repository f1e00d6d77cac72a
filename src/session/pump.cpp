#include "session/pump.h"

#include "session/lobby.h"
#include "session/proxy.h"
#include "session/reconnect.h"
#include "session/rings.h"
#include "session/session.h"

namespace jj {

namespace {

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

void Blink(Session& s) { s.events.RunTask(PumpTask::kChatBlink); }
void BidCountdown(Session& s) { s.events.RunTask(PumpTask::kBidCountdown); }
void PlayCountdown(Session& s) { s.events.RunTask(PumpTask::kPlayCountdown); }
void ReadyCountdown(Session& s) { s.events.RunTask(PumpTask::kReadyCountdown); }
void SpeechExpiry(Session& s) { s.events.RunTask(PumpTask::kSpeechExpiry); }

// The bidding clock is the table's: it runs while the table shows it, whatever its slot says.
bool BidClockShown(const Session& s) { return s.events.BidClockRunning(); }

// One periodic task: once its slot's count reaches the period it runs, if armed, and the count
// starts again.
struct PumpRow {
  int slot;
  int period;              // in ticks
  bool needsSession;       // runs only while the session is active
  bool countsUntilItRuns;  // the count starts again only when the task ran
  void (*task)(Session&);
  bool (*dueEarly)(const Session&) = nullptr;  // when true, the task need not wait for its period
  bool (*armedBy)(const Session&) = nullptr;   // armed by this instead of by the slot
};

// In the order they run within a tick.
constexpr PumpRow kPumpRows[] = {
    {slot::kSend, period::kSend, false, false, SendTask},
    {slot::kReceive, period::kReceive, false, false, ReceiveTask},
    // The login leaves on the first tick after the socket connects; until then the task keeps its
    // cadence, telling the lobby that the table is connecting.
    {slot::kLogin, period::kLogin, false, false, LoginTask, LoginReady},
    {slot::kChatBlink, period::kChatBlink, false, false, Blink},
    {slot::kBidClock, period::kSecond, true, false, BidCountdown, nullptr, BidClockShown},
    {slot::kPlayCountdown, period::kSecond, true, true, PlayCountdown},
    {slot::kReadyCountdown, period::kSecond, true, false, ReadyCountdown},
    {slot::kConnectionWatch, period::kConnectionWatch, false, false, ConnectionWatch},
    {slot::kSpeechExpiry, period::kSecond, false, false, SpeechExpiry},
};

void RunRow(Session& s, const PumpRow& row) {
  TaskSlot& slot = s.slots[row.slot];
  const int period = row.dueEarly && row.dueEarly(s) ? 0 : row.period;
  if (slot.counter < period) return;
  const bool armed = row.armedBy ? row.armedBy(s) : slot.armed;
  const bool runs = armed && (!row.needsSession || s.SessionActive);
  if (runs) row.task(s);
  // A task may set its own count (the receive task runs again on the next tick for a packet
  // still waiting); the count starts again only from the period.
  if ((runs || !row.countsUntilItRuns) && slot.counter >= row.period) slot.counter = 0;
}

void Tick(Session& s) {
  for (TaskSlot& slot : s.slots) {
    // The free-running slot has no task and no reset; keep it from overflowing.
    slot.counter = slot.counter >= (1 << 30) ? 0 : slot.counter + 1;
  }

  ProxyHandshakeTick(s);
  for (const PumpRow& row : kPumpRows) RunRow(s, row);
  s.events.AfterTasks();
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
  const int ticks = s.pumpResting ? kPumpRestMs / kPumpIntervalMs : 1;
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
  s.pumpResting = rest;
  s.TimerBong.SetInterval(s.pumpResting ? kPumpRestMs : kPumpIntervalMs);
  s.pumpJustTicked = true;
  s.TimerBong.Start();
}

void PumpAfterEvent(Session& s) {
  if (s.pumpJustTicked) {
    s.pumpJustTicked = false;
    return;
  }
  if (!s.pumpResting) return;
  s.pumpResting = false;
  s.TimerBong.SetInterval(kPumpIntervalMs);  // a running pump starts a full tick from now
}

void Winsock1_Connect(Session& s) {
  // A queued packet keeps its place before the login: the tick sends it first.
  if (s.SendRing.Buffered() >= kPacketSize) return;
  if (LoginReady(s)) LoginTask(s);
}

void ArmTask(Session& s, int slot) { s.slots.at(static_cast<std::size_t>(slot)).Arm(); }
void DisarmTask(Session& s, int slot) { s.slots.at(static_cast<std::size_t>(slot)).Disarm(); }
void RestartTaskCount(Session& s, int slot) { s.slots.at(static_cast<std::size_t>(slot)).counter = 0; }

void DisarmAllSlots(Session& s) {
  for (int i : {slot::kSend, slot::kReceive, slot::kLogin, slot::kChatBlink, slot::kConnectionWatch,
                slot::kPlayCountdown, slot::kReadyCountdown, slot::kSpeechExpiry}) {
    s.slots[i].Disarm();
  }
  s.slots[slot::kConnectionWatch].counter = 0;
}

}  // namespace jj
