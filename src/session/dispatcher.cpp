#include "session/dispatcher.h"

#include <array>

#include "cards/clocks.h"
#include "client.h"
#include "session/lobby.h"
#include "session/rings.h"
#include "protocol/wire.h"
#include "routes.h"
#include "ui/layout.h"

namespace jj {

void DispatchPacket(Client& client, const Packet& packet) {
  if (packet.command() != cmd::kReconnectReply) {
    const std::uint16_t stamp = wire::kStamp.Get(packet);
    client.session.SessionStamp = {static_cast<std::uint8_t>(stamp >> 8), static_cast<std::uint8_t>(stamp)};
  }
  try {
    RoutePacket(client, packet);
  } catch (const ProgramEnd&) {
    throw;
  } catch (...) {
    // One bad packet costs that packet, never the session.
    client.platform.Wait(2000);
    RestoreLobby(client);
  }
}

void OnDealSessionDuties(Client& client, const msg::Deal& p) {
  auto& s = client.session;
  auto& t = client.table;
  ReleaseHolds(client);
  s.DealtSinceLogin = true;
  Form& form = client.MainForm.form;
  if (form.windowState() != WindowState::kNormal && !t.HiddenAutoPlay) {
    form.SetWindowState(WindowState::kNormal);
    MinimizeLobby(client);
    form.Activate();
  }
  for (int i = 0; i < 3; ++i) t.PreviousNames[i] = t.Players[i + 1].name;
  // A game number with its top bit set does not fit the signed value the reconnect carries.
  if (p.gameNumber >= 0x80000000u) throw PacketRangeError("game number out of range");
  s.GameNumber = p.gameNumber;
  s.g_bTimeLimit = true;
  NotifyLobby(client, lobby_msg::kDealt);
  client.TimerKeepAlive.Stop();
  if (client.frmExit.form.visible()) client.frmExit.form.Unload();
  s.slots[slot::kReadyCountdown].Disarm();
  s.slots[slot::kPlayCountdown].Disarm();
}

void OnLoginReply(Client& client, const msg::LoginReply& p) {
  auto& s = client.session;
  auto& t = client.table;
  client.TimerKeepAlive.SetInterval(5000);
  client.TimerKeepAlive.Start();
  ClearHolds(client);
  s.LoginSent = false;
  s.DealtSinceLogin = false;
  s.g_bTimeLimit = true;
  auto& sysmsg = client.MainForm.Sysmsg;
  switch (p.result) {
    case wire::login_reply::kAccepted: {
      s.SessionActive = true;
      s.ReconnectAllowed = true;
      NotifyLobby(client, lobby_msg::kLoggedIn);
      t.AutoHideAfter = p.autoHideAfter;
      sysmsg[0]->ClearItems();
      sysmsg[1]->ClearItems();
      sysmsg[0]->AddItem("连接服务器成功！");
      sysmsg[1]->AddItem(std::string("欢迎进入") + kSiteAddress);
      ClearRankingScores(client);
      t.CountdownReload = t.TableHidden ? 2 : p.countdown;
      const std::string& address = p.adAddress;
      if (!address.empty()) {
        t.adAddress = address + ".gamead";
        ShowAdvertisement(client, address);
      }
      return;
    }
    case wire::login_reply::kCannotStart:
      NotifyLobby(client, lobby_msg::kConnecting);
      sysmsg[0]->ClearItems();
      sysmsg[0]->AddItem("启动游戏失败，请重新在大厅就座后进入游戏！");
      RestoreLobby(client);
      EndProgram();
    default:
      NotifyLobby(client, lobby_msg::kConnecting);
      sysmsg[0]->ClearItems();
      sysmsg[0]->AddItem("验证错误，请重新在大厅就座后进入游戏！");
      RestoreLobby(client);
      EndProgram();
  }
}

void ShowNotice(Client& client, std::string_view text) {
  client.frmOtherExit.Label1->SetCaption(text);
  ShowNoticeOverTable(client);
}

void ShowNoticeOverTable(Client& client) {
  Form& dialog = client.frmOtherExit.form;
  dialog.CenterOver(client.MainForm.form);
  dialog.SetTopmost(true);
  dialog.Show();
}

void OnServerClose(Client& client, const msg::ServerClose& p) {
  auto& s = client.session;
  client.table.GameRunning = false;
  s.slots[slot::kConnectionWatch].Disarm();
  s.slots[slot::kReadyCountdown].Disarm();
  client.platform.Wait(2000);
  const std::string& text = p.text;
  if (client.table.ResultsPending && client.plugin.Loaded()) {
    client.plugin.shutDownAfterResults = true;
  } else {
    client.plugin.ShutDown();
  }
  ShowNotice(client, text);
}

}  // namespace jj
