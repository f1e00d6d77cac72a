#include "flow/reconnect_dialog.h"

#include <string>

#include "flow/client.h"
#include "flow/exit_dialogs.h"
#include "flow/props_plugin.h"
#include "flow/reset.h"
#include "session/lobby.h"
#include "session/reconnect.h"
#include "session/rings.h"
#include "ui/layout.h"
#include "ui/notice_view.h"

namespace jj {

namespace {

void ShowCountdown(Client& client) {
  ShowReconnectCountdown(client, client.ui.reconnectCountdown);
}

void Unload(Client& client) {
  client.TimerReconnect.Stop();
  client.TimerCount.Stop();
  client.frmReconnect.form.Unload();
}

void GiveUp(Client& client) {
  ExitPlugin(client, 0);
  MinimizeTable(client);
  RestoreLobby(client.session);
  CloseTableSession(client);
  Unload(client);
  ShowNotice(client, "网络已断开,请退出大厅重新登陆游戏");
}

void Attempt(Client& client) {
  ++client.ui.ReconnectAttempts;
  ShowMessageLines(client, "正在重新连接服务器...");
  SendReconnectRequest(client.session);
}

}  // namespace

void frmReconnect_Load(Client& client) {
  // A connection that comes up and dies again while the attempts run must not start them over:
  // a server that accepts and drops would otherwise be retried for ever. The count starts again
  // only once a reconnect was accepted, or with the next game. The dialog stays loaded only while
  // its timers run, so any later loss starts the sequence again.
  if (client.frmReconnect.form.loaded()) return;
  client.frmReconnect.form.Load();
  client.ui.reconnectCountdown = 0;
  ShowCountdown(client);
  client.TimerReconnect.Start();
  client.TimerCount.Stop();
}

void TimerReconnect_Timer(Client& client) {
  int& countdown = client.ui.reconnectCountdown;
  --countdown;
  ShowCountdown(client);
  if (countdown >= 1) return;
  client.TimerReconnect.Stop();
  countdown = 0;
  ShowCountdown(client);
  client.TimerCount.Start();
}

void TimerCount_Timer(Client& client) {
  if (SocketConnected(client.session)) return Unload(client);
  if (client.ui.ReconnectAttempts >= kMaxReconnectAttempts) return GiveUp(client);
  if (client.table.GameRunning) return Attempt(client);
  // Outside a game there is nothing to come back to: the client stays disconnected until the
  // lobby connects it again, and a loss after that must find the dialog gone.
  Unload(client);
}

}  // namespace jj
