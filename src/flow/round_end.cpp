#include "flow/round_end.h"

#include "flow/client.h"
#include "flow/clocks.h"
#include "flow/players.h"
#include "flow/reset.h"
#include "flow/results_panel.h"
#include "session/pump.h"
#include "session/rings.h"
#include "ui/clock_view.h"
#include "ui/ready_view.h"
#include "ui/results_view.h"

namespace jj {

void OnRoundEnd(Client& client, const msg::RoundEnd& record) {
  auto& t = client.table;
  // The holds were armed by the dispatcher as the record arrived.
  // The play clock shares its counter with the next-game countdown: left running for whichever
  // seat was to act, it would take a second off that countdown every second.
  StopPlayClock(client);
  t.RoundNoteText = record.note;
  ClearScoreBoard(client);
  if (t.RoundEndCount < 4) t.RoundEndRecords[t.RoundEndCount++] = record;
  if (t.RoundEndCount == 4) {
    t.ResultsPending = true;
    if (!client.plugin.Loaded()) {
      ShowRoundResults(client);
    } else {
      t.PluginResultsState = 1;
      // The plug-in fills them afresh for this round.
      t.BoxPrizes.fill(0);
      for (auto& text : t.PropResultTexts) text.clear();
      if (client.plugin.api().InitShowEnd) client.plugin.api().InitShowEnd();
    }
  }
  t.PlayerCount = 0;
}

void StartReadyCountdown(Client& client, int seconds) {
  ArmTask(client.session, slot::kReadyCountdown);
  client.cards.Countdown = client.table.HiddenAutoPlay ? 1 : seconds;
  ShowReadyClock(client, client.cards.Countdown);
}

namespace {

// Clears the table for the next deal (once), says ready, and starts an announced seat shuffle.
void GetReady(Client& client) {
  auto& t = client.table;
  if (!t.NextGamePrepared) {
    ResetTable(client);
    ClearRoundState(client);
    t.NextGamePrepared = true;
  }
  SendReady(client);
  if (t.SeatShuffleShown && t.SeatShuffleNext) StartSeatShuffle(client);
}

}  // namespace

void ReadyCountdownStep(Client& client) {
  auto& t = client.table;
  int& countdown = client.cards.Countdown;
  if (countdown > 0) {
    --countdown;
    ShowClockNumber(client, countdown);
    return;
  }
  HideClock(client);
  if (!t.NextGamePrepared) {
    PressContinueButton(client);
    t.readyGiven = true;
  }
  DisarmTask(client.session, slot::kReadyCountdown);
  GetReady(client);
}

void StartSeatShuffle(Client& client) {
  auto& t = client.table;
  ShowShuffleMark(client, t.shuffleCaptions[0]);
  client.TimerShuffle.SetInterval(300);
  client.TimerShuffle.Start();
  t.ShuffleCaptionIndex = 0;
  t.SeatShuffleShown = false;
  t.SeatShuffleRunning = true;
}

void StopSeatShuffle(Client& client) {
  client.TimerShuffle.Stop();
  HideShuffleMark(client);
  client.table.SeatShuffleShown = false;
  client.table.SeatShuffleRunning = false;
}

void TimerShuffle_Timer(Client& client) {
  auto& t = client.table;
  t.ShuffleCaptionIndex = t.ShuffleCaptionIndex < 0 || t.ShuffleCaptionIndex > 3 ? 0 : t.ShuffleCaptionIndex;
  ShowShuffleCaption(client, t.shuffleCaptions[t.ShuffleCaptionIndex]);
  t.ShuffleCaptionIndex = (t.ShuffleCaptionIndex + 1) % 4;
}

void SendReady(Client& client) {
  SendPacket(client.session, msg::SeatAction{client.table.Players[0].seatMask, wire::seat_action::kReady}.Encode());
}

void ContinuePressed(Client& client) {
  auto& t = client.table;
  client.Score.form.Hide();
  if (!LocalSeatActs(t) || t.readyGiven) return;
  PressContinueButton(client);
  SetReady(client, 0, true);
  DisarmTask(client.session, slot::kReadyCountdown);
  HideClock(client);
  t.readyGiven = true;
  if (t.StayAfterClose) {
    t.StayAfterClose = false;
    client.session.TimerBong.Stop();
    if (client.frmOtherExit.form.visible()) client.frmOtherExit.form.Unload();
    CloseTableSession(client);
  }
  GetReady(client);
}

}  // namespace jj
