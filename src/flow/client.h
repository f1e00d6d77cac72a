// The one context of the table client: the game's records and the table's face it inherits, the
// session, and the timers that drive the flow. Procedures of the flow are free functions taking
// Client&; several clients can live in one process.
#pragma once

#include <memory>

#include "platform/forms.h"
#include "platform/platform.h"
#include "session/lobby.h"
#include "session/session.h"
#include "ui/table_face.h"

namespace jj {

class Client final : public TableFace {
 public:
  explicit Client(Platform& platform);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Gives the player back to the lobby; nothing goes to the server.
  void AbandonOnCorruptData() override;

 private:
  // What the session reports reaches the table through this; it is built before the session.
  std::unique_ptr<SessionEvents> sessionEvents_;

 public:
  Session session;

  Timer Timerformer;
  Timer TimerShuffle;
  Timer TimerChat;
  Timer TimerReconnect;
  Timer TimerCount;
  // Runs for the half second after a declaration prompt came, in which a key acts on none of its buttons.
  Timer TimerPromptKeys;
};

}  // namespace jj
