/*
 * Keeps the table right as people leave or get ready. Both handlers find the seat by comparing the
 * message's name with Players[r].name and skip blank names. A departure can also end the program,
 * or restart the ready countdown when g_bTimeLimit is set.
 */
#include "flow/presence.h"

#include <string>

#include "flow/client.h"
#include "flow/players.h"
#include "flow/reset.h"
#include "flow/round_end.h"
#include "table/seats.h"
#include "ui/layout.h"
#include "ui/seat_view.h"
#include "ui/web_panels.h"

namespace jj {

namespace {

// Numbers are not padded: five past nine and three seconds reads 9:5:3.
std::string TimeOfDayText(const TimeOfDay& t) {
  return std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" + std::to_string(t.second);
}

}  // namespace

void OnPlayerLeft(Client& client, const msg::PlayerLeft& p) {
  auto& t = client.table;
  StopSeatShuffle(client);
  HideShufflePanel(client);
  const std::string& name = p.name;
  // A blank name is nobody's, not the own one that a blank player record would match. A
  // spectator's seat 0 is the watched player, whose leaving ends the watching like anyone's.
  if (LocalSeatActs(t) && !name.empty() && name == t.Players[0].name) EndProgram();
  for (int r = 1; r <= 3; ++r) {
    if (t.Players[r].name.empty() || t.Players[r].name != name) continue;
    t.NextGamePrepared = false;
    --t.PlayerCount;
    ClearSeatCaptions(client, r);
    // The line must be written before VacateSeat, which clears the nickname it quotes.
    AddMessageLine(client, t.PlayerInfos[r].nickname + "退出了游戏 " + TimeOfDayText(client.platform.Now()));
    VacateSeat(client, r);
    client.plugin.ClearUser(r);
    if (t.WealthMultiplier != 0) {
      // Zeroed before the lowest multiplier is taken, so the departed player's old value plays no
      // part in it.
      t.SeatWealthMultipliers[r] = 0;
      ShowWealthLabel(client, LowestWealthMultiplier(client.table));
    } else {
      SetWealthLabelVisible(client, false);
    }
  }
  // Works once per setting of the flag. Clearing readyGiven lets ContinuePressed accept a new
  // press, and clearing NextGamePrepared makes GetReady reset the table.
  if (client.session.g_bTimeLimit) {
    client.session.g_bTimeLimit = false;
    t.GameRunning = false;
    t.NextGamePrepared = false;
    t.readyGiven = false;
    if (!t.SpectatorMode) StartReadyCountdown(client, p.countdownFlag == 1 ? 10 : 15);
  }
  if (!client.session.TimerKeepAlive.enabled()) client.session.TimerKeepAlive.Start();
  if (t.SpectatorMode) {
    client.platform.MessageBox("有用户退出，旁观结束！", "警告");
    EndProgram();
  }
}

void OnPlayerReady(Client& client, const msg::PlayerReady& p) {
  auto& t = client.table;
  const std::string& name = p.name;
  if (p.ready == 1) {
    // Seat 0 is included, so the own ready mark follows the server as well. A value other than 1
    // takes no mark away.
    for (int r = 0; r < 4; ++r) {
      if (t.Players[r].name.empty() || t.Players[r].name != name) continue;
      SetReady(client, r, true);
    }
  }
  if (!client.session.DealtSinceLogin && OthersReady(t)) {
    ResetTable(client);
    ClearMatchState(client);
    t.NextGamePrepared = true;
  }
}

void OnOwnCoins(Client& client, const msg::CoinChange& p) { AddCoinChange(client, 0, p); }

}  // namespace jj
