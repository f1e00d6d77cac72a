/*
 * Resets the shared game records in three separate scopes: hands, one game, and the whole session.
 * None of the functions calls another, so a fuller reset has to combine them.
 */
#include "table/clear_records.h"

#include "table/game_records.h"

namespace jj {

void ClearHands(GameRecords& r) {
  r.seating.InfoMessageCount = 0;
  for (auto& p : r.table.Players) {
    for (auto& slot : p.hand) slot.imageIndex = -1, slot.raised = false;
    p.handCount = 0;
  }
  r.table.GameRunning = false;
}

void ClearGameRecords(GameRecords& r) {
  auto& t = r.table;
  t.DeclaredFlag = t.SeizedFlag = t.OpeningDeclaredFlag = t.LoneDeclared = t.OpeningSeizedFlag = false;
  // Both holders at seat 0 count as one seat, so EvaluateSides finds no side line until two
  // different holders are recorded.
  t.KeyFiveHolders = {0, 0};
  // Results once handed to a plug-in that has gone since must not be shown again at the next round end.
  t.PluginResultsState = 0;
  auto& c = r.cards;
  c.BidClockOn = false;
  c.BidDefaultButton = 0;
  c.Countdown = 8;
  c.MyTurn = c.MayAct = c.TimeoutActs = c.FreeLead = c.MustPlayHeartEight = false;
  c.GameMessageCount = c.HintCursor = c.FinishedCount = 0;
  c.TablePlayType = c.TablePlayCount = 0;
  c.TableCards = {};
  c.LastRoundCards = {};
  c.UsedImages = {};
}

void ClearSessionRecords(GameRecords& r) {
  auto& t = r.table;
  t.GameRunning = false;
  t.readyGiven = true;
  for (int s = 0; s < 4; ++s) {
    t.Players[s].name.clear();
    // With seat 0's mask at 0, MaskToIndex gives 0, so relative seats equal server seats until the
    // mask is set again.
    t.Players[s].seatMask = 0;
    t.Players[s].ready = false;
    ClearPlayerInfo(t.PlayerInfos[s]);
  }
  t.PlayerCount = 0;
  t.gameCounter = 0;
  r.cards.DealtSoFar = 0;
  r.cards.dealtSinceReset = false;
  r.cards.ConsecutiveTimeouts = 0;
  t.WealthMultiplier = 0;
  t.SeatWealthMultipliers.fill(0);
}

}  // namespace jj
