/*
 * Assembles the table client and connects its windows and socket to the procedures that do the
 * work. The constructor sets up forms and timers, then creates the socket, builds the controls and
 * attaches the handlers, in that order. Each handler is a small lambda that holds the client by
 * reference and passes the event to a free function. The destructor takes the socket handlers off
 * again.
 */
#include "client.h"

#include "cards/plays.h"
#include "cards/selection.h"
#include "session/leave.h"
#include "session/pump.h"
#include "session/reconnect.h"
#include "session/rings.h"
#include "table/info_file.h"
#include "table/players.h"
#include "table/round_end.h"
#include "ui/chat.h"
#include "ui/layout.h"
#include "ui/window.h"

namespace jj {

namespace {

// Dereferences the socket and the controls, so it runs after both have been created.
void WireEvents(Client& client) {
  auto& s = client.session;
  s.Winsock1->onDataArrival = [&client](std::size_t) { Winsock1_DataArrival(client); };
  s.Winsock1->onClose = [&client] { Winsock1_Close(client); };

  client.MainForm.form.onActivate = [&client] { client.MainForm.form.SetFocus(client.MainForm.Chat); };
  client.MainForm.form.onUnload = [&client] { MainForm_Unload(client); };

  client.frmOtherExit.imgOK->onClick = [&client] { frmOtherExit_imgOK_Click(client); };
  client.frmOtherExit.imgCancel->onClick = [&client] { frmOtherExit_imgCancel_Click(client); };
  client.frmExit.pbCloseMe->onClick = [&client] { frmExit_pbCloseMe_Click(client); };
  client.frmExit.pbCancel->onClick = [&client] { frmExit_pbCancel_Click(client); };
  // The flag goes down before the call, so ContinuePressed already sees it cleared.
  client.MainForm.AnNiu[2]->onClick = [&client] {
    client.ui.FirstContinuePending = false;
    ContinuePressed(client);
  };
  client.MainForm.AnNiu[5]->onClick = [&client] { ScoreBoardButton_Click(client); };
  client.MainForm.AnNiu[6]->onClick = [&client] { ToggleTableHistory(client); };
  client.MainForm.AnNiu[8]->onClick = [&client] { ExitButton_Click(client); };
  WireWindowFrame(client);
  WireResultsForms(client);
  WireSelection(client);
  WireChat(client);
  auto& m = client.MainForm;
  // The seat number r is captured by value: each handler keeps its own 0 to 3, where a reference
  // would outlive the loop variable.
  for (int r = 0; r < 4; ++r) {
    m.Tou[r]->onMouseMove = [&client, r](const MouseEvent&) { Tou_MouseMove(client, r); };
    m.Tou[r]->onClick = [&client, r] { Tou_Click(client, r); };
  }
  m.imgDilan->onMouseMove = [&client](const MouseEvent&) { HideInformationCard(client); };
  client.ChuPai.Label1->onClick = [&client] { client.ChuPai.form.Hide(); };
}

}  // namespace

// The timer callbacks capture this, so the object must stay at one address for as long as it
// lives.
Client::Client(Platform& p)
    : platform(p),
      MainForm(desktop),
      frmOtherExit(desktop),
      frmExit(desktop),
      MingXi(desktop),
      Information(desktop),
      ChuPai(desktop),
      Talk(desktop),
      huifu(desktop),
      Score(desktop),
      Hero(desktop),
      TimerBong(p, "TimerBong", kPumpIntervalMs, [this] { TimerBong_Timer(*this); }),
      TimerKeepAlive(p, "TimerKeepAlive", 5000, [this] { TimerKeepAlive_Timer(*this); }),
      Timerformer(p, "Timerformer", 3000, [this] { Timerformer_Timer(*this); }),
      TimerShuffle(p, "TimerShuffle", 300, [this] { TimerShuffle_Timer(*this); }),
      TimerChat(p, "TimerChat", 800, [this] { TimerChat_Timer(*this); }) {
  session.Winsock1 = platform.CreateSocket();
  CreateForms(*this);
  WireEvents(*this);
}

Client::~Client() {
  // Both handlers refer to this client, so they are cleared before its members are destroyed; an
  // event arriving later finds nothing to call.
  if (session.Winsock1) {
    session.Winsock1->onDataArrival = nullptr;
    session.Winsock1->onClose = nullptr;
  }
}

}  // namespace jj
