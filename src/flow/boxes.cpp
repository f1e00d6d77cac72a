/*
 * Plays the treasure-box round as a sequence of steps over the state in client.props.
 * StartBoxRound shows the boxes and starts a countdown, which BoxChoosingStep advances on repeated
 * calls until boxes are opened. OpenBoxes then hands over to TimerProp, whose ticks run RevealStep
 * until the prizes stand at their full value. A round without takers, or without the prize label,
 * goes straight to the results.
 */
#include "flow/boxes.h"

#include <algorithm>
#include <string>

#include "flow/chat.h"
#include "flow/client.h"
#include "flow/players.h"
#include "flow/plugin_glue.h"
#include "flow/props_plugin.h"
#include "flow/results_panel.h"
#include "ui/props_view.h"

namespace jj {

namespace {

constexpr const char* kChooseText = "请选择一个宝箱打开";
constexpr const char* kWaitOthersText = "请等待其他玩家打开宝箱";
constexpr const char* kWaitPlayersText = "请等待玩家打开宝箱";
// The countdown measures calls of BoxChoosingStep, not time: twenty calls make one second, so its
// speed follows the rate of those calls.
constexpr int kTicksPerSecond = 20;

// One filled entry of the seat's two is enough.
bool TakesPart(const PropsState& p, int s) { return !p.BoxTakers[s][0].empty() || !p.BoxTakers[s][1].empty(); }

void FinishRound(Client& client) {
  ShowRoundResults(client);
  client.plugin.InitShowNext(false);
}

}  // namespace

void StartBoxRound(Client& client) {
  auto& p = client.props;
  ++p.round;
  ShowBoxText(client, "");
  // -1 means no choice. OpenBoxes and RevealStep act on every choice from 0 up, so one left from
  // the previous round would open a box again.
  p.BoxChoices.fill(-1);
  bool any = false;
  for (int s = 0; s < 4; ++s) any = any || TakesPart(p, s);
  if (!any || !p.LbProp) return FinishRound(client);

  std::string text;
  if (TakesPart(p, 0)) {
    for (int i = 0; i < 5; ++i) ShowClosedBox(client, i, true);
    text = kChooseText;
  } else {
    // k counts the seats that take part, not the seats, so the groups of five boxes have no gaps.
    // If seats 1 and 3 take part, seat 1 gets boxes 0 to 4 and seat 3 gets 5 to 9; a random value
    // of 0.6 gives int(2.4) = 2, so seat 3's choice is box 7.
    int k = 0;
    for (int s = 1; s < 4; ++s) {
      if (!TakesPart(p, s)) continue;
      for (int i = 5 * k; i < 5 * k + 5; ++i) ShowClosedBox(client, i, false);
      // Never the fifth box: the others' choices come from their first four.
      p.BoxChoices[s] = 5 * k + std::min(static_cast<int>(client.platform.Random() * 4), 3);
      ++k;
    }
    text = kWaitOthersText;
  }
  p.BoxChoosing = true;
  p.BoxSeconds = 5;
  p.boxTicks = 0;
  p.BoxPicked = false;
  ShowBoxPrompt(client, text, p.BoxSeconds);
}

void BoxChoosingStep(Client& client) {
  auto& p = client.props;
  // The tick is counted only while choosing is on, because the first test short-circuits the
  // increment.
  if (!p.BoxChoosing || ++p.boxTicks < kTicksPerSecond) return;
  p.boxTicks = 0;
  --p.BoxSeconds;
  // A pick already made ends the countdown at the next full second; nothing is opened from here.
  if (p.BoxPicked) {
    p.BoxChoosing = false;
    return;
  }
  const std::string seconds = std::to_string(p.BoxSeconds);
  // A seat without boxes waits, prize or not: a box drawn for it would be another seat's.
  if (!TakesPart(p, 0)) {
    ShowBoxText(client, std::string(kWaitPlayersText) + "\n" + seconds);
    // The count runs 5, 4, 3, 2, so the other seats' boxes open after three counted seconds, while
    // the own seat has all five.
    if (p.BoxSeconds <= 2) {
      p.BoxChoosing = false;
      OpenBoxes(client, -1);
    }
    return;
  }
  ShowBoxText(client, std::string(kChooseText) + "\n" + seconds);
  if (p.BoxSeconds < 1) {
    p.BoxChoosing = false;
    p.BoxPicked = true;
    // The seat let its time run out, so one of its first four boxes is drawn; min keeps a random
    // value of exactly 1 from giving box 4.
    OpenBoxes(client, std::min(static_cast<int>(client.platform.Random() * 4), 3));
  }
}

void OpenBoxes(Client& client, int choice) {
  auto& p = client.props;
  p.BoxChoosing = false;
  // Opens either the others' boxes or the own one, never both. A false from a first step ends the
  // procedure at once, before the reveal is set up.
  if (choice < 0) {
    for (int s = 1; s < 4; ++s) {
      if (p.BoxChoices[s] >= 0 && !OpenBoxFirstStep(client, p.BoxChoices[s])) return;
    }
  } else {
    p.BoxChoices[0] = choice;
    if (!OpenBoxFirstStep(client, choice)) return;
  }
  if (client.plugin.state == PluginState::kLoadedWithBoxes) client.plugin.ShowGif(true);
  if (!p.TimerProp) return;
  p.TimerProp->SetInterval(p.revealInterval);
  // The reveal counts from 0 up to this number of ticks, and the text starts at fraction 0.
  p.RevealTicks = p.revealTicks;
  p.RevealCount = 0;
  p.BoxRevealing = true;
  ShowBoxText(client, BoxPrizeText(client, 0));
  p.TimerProp->Start();
}

bool RevealStep(Client& client) {
  auto& p = client.props;
  ++p.RevealCount;
  // With RevealTicks at 4, the first three ticks show 0.25, 0.5 and 0.75 of the prize, and the
  // fourth goes on below with the full value.
  if (p.RevealCount < p.RevealTicks) {
    ShowBoxText(client, BoxPrizeText(client, static_cast<double>(p.RevealCount) / p.RevealTicks));
    return true;
  }
  p.BoxRevealing = false;
  const std::string final = BoxPrizeText(client, 1);
  ShowBoxText(client, final);
  // The history takes the prize lines one by one.
  for (std::size_t start = 0; start < final.size();) {
    // Without a further line break find gives npos, which min turns into the text's end. For
    // "a\nb" the pieces are "a" and "b", then start is 4 and the loop stops; a break at the very
    // end adds no empty line.
    const std::size_t end = std::min(final.find('\n', start), final.size());
    ShowPropMessage(client, std::string_view(final).substr(start, end - start));
    start = end + 1;
  }
  client.plugin.ShowGif(false);
  // The own choice is set only when the own box was opened, so it tells which boxes need their
  // second step. If a step returns false, the results are not shown from here.
  if (p.BoxChoices[0] >= 0) {
    if (!OpenBoxSecondStep(client, p.BoxChoices[0])) return false;
  } else {
    for (int s = 1; s < 4; ++s) {
      if (p.BoxChoices[s] >= 0 && !OpenBoxSecondStep(client, p.BoxChoices[s])) return false;
    }
  }
  FinishRound(client);
  return false;
}

}  // namespace jj
