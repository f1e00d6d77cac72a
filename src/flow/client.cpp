/*
 * Builds the client and answers what its session reports. The constructor makes the event
 * receiver, the session and the six timers, then creates and wires the forms. From then on packets
 * go to the router, pump tasks to their step functions, and a lost connection to the plug-in, the
 * reconnect window or the lobby. The session also asks back through the same receiver whether the
 * table is quiet and which clocks run.
 */
#include "flow/client.h"

#include "flow/chat.h"
#include "flow/clocks.h"
#include "flow/form_events.h"
#include "flow/own_declaration.h"
#include "flow/plugin_glue.h"
#include "flow/reconnect_dialog.h"
#include "flow/reset.h"
#include "flow/results_panel.h"
#include "flow/round_end.h"
#include "flow/routes.h"
#include "flow/turns.h"
#include "session/lobby.h"
#include "session/proxy.h"
#include "session/pump.h"
#include "session/reconnect.h"
#include "session/rings.h"
#include "ui/chat_view.h"
#include "ui/layout.h"
#include "ui/notice_view.h"
#include "ui/sound.h"

namespace jj {

namespace {

// Where the session's reports meet the table and its windows.
class TableEvents final : public SessionEvents {
 public:
  // Only stores the reference: the client is still under construction here, so none of its later
  // members may be used yet.
  explicit TableEvents(Client& client) : client_(client) {}

  void PacketArrived(const Packet& packet) override { RoutePacket(client_, packet); }
  void LoginTaskRan() override { client_.plugin.RecState(3, true); }
  void ConnectionDown() override { client_.plugin.RecState(3, false); }
  void ReconnectNeeded() override { frmReconnect_Load(client_); }
  // Unlike a silent connection, this neither closes the table session nor leaves a message.
  void LeaveWritten() override {
    MinimizeTable(client_);
    RestoreLobby(client_.session);
  }
  void ConnectionSilent() override {
    MinimizeTable(client_);
    RestoreLobby(client_.session);
    CloseTableSession(client_);
    // After the session's end, which clears the message lines, so that the player learns why.
    ShowFirstMessageLine(client_, "已经与服务器断开连接，请重新入座！");
  }
  void ReceiveRingFull() override {
    RestoreLobby(client_.session);
    EndProgram();
  }
  void ProxyTunnelOpened() override {
    ShowFirstMessageLine(client_, proxy_text::kOpened);
  }
  // A task without a case here does nothing.
  void RunTask(PumpTask task) override {
    switch (task) {
      case PumpTask::kChatBlink:
        return ChatBlinkStep(client_);
      case PumpTask::kBidCountdown:
        return BidCountdownStep(client_);
      case PumpTask::kPlayCountdown:
        return PlayCountdownStep(client_);
      case PumpTask::kReadyCountdown:
        return ReadyCountdownStep(client_);
      case PumpTask::kSpeechExpiry:
        return HideSpeechBubble(client_);
    }
  }
  // The order matters: a false from the plug-in poll or from the results step ends the pass, so
  // box choosing waits for a later one.
  void AfterTasks() override {
    if (!PollPluginRequests(client_)) return;  // the plug-in went away while it was polled
    if (client_.table.ResultsPending && !ResultsStep(client_)) return;
    BoxChoosingStep(client_);
  }
  bool TableQuiet() const override { return !client_.table.ResultsPending && !client_.props.BoxChoosing; }
  bool GameRunning() const override { return client_.table.GameRunning; }
  bool BidClockRunning() const override { return client_.cards.BidClockOn; }
  std::uint8_t OwnSeatMask() const override { return client_.table.Players[0].seatMask; }

 private:
  Client& client_;
};

}  // namespace

// Members are built in the order the header declares them, so the receiver exists before the
// session takes a reference to it and is destroyed after it.
Client::Client(Platform& p)
    : TableFace(p),
      sessionEvents_(std::make_unique<TableEvents>(*this)),
      session(p, *sessionEvents_),
      Timerformer(p, "Timerformer", 3000, [this] { Timerformer_Timer(*this); }),
      TimerShuffle(p, "TimerShuffle", 300, [this] { TimerShuffle_Timer(*this); }),
      TimerChat(p, "TimerChat", 800, [this] { TimerChat_Timer(*this); }),
      TimerReconnect(p, "TimerReconnect", 1, [this] { TimerReconnect_Timer(*this); }),
      TimerCount(p, "TimerCount", 3000, [this] { TimerCount_Timer(*this); }),
      TimerPromptKeys(p, "TimerPromptKeys", kPromptKeysSettleMs, [this] { TimerPromptKeys_Timer(*this); }) {
  // Runs last, when the session and all timers already exist for the forms' handlers to use.
  CreateForms(*this);
  WireForms(*this);
}

Client::~Client() = default;

void Client::AbandonOnCorruptData() {
  MinimizeTable(*this);
  RestoreLobby(session);
  EndProgram();
}

}  // namespace jj
