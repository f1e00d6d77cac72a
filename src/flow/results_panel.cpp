/*
 * Brings up the results once all four round-end records are in. Without a plug-in OnRoundEnd calls
 * ShowRoundResults directly; with one, ResultsStep waits for any announced score information and
 * may hand over to the treasure-box round first. ShowRoundResults reveals the hands, fills and
 * saves the board, then starts the countdown to the next game.
 */
#include "flow/results_panel.h"

#include <algorithm>
#include <array>
#include <vector>

#include "cards/hand.h"
#include "flow/boxes.h"
#include "flow/client.h"
#include "flow/deal.h"
#include "flow/players.h"
#include "flow/props_plugin.h"
#include "flow/round_end.h"
#include "protocol/messages.h"
#include "table/round_results.h"
#include "table/seats.h"
#include "ui/card_view.h"
#include "ui/keyboard_focus.h"
#include "ui/layout.h"
#include "ui/results_forms.h"
#include "ui/results_view.h"
#include "ui/round_boards.h"
#include "ui/sound.h"
#include "ui/spoken.h"

namespace jj {

namespace {

// Another seat's hand still held comes face up where the plays are shown.
void RevealHand(Client& client, int s, const msg::RoundEnd& p) {
  HideSeatCards(client, s);
  HoldShownHand(client.table.Players[s], ShownHand(p));
  SortHand(client, s, client.table.Players[s].handCount);
}

// A spectator's seat 0 holds backs in the hand row: they turn face up where they lie.
void RevealWatchedHand(Client& client, const msg::RoundEnd& p) {
  PlayerRecord& own = client.table.Players[0];
  const std::vector<CardCode> shown = ShownHand(p);
  // The smaller count wins: 5 shown cards against 7 held leave 5, so no slot is turned up without
  // a code for it.
  const int count = std::min<int>(static_cast<int>(shown.size()), own.handCount);
  HideOwnSlots(client, count);
  for (int k = 0; k < count; ++k) own.hand[k].code = shown[static_cast<std::size_t>(k)];
  own.handCount = static_cast<std::int16_t>(count);
  SortHand(client, 0, count);
}

}  // namespace

void ShowRoundResults(Client& client) {
  auto& t = client.table;
  t.RoomBaseStake = t.RoundEndRecords[0].baseStake;
  StartScoreBoard(client, t.RoomBaseStake);

  // Worked out once, before the loop, because each seat's row needs the outcome of the sides as a
  // whole.
  const SideLine sides = EvaluateSides(t);
  bool ownWon = false;
  for (int i = 0; i < std::min(t.RoundEndCount, 4); ++i) {
    const msg::RoundEnd& p = t.RoundEndRecords[i];
    const int s = RelativeSeat(client, p.seat);
    if (s != 0) {
      RevealHand(client, s, p);
    } else if (!LocalSeatActs(t)) {
      RevealWatchedHand(client, p);
    }
    const SeatResult result = RecordSeatResult(t, p, s);
    ShowSeatResult(client, p, sides, s, result);
    if (s == 0) ownWon = result.won;
  }

  std::array<int, 4> propLines{};
  // The texts and prizes are used up here, so the next round does not show them again. The line
  // counts are kept to even out the four columns afterwards.
  for (int s = 0; s < 4; ++s) {
    propLines[s] = AddPropLines(client, s, t.PropResultTexts[s]);
    t.BoxPrizes[s] = 0;
    t.PropResultTexts[s].clear();
  }
  EvenPropLines(client, propLines);

  int& round = client.seating.RoundCounter;
  // Raised before the board is labelled, so the label and the copy saved below carry the same
  // round number.
  ++round;
  ShowBoardSeats(client, round);
  if (!t.HiddenAutoPlay) ShowScoreBoard(client);

  client.cards.DealtSoFar = 0;
  t.DeclaredFlag = t.SeizedFlag = t.OpeningDeclaredFlag = false;
  ShowMessageLines(client, "请点击【继续】按钮继续游戏！", "游戏将在15秒内开始");
  client.session.HoldIncomingLeave = false;
  // A spectator has no ready to give, so no countdown starts for one.
  if (!t.SpectatorMode) {
    t.readyGiven = false;
    t.GameRunning = false;
    t.NextGamePrepared = false;
    StartReadyCountdown(client, 15);
  }
  Say(client, [&] { return ResultsAnnouncement(client, ownWon); });
  // The seats' coins and levels as the results left them.
  NameSeats(client);
  KeepKeyboardPlace(client);
  // The round-end sound follows the own result: the win sound only when the own record says won.
  PlaySoundEffect(client, ownWon ? "pk/sys121.wav" : "pk/sys150.wav");
  SaveRoundBoard(client, round);
  // A shutdown asked for during the round waits until here, after the board has been filled and
  // saved.
  if (client.plugin.shutDownAfterResults) {
    if (client.plugin.Loaded()) ExitPlugin(client, 0);
  } else {
    // State 2 means shown: should the plug-in unload later, ResultsStep looks for 1 and does not
    // show the same results again.
    t.PluginResultsState = 2;
  }
}

bool ResultsStep(Client& client) {
  auto& t = client.table;
  auto& plugin = client.plugin;
  if (!plugin.Loaded()) {
    t.ResultsPending = false;
    // The plug-in went away after the round ended, so the results still owed are shown without it.
    if (t.PluginResultsState == 1) ShowRoundResults(client);
    return false;
  }
  auto showNext = [&] {
    // ShowRoundResults may itself shut the plug-in down, hence the fresh check before calling into
    // it.
    if (plugin.Loaded() && plugin.api().InitShowNext) plugin.api().InitShowNext(0);
  };
  if (t.ScoreInfoAnnounced) {
    // Nothing is cleared on failure, so a later step tries the fetch again.
    if (!FetchScoreInfo(client)) return true;
    t.ScoreInfoAnnounced = false;
    t.ResultsPending = false;
    client.props.BoxPicked = false;
    // The treasure-box round shows the results when it ends; without it they follow at once.
    if (plugin.state == PluginState::kLoadedWithBoxes) {
      StartBoxRound(client);
      return true;
    }
    ShowRoundResults(client);
    showNext();
    return true;
  }
  t.ResultsPending = false;
  ShowRoundResults(client);
  showNext();
  return true;
}

}  // namespace jj
