#include "flow/reset.h"

#include <cmath>

#include "flow/client.h"
#include "flow/clocks.h"
#include "flow/info_file.h"
#include "flow/players.h"
#include "flow/props.h"
#include "flow/round_end.h"
#include "session/leave.h"
#include "session/pump.h"
#include "session/rings.h"
#include "table/seats.h"
#include "ui/layout.h"
#include "ui/results_forms.h"
#include "ui/web_panels.h"

namespace jj {

namespace {

void ClearPlayers(Client& client) {
  client.seating.InfoMessageCount = 0;
  for (auto& p : client.table.Players) {
    for (auto& slot : p.hand) slot.imageIndex = -1, slot.raised = false;
    p.handCount = 0;
  }
  client.table.GameRunning = false;
}

}  // namespace

void LeaveTable(Client& client) {
  WriteLeave(client.session);
  StopSeatShuffle(client);
}

void LeaveTableIfConnected(Client& client) {
  if (!SocketConnected(client.session)) return;
  DisarmTask(client.session, slot::kConnectionWatch);
  LeaveTable(client);
}

void CloseTableSession(Client& client) {
  client.table.NextGamePrepared = false;
  EndSession(client);
  ClearMatchState(client);
  ResetTable(client);
}

void EndSession(Client& client) {
  auto& t = client.table;
  t.GameRunning = false;
  t.readyGiven = true;
  for (auto* list : client.MainForm.Sysmsg) list->ClearItems();
  StopSession(client.session);

  auto& m = client.MainForm;
  for (int r = 0; r < 4; ++r) {
    m.Tou[r]->SetPicture(kNoPicture);
    m.Nid[r]->SetCaption("");
    m.Cash[r]->SetCaption("");
    m.Level[r]->SetCaption("");
    t.Players[r].name.clear();
    t.Players[r].seatMask = 0;
    ClearPlayerInfo(t.PlayerInfos[r]);
    m.Speak[r]->SetVisible(false);
    SetReady(client, r, false);
    ClearSeatOnResults(client, r);
  }
  for (Control* list : client.Score.State) list->ClearItems();
  // The archive the history's rounds come back from goes with the session below.
  ClearTableHistory(client);
  HideShufflePanel(client);
  client.Score.form.Hide();
  client.Hero.form.Hide();
  for (auto* c : m.btnJiaofen) c->SetVisible(false);

  RemoveRoundBoards(client);

  t.PlayerCount = 0;
  t.GameRunning = false;
  t.gameCounter = 0;
  client.cards.DealtSoFar = 0;
  client.cards.dealtSinceReset = false;
  client.MainForm.form.SetWindowState(WindowState::kMinimized);
  client.cards.ConsecutiveTimeouts = 0;
  client.MingXi.HideRows();
  client.frmOtherExit.form.Unload();
  client.frmExit.form.Unload();
  RestoreContinueButton(client);
  m.lbwealth->SetCaption("0");
  SetWealthLabelVisible(client, false);
  t.WealthMultiplier = 0;
  t.SeatWealthMultipliers.fill(0);
  client.Talk.Text1->ClearItems();
  // A re-seated table starts afresh: its continue button says 开始 again before the first round.
  client.ui.FirstContinuePending = true;
  ExitPlugin(client, 0);
  client.MainForm.Chat->SetTextValue("");
}

void ClearRoundState(Client& client) { ClearPlayers(client); }

void ClearMatchState(Client& client) {
  ClearPlayers(client);
  client.table.gameCounter = 0;
}

void ResetTable(Client& client) {
  auto& m = client.MainForm;
  auto& t = client.table;
  for (auto* c : m.Speak) c->SetVisible(false);
  client.Talk.form.Hide();
  ResetSeatGeometry(client);
  client.ui.HandBaseY = static_cast<int>(std::lround(565 * client.ui.ScaleY));
  for (int k = 0; k < 10; ++k) {
    m.cardImage[0][k]->SetVisible(false);
    m.cardImage[0][k]->SetEnabled(true);
    for (int seat = 1; seat < 4; ++seat) m.cardImage[seat][k]->SetVisible(false);
  }
  for (auto* c : m.shanImage) c->SetVisible(false);
  PlaceRevealPictures(client);
  t.DeclaredFlag = t.SeizedFlag = t.OpeningDeclaredFlag = t.LoneDeclared = t.OpeningSeizedFlag = false;
  t.KeyFiveHolders = {0, 0};
  for (auto* c : m.Operation) c->SetVisible(false);
  HideClock(client);
  for (auto* c : m.first) c->SetVisible(false);
  for (auto* c : m.img_dizhu) c->SetVisible(false);
  auto& c = client.cards;
  c.BidClockOn = false;
  c.BidDefaultButton = 0;
  c.Countdown = 8;
  c.MyTurn = c.MayAct = c.TimeoutActs = c.FreeLead = c.MustPlayHeartEight = false;
  c.GameMessageCount = c.HintCursor = c.FinishedCount = 0;
  c.TablePlayType = c.TablePlayCount = 0;
  c.TableCards = {};
  c.LastRoundCards = {};
  c.UsedImages = {};
  client.ui.lastSpeakingSeat = -1;
  client.ui.ReconnectAttempts = 0;
  client.ui.reconnectCountdown = 0;
  client.MingXi.Clear();
  for (auto* c : m.Du) c->SetVisible(false);
  // Results once handed to a plug-in that has gone since must not be shown again at the next round end.
  t.PluginResultsState = 0;
  m.Bank->SetVisible(true);
  m.form.BringToFront(*m.Bank);
  for (auto* c : m.lbfont) c->SetVisible(false);
  SetWealthLabelVisible(client, false);
}

}  // namespace jj
