#include "flow/boxes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "flow/chat.h"
#include "flow/client.h"
#include "flow/players.h"
#include "flow/plugin_glue.h"
#include "flow/props.h"
#include "flow/results_panel.h"
#include "platform/codepage.h"

namespace jj {

namespace {

constexpr const char* kChooseText = "请选择一个宝箱打开";
constexpr const char* kWaitOthersText = "请等待其他玩家打开宝箱";
constexpr const char* kWaitPlayersText = "请等待玩家打开宝箱";
constexpr int kMoveSteps = 5;
constexpr int kMoveWaitMs = 37;
constexpr int kTicksPerSecond = 20;

bool TakesPart(const PropsState& p, int s) { return !p.BoxTakers[s][0].empty() || !p.BoxTakers[s][1].empty(); }

Control* Box(Client& client, int i) {
  auto& p = client.props;
  if (i < 0 || static_cast<std::size_t>(i) >= p.loadedMembers || static_cast<std::size_t>(i) >= p.ImgProp.size()) {
    return nullptr;
  }
  return p.ImgProp[static_cast<std::size_t>(i)];
}

void ShowLabelText(Client& client, const std::string& text) {
  if (Control* label = client.props.LbProp) label->SetCaption(text);
}

// Moves the box in equal steps, the window handling events after each. False when the round was
// cleared away meanwhile.
bool Slide(Client& client, Control& box, double toLeft, double toTop) {
  const std::uint64_t round = client.props.round;
  const double fromLeft = box.left(), fromTop = box.top();
  for (int step = 1; step <= kMoveSteps; ++step) {
    box.Move(fromLeft + (toLeft - fromLeft) * step / kMoveSteps, fromTop + (toTop - fromTop) * step / kMoveSteps);
    client.platform.Wait(kMoveWaitMs);
    if (client.props.round != round) return false;
  }
  return true;
}

std::string PrizeText(Client& client, double share) {
  std::string text;
  for (int s = 0; s < 4; ++s) {
    const double prize = client.table.BoxPrizes[s];
    if (prize == 0) continue;
    std::string amount = Decimal(std::round(prize * share));
    if (amount.size() < 8) amount.insert(0, 8 - amount.size(), ' ');
    if (!text.empty()) text += "\n";
    text += client.table.PlayerInfos[s].nickname + amount + "金币";
  }
  return text;
}

// The other boxes of its five go; it moves to the target point and is hidden there.
bool FirstOpeningStep(Client& client, int box) {
  auto& p = client.props;
  const int group = box / 5 * 5;
  for (int i = group; i < group + 5; ++i) {
    if (i == box) continue;
    if (Control* c = Box(client, i)) {
      c->SetVisible(false);
      c->SetEnabled(false);
    }
  }
  Control* c = Box(client, box);
  if (!c) return true;
  if (!Slide(client, *c, p.movePoints[0], p.movePoints[1])) return false;
  c->SetVisible(false);
  return true;
}

// At the prize point with the opened picture, then to its final point.
bool SecondOpeningStep(Client& client, int box) {
  auto& p = client.props;
  Control* c = Box(client, box);
  if (!c) return true;
  c->Move(p.movePoints[2], p.movePoints[3]);
  c->SetPicture(p.openedBoxPicture);
  c->SetVisible(true);
  client.MainForm.form.BringToFront(*c);
  return Slide(client, *c, p.movePoints[4], p.movePoints[5]);
}

void FinishRound(Client& client) {
  ShowRoundResults(client);
  client.plugin.InitShowNext(false);
}

}  // namespace

void StartBoxRound(Client& client) {
  auto& p = client.props;
  auto& m = client.MainForm;
  ++p.round;
  ShowLabelText(client, "");
  p.BoxChoices.fill(-1);
  bool any = false;
  for (int s = 0; s < 4; ++s) any = any || TakesPart(p, s);
  if (!any || !p.LbProp) return FinishRound(client);

  auto place = [&](int box, bool enabled) {
    Control* c = Box(client, box);
    if (!c) return;
    c->Move(p.boxPositions[static_cast<std::size_t>(box)], p.boxPositions[static_cast<std::size_t>(15 + box)],
            p.boxWidth, p.boxHeight);
    c->SetPicture(p.closedBoxPicture);
    c->SetVisible(true);
    c->SetEnabled(enabled);
    m.form.BringToFront(*c);
  };
  std::string text;
  if (TakesPart(p, 0)) {
    for (int i = 0; i < 5; ++i) place(i, true);
    text = kChooseText;
  } else {
    int k = 0;
    for (int s = 1; s < 4; ++s) {
      if (!TakesPart(p, s)) continue;
      for (int i = 5 * k; i < 5 * k + 5; ++i) place(i, false);
      // Never the fifth box: the others' choices come from their first four.
      p.BoxChoices[s] = 5 * k + std::min(static_cast<int>(client.platform.Random() * 4), 3);
      ++k;
    }
    text = kWaitOthersText;
  }
  Control& label = *p.LbProp;
  label.SetAlignment(Align::kCenter);
  label.SetWidth(330);
  const double width = static_cast<double>(codepage::FromUtf8(text).size()) * 14;
  label.Move(p.labelAnchor[0] - width / 2, p.labelAnchor[1], width, 50);
  label.SetCaption(text + "\n5");
  label.SetVisible(true);
  m.form.BringToFront(label);
  p.BoxChoosing = true;
  p.BoxSeconds = 5;
  p.boxTicks = 0;
  p.BoxPicked = false;
}

void BoxChoosingStep(Client& client) {
  auto& p = client.props;
  if (!p.BoxChoosing || ++p.boxTicks < kTicksPerSecond) return;
  p.boxTicks = 0;
  --p.BoxSeconds;
  if (p.BoxPicked) {
    p.BoxChoosing = false;
    return;
  }
  const std::string seconds = std::to_string(p.BoxSeconds);
  // A seat without boxes waits, prize or not: a box drawn for it would be another seat's.
  if (!TakesPart(p, 0)) {
    ShowLabelText(client, std::string(kWaitPlayersText) + "\n" + seconds);
    if (p.BoxSeconds <= 2) {
      p.BoxChoosing = false;
      OpenBoxes(client, -1);
    }
    return;
  }
  ShowLabelText(client, std::string(kChooseText) + "\n" + seconds);
  if (p.BoxSeconds < 1) {
    p.BoxChoosing = false;
    p.BoxPicked = true;
    OpenBoxes(client, std::min(static_cast<int>(client.platform.Random() * 4), 3));
  }
}

void OpenBoxes(Client& client, int choice) {
  auto& p = client.props;
  p.BoxChoosing = false;
  if (choice < 0) {
    for (int s = 1; s < 4; ++s) {
      if (p.BoxChoices[s] >= 0 && !FirstOpeningStep(client, p.BoxChoices[s])) return;
    }
  } else {
    p.BoxChoices[0] = choice;
    if (!FirstOpeningStep(client, choice)) return;
  }
  if (client.plugin.state == PluginState::kLoadedWithBoxes) client.plugin.ShowGif(true);
  if (!p.TimerProp) return;
  p.TimerProp->SetInterval(p.revealInterval);
  p.RevealTicks = p.revealTicks;
  p.RevealCount = 0;
  p.BoxRevealing = true;
  ShowLabelText(client, PrizeText(client, 0));
  p.TimerProp->Start();
}

bool RevealStep(Client& client) {
  auto& p = client.props;
  ++p.RevealCount;
  if (p.RevealCount < p.RevealTicks) {
    ShowLabelText(client, PrizeText(client, static_cast<double>(p.RevealCount) / p.RevealTicks));
    return true;
  }
  p.BoxRevealing = false;
  const std::string final = PrizeText(client, 1);
  ShowLabelText(client, final);
  // The history takes the prize lines one by one.
  for (std::size_t start = 0; start < final.size();) {
    const std::size_t end = std::min(final.find('\n', start), final.size());
    ShowPropMessage(client, std::string_view(final).substr(start, end - start));
    start = end + 1;
  }
  client.plugin.ShowGif(false);
  if (p.BoxChoices[0] >= 0) {
    if (!SecondOpeningStep(client, p.BoxChoices[0])) return false;
  } else {
    for (int s = 1; s < 4; ++s) {
      if (p.BoxChoices[s] >= 0 && !SecondOpeningStep(client, p.BoxChoices[s])) return false;
    }
  }
  FinishRound(client);
  return false;
}

}  // namespace jj
