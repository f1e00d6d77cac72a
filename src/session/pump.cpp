#include "session/pump.h"

#include "cards/clocks.h"
#include "client.h"
#include "session/lobby.h"
#include "session/reconnect.h"
#include "session/rings.h"
#include "table/round_end.h"
#include "ui/chat.h"
#include "ui/plugin_glue.h"
#include "ui/results_panel.h"

namespace jj {

namespace {

// Runs the slot's task when it is armed and its counter reached the period.
template <typename Task>
bool RunIfDue(TaskSlot& s, int period, Task&& task) {
  if (!s.armed || s.counter < period) return false;
  task();
  return true;
}

void LoginTask(Client& client) {
  auto& s = client.session;
  NotifyLobby(client, lobby_msg::kConnecting);
  if (s.Winsock1 && s.Winsock1->State() == kSocketConnected) {
    s.LoginSent = true;
    NotifyLobby(client, lobby_msg::kLoggedIn);
    WriteToSocket(client, s.LoginPacket);
    s.slots[slot::kConnectionWatch].Arm();
    s.slots[slot::kLogin].Disarm();
  }
  s.slots[slot::kLogin].counter = 0;
  client.plugin.RecState(3, true);
}

void Tick(Client& client) {
  auto& s = client.session;
  auto& slots = s.slots;
  for (int i = 0; i < slot::kCount; ++i) {
    if (i == slot::kUnused) continue;
    // The free-running slot has no task and no reset; keep it from overflowing.
    slots[i].counter = slots[i].counter >= (1 << 30) ? 0 : slots[i].counter + 1;
  }
  ++s.bidTicks;

  if (RunIfDue(slots[slot::kSend], 1, [&] { SendTask(client); })) slots[slot::kSend].counter = 0;
  if (slots[slot::kSend].counter >= 1) slots[slot::kSend].counter = 0;

  RunIfDue(slots[slot::kReceive], 2, [&] { ReceiveTask(client); });
  if (slots[slot::kReceive].counter >= 2) slots[slot::kReceive].counter = 0;

  RunIfDue(slots[slot::kLogin], 4, [&] { LoginTask(client); });
  if (slots[slot::kLogin].counter >= 4) slots[slot::kLogin].counter = 0;

  RunIfDue(slots[slot::kChatBlink], 8, [&] { ChatBlinkStep(client); });
  if (slots[slot::kChatBlink].counter >= 8) slots[slot::kChatBlink].counter = 0;

  if (client.cards.bidClockRunning && s.SessionActive) {
    if (s.bidTicks >= 20) {
      s.bidTicks = 0;
      BidCountdownStep(client);
    }
  } else if (s.bidTicks > 19) {
    s.bidTicks = 0;
  }

  if (s.SessionActive && RunIfDue(slots[slot::kPlayCountdown], 20, [&] { PlayCountdownStep(client); })) {
    slots[slot::kPlayCountdown].counter = 0;
  }
  if (s.SessionActive && RunIfDue(slots[slot::kReadyCountdown], 20, [&] { ReadyCountdownStep(client); })) {
    slots[slot::kReadyCountdown].counter = 0;
  }
  if (slots[slot::kReadyCountdown].counter >= 20) slots[slot::kReadyCountdown].counter = 0;

  if (RunIfDue(slots[slot::kConnectionWatch], 2, [&] { ConnectionWatch(client); })) {
    slots[slot::kConnectionWatch].counter = 0;
  }
  if (slots[slot::kConnectionWatch].counter >= 2) slots[slot::kConnectionWatch].counter = 0;

  if (RunIfDue(slots[slot::kSpeechExpiry], 20, [&] { HideSpeechBubble(client); })) {
    slots[slot::kSpeechExpiry].counter = 0;
  }
  if (slots[slot::kSpeechExpiry].counter >= 20) slots[slot::kSpeechExpiry].counter = 0;

  if (!PollPluginRequests(client)) return;  // the plug-in went away while it was polled
  if (client.table.ResultsPending) {
    if (!ResultsStep(client)) return;
  }
  BoxChoosingStep(client);
}

}  // namespace

void TimerBong_Timer(Client& client) {
  client.TimerBong.Stop();
  try {
    Tick(client);
  } catch (const ProgramEnd&) {
    throw;
  } catch (...) {
    // A failing task must not stop the pump for good.
  }
  client.TimerBong.Start();
}

void DisarmAllSlots(Client& client) {
  for (int i : {slot::kSend, slot::kReceive, slot::kLogin, slot::kChatBlink, slot::kConnectionWatch,
                slot::kPlayCountdown, slot::kReadyCountdown, slot::kSpeechExpiry}) {
    client.session.slots[i].Disarm();
  }
  client.session.slots[slot::kConnectionWatch].counter = 0;
}

}  // namespace jj
