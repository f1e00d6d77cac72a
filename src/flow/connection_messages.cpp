/*
 * Handles the login reply, the arrival of a deal, the server's close and the reconnect reply, by
 * moving the player between lobby and table, setting the countdowns and keeping the plug-in in
 * step. A refused login or reconnect gives the player back to the lobby and ends the program.
 */
#include "flow/connection_messages.h"

#include "flow/client.h"
#include "flow/exit_dialogs.h"
#include "flow/props_plugin.h"
#include "session/dispatcher.h"
#include "session/lobby.h"
#include "session/pump.h"
#include "session/reconnect.h"
#include "ui/layout.h"
#include "ui/notice_view.h"
#include "ui/web_panels.h"

namespace jj {

void OnDealArrived(Client& client, const msg::Deal& deal) {
  auto& s = client.session;
  auto& t = client.table;
  Form& form = client.MainForm.form;
  // In hidden automatic play a minimized table stays down.
  if (form.windowState() != WindowState::kNormal && !t.HiddenAutoPlay) {
    form.SetWindowState(WindowState::kNormal);
    MinimizeLobby(s);
    form.Activate();
  }
  // Seats 1 to 3 go into places 0 to 2; the player's own name at seat 0 is not kept.
  for (int i = 0; i < 3; ++i) t.PreviousNames[i] = t.Players[i + 1].name;
  // The lobby hears of the deal only after it was minimized for the table.
  GameStarted(s, deal.gameNumber);
  if (client.plugin.Loaded()) ClearProps(client);
  GameAnnounced(s);
  if (client.frmExit.form.visible()) client.frmExit.form.Unload();
  DisarmTask(s, slot::kReadyCountdown);
  DisarmTask(s, slot::kPlayCountdown);
}

void OnLoginReply(Client& client, const msg::LoginReply& p) {
  auto& s = client.session;
  auto& t = client.table;
  if (p.result != wire::login_reply::kAccepted) {
    ShowFirstMessageLine(client, p.result == wire::login_reply::kCannotStart
                                     ? "启动游戏失败，请重新在大厅就座后进入游戏！"
                                     : "验证错误，请重新在大厅就座后进入游戏！");
    RestoreLobby(s);
    EndProgram();
  }
  // Zero turns automatic hiding off: the play clock compares its timeouts with this only when it
  // is above zero.
  t.AutoHideAfter = p.autoHideAfter;
  ShowMessageLines(client, "连接服务器成功！", std::string("欢迎进入") + kSiteAddress);
  ClearRankingScores(client);
  // StopPlayClock puts this value back into the countdown; with the table hidden, a server value
  // of 20 still becomes 2.
  t.CountdownReload = t.TableHidden ? 2 : p.countdown;
  TakePanelAddress(client, p.adAddress);
}

void OnServerClose(Client& client, const msg::ServerClose& p) {
  auto& s = client.session;
  client.table.GameRunning = false;
  DisarmTask(s, slot::kConnectionWatch);
  DisarmTask(s, slot::kReadyCountdown);
  client.platform.Wait(2000);
  // Read after the two-second wait. With results pending the plug-in stays up and is only marked
  // for shutdown.
  if (client.table.ResultsPending && client.plugin.Loaded()) {
    client.plugin.shutDownAfterResults = true;
  } else {
    ExitPlugin(client, 0);
  }
  ShowNotice(client, p.text);
}

void OnReconnectReply(Client& client, const msg::ReconnectReply& p) {
  if (p.result == wire::reconnect_reply::kAccepted) {
    ReconnectAccepted(client.session);
    client.ui.ReconnectAttempts = 0;
    ShowMessageLines(client, "正在重连服务器，请等待...！");
    client.plugin.RecState(3, true);
    return;
  }
  ExitPlugin(client, 0);
  client.platform.MessageBox("重连服务器失败，退出后请重新入座！", "警告");
  RestoreLobby(client.session);
  EndProgram();
}

}  // namespace jj
