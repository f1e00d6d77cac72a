#include "session/dispatcher.h"

#include <array>

#include "cards/clocks.h"
#include "client.h"
#include "platform/codepage.h"
#include "session/handlers.h"
#include "session/lobby.h"
#include "session/rings.h"
#include "protocol/wire.h"
#include "ui/layout.h"

namespace jj {

namespace {

using Handler = void (*)(Client&, const Packet&);

void PluginMessage(Client& client, const Packet& p) { client.plugin.RecMsg(p); }

void PluginScoreMessage(Client& client, const Packet& p) {
  if (!client.plugin.Loaded()) return;
  client.plugin.RecMsg(p);
  client.table.ScoreInfoAnnounced = true;
}

void ChatOrPluginMessage(Client& client, const Packet& p) {
  auto length = p.GetU32Be(off::kPayloadLength);
  if (length == wire::chat::kPluginLength || length == wire::chat::kPluginLengthShort) {
    PluginMessage(client, p);
  } else {
    OnChatLine(client, p);
  }
}

void Deal(Client& client, const Packet& p) {
  OnDealSessionDuties(client, p);
  OnDeal(client, p);
}

void RoundEnd(Client& client, const Packet& p) {
  ArmRoundEndHolds(client);
  OnRoundEnd(client, p);
}

// Command byte to handler; a command without an entry belongs to the plug-in.
constexpr std::array<Handler, 256> MakeRoutes() {
  std::array<Handler, 256> r{};
  r[cmd::kDeal] = Deal;
  r[cmd::kDeclarePrompt] = OnDeclarePrompt;
  r[cmd::kDeclare] = OnDeclaration;
  r[cmd::kTurn] = OnTurn;
  r[cmd::kRoundEnd] = RoundEnd;
  r[cmd::kTableStatus] = OnTableStatus;
  r[cmd::kLogin] = OnLoginReply;
  r[cmd::kChat] = ChatOrPluginMessage;
  r[cmd::kPlayerInfo] = OnPlayerInfo;
  r[cmd::kPlayerLeft] = OnPlayerLeft;
  r[cmd::kServerClose] = OnServerClose;
  r[cmd::kPlayerReady] = OnPlayerReady;
  r[cmd::kReconnectReply] = OnReconnectReply;
  r[cmd::kPluginA] = PluginMessage;
  r[cmd::kPluginB] = PluginMessage;
  r[cmd::kPluginScore] = PluginScoreMessage;
  r[cmd::kOwnCoins] = OnOwnCoins;
  r[cmd::kPlayerCoins] = OnCoinChange;
  return r;
}

constexpr std::array<Handler, 256> kRoutes = MakeRoutes();

}  // namespace

void DispatchPacket(Client& client, const Packet& packet) {
  if (packet.command() != cmd::kReconnectReply) {
    client.session.SessionStamp = {packet.Get(off::kStamp), packet.Get(off::kStamp + 1)};
  }
  Handler handler = kRoutes[packet.command()];
  try {
    (handler ? handler : OnOtherCommand)(client, packet);
  } catch (const ProgramEnd&) {
    throw;
  } catch (...) {
    // One bad packet costs that packet, never the session.
    client.platform.Wait(2000);
    RestoreLobby(client);
  }
}

void OnDealSessionDuties(Client& client, const Packet& p) {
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
  if (p.Get(off::kGameNumber + 3) >= 0x80) throw PacketRangeError("game number out of range");
  s.GameNumber = p.GetU32Le(off::kGameNumber);
  s.g_bTimeLimit = true;
  NotifyLobby(client, lobby_msg::kDealt);
  client.TimerKeepAlive.Stop();
  if (client.frmExit.form.visible()) client.frmExit.form.Unload();
  s.slots[slot::kReadyCountdown].Disarm();
  s.slots[slot::kPlayCountdown].Disarm();
}

void OnLoginReply(Client& client, const Packet& p) {
  auto& s = client.session;
  auto& t = client.table;
  client.TimerKeepAlive.SetInterval(5000);
  client.TimerKeepAlive.Start();
  ClearHolds(client);
  s.LoginSent = false;
  s.DealtSinceLogin = false;
  s.g_bTimeLimit = true;
  auto& sysmsg = client.MainForm.Sysmsg;
  switch (p.Get(off::kResult)) {
    case wire::login_reply::kAccepted: {
      s.SessionActive = true;
      s.ReconnectAllowed = true;
      NotifyLobby(client, lobby_msg::kLoggedIn);
      t.AutoHideAfter = p.Get(wire::login_reply::kAutoHideAfter);
      sysmsg[0]->ClearItems();
      sysmsg[1]->ClearItems();
      sysmsg[0]->AddItem("连接服务器成功！");
      sysmsg[1]->AddItem(std::string("欢迎进入") + kSiteAddress);
      ClearRankingScores(client);
      t.CountdownReload = t.TableHidden ? 2 : p.Get(wire::login_reply::kCountdownSeconds);
      std::string address = codepage::SingleByteToUtf8(
          p.GetZeroTerminated(wire::login_reply::kAdAddress, wire::login_reply::kAdAddressWidth));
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

void OnServerClose(Client& client, const Packet& p) {
  auto& s = client.session;
  client.table.GameRunning = false;
  s.slots[slot::kConnectionWatch].Disarm();
  s.slots[slot::kReadyCountdown].Disarm();
  client.platform.Wait(2000);
  std::string text =
      codepage::ToUtf8(p.GetZeroTerminated(wire::server_close::kText, wire::server_close::kTextWidth));
  if (client.table.ResultsPending && client.plugin.Loaded()) {
    client.plugin.shutDownAfterResults = true;
  } else {
    client.plugin.ShutDown();
  }
  ShowNotice(client, text);
}

}  // namespace jj
