/*
 * Applies the server's table status: a start prepares the seat shuffle and the wealth label, and a
 * coin check removes the seats named in a bit mask. Removing another seat only shows a message and
 * marks the game as stopped. Removing the own seat empties the table, drops the connection and
 * leaves a notice up, with StayAfterClose set so that the continue button can later close the old
 * session and get ready again.
 */
#include "flow/status.h"

#include <string>

#include "flow/client.h"
#include "flow/exit_dialogs.h"
#include "flow/players.h"
#include "flow/props_plugin.h"
#include "flow/reset.h"
#include "flow/round_end.h"
#include "session/leave.h"
#include "session/pump.h"
#include "table/seats.h"
#include "ui/layout.h"
#include "ui/notice_view.h"
#include "ui/ready_view.h"
#include "ui/results_forms.h"
#include "ui/seat_view.h"
#include "ui/web_panels.h"

namespace jj {

namespace {

// Empties the other seats after the local player was removed.
void EmptyOtherSeats(Client& client) {
  for (int i = 1; i <= 3; ++i) {
    ShowFirstMessageLine(client, {});
    VacateSeat(client, i);
  }
}

void TableStart(Client& client, const msg::TableStatus& p) {
  auto& t = client.table;
  if (client.session.g_bTimeLimit) {
    // The flag is used up here, so later starts skip the shuffle part until it is set again.
    client.session.g_bTimeLimit = false;
    if (!t.SpectatorMode) {
      // This only announces a shuffle: GetReady starts it when SeatShuffleShown is set as well.
      if (p.shuffleNext == 1) t.SeatShuffleNext = true;
      PlaceShuffleMark(client);
      t.SeatShuffleShown = true;
      if (p.shuffleNow == 1) {
        StartSeatShuffle(client);
        t.SeatShuffleShown = true;  // laid out above; the display now runs as well
      }
    }
  }
  // A multiplier of zero stays zero: the value in the message is then ignored and the label
  // hidden.
  if (t.WealthMultiplier != 0) {
    t.WealthMultiplier = p.wealth;
    ShowWealthLabel(client, t.WealthMultiplier);
  } else {
    SetWealthLabelVisible(client, false);
  }
}

}  // namespace

// StayAfterClose sends the next ContinuePressed through CloseTableSession. readyGiven has to be
// cleared with it, because ContinuePressed returns at once while it is set.
void DropFromTable(Client& client) {
  auto& t = client.table;
  t.StayAfterClose = true;
  t.readyGiven = false;
  EmptyOtherSeats(client);
  DropConnection(client.session);
  t.PlayerCount = 0;
  ShowNoticeOverTable(client);
}

namespace {

void RemoveOwnSeat(Client& client, const msg::TableStatus& p) {
  auto& s = client.session;
  auto& t = client.table;
  auto& m = client.MainForm;
  // roomHint is a mask of seats: a hint of 5 covers the seats with masks 1 and 4, so a player with
  // mask 4 is told to change rooms and one with mask 2 is not.
  const bool changeRoom = (p.roomHint & t.Players[0].seatMask) != 0;
  client.Score.form.CenterOver(m.form);
  ShowScoreBoard(client);
  SetNoticeText(client, changeRoom ? "您的金币不够，请更换房间或充值后继续游戏！"
                                   : "您的金币不够，请领取低保或充值后继续游戏！");
  if (m.form.windowState() != WindowState::kMinimized) ShowNoticeOverTable(client);
  for (int i = 1; i <= 3; ++i) {
    if (t.Players[i].name.empty()) continue;
    t.PlayerInfos[i].voiceNo.clear();
    t.NextGamePrepared = false;
    ClearSeatCaptions(client, i);
    ShowFirstMessageLine(client, {});
    VacateSeat(client, i);
    client.plugin.ClearUser(i);
  }
  if (client.session.TimerKeepAlive.enabled()) client.session.TimerKeepAlive.Stop();
  DisarmTask(s, slot::kConnectionWatch);
  RestartTaskCount(s, slot::kConnectionWatch);
  t.GameRunning = false;
  t.NextGamePrepared = false;
  DropFromTable(client);
  LeaveTable(client);
  // Results still waiting on the plug-in would be lost if it closed now, so ShowRoundResults shuts
  // it down after showing them.
  if (t.ResultsPending && client.plugin.Loaded()) {
    client.plugin.shutDownAfterResults = true;
  } else {
    ExitPlugin(client, 0);
  }
}

void CoinCheck(Client& client, const msg::TableStatus& p) {
  auto& t = client.table;
  StopSeatShuffle(client);
  const int seats = p.seats & kSeatMaskBits;
  // One message can remove several seats: a mask of 5 handles bits 1 and 4. RelativeSeat turns
  // each bit into a place at this table, and place 0 means the local player is out.
  for (int bit : {1, 2, 4, 8}) {
    if ((seats & bit) == 0) continue;
    const int r = RelativeSeat(client, static_cast<std::uint8_t>(bit));
    ShowFirstMessageLine(client, "玩家" + t.PlayerInfos[r].nickname + "金币不够，退出游戏！");
    t.NextGamePrepared = false;
    t.GameRunning = false;
    if (r == 0) RemoveOwnSeat(client, p);
  }
  if (t.SpectatorMode) {
    client.platform.MessageBox("有用户退出，旁观结束！", "警告");
    EndProgram();
  }
}

}  // namespace

void OnTableStatus(Client& client, const msg::TableStatus& p) {
  const int kind = p.kind;
  // Every kind from kCoinCheck upwards is treated as a coin check, here and below.
  if (kind == wire::status::kCloseAd || kind >= wire::status::kCoinCheck) HideShufflePanel(client);
  if (kind == wire::status::kStart) {
    TableStart(client, p);
  } else if (kind >= wire::status::kCoinCheck) {
    CoinCheck(client, p);
  }
}

}  // namespace jj
