#include "flow/results_panel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "cards/card.h"
#include "flow/boxes.h"
#include "flow/client.h"
#include "flow/deal.h"
#include "flow/info_file.h"
#include "flow/keyboard.h"
#include "flow/players.h"
#include "flow/props.h"
#include "flow/round_end.h"
#include "platform/codepage.h"
#include "protocol/messages.h"
#include "table/seats.h"
#include "ui/card_view.h"
#include "ui/layout.h"
#include "ui/pictures.h"
#include "ui/results_forms.h"
#include "ui/sound.h"
#include "ui/spoken.h"

namespace jj {

namespace {

// One per flag byte of the record.
constexpr const char* kFlagLines[8] = {"天宣 ×4", "天踹 ×4", "独 ×10", "宣 ×2", "揪 ×2", "踹 ×2", "反踹 ×2", "天揪 ×4"};
// The lines that belong to sides, and so say nothing once a player went alone.
constexpr bool kSideFlag[8] = {true, true, false, true, true, false, false, true};
constexpr std::size_t kColorDigits = 8;

// A total line: a loss shows its magnitude after "- ", a zero neither sign.
std::string TotalLine(double magnitude, bool won) {
  if (won) return "总分：" + CoinCaption(magnitude);
  return (magnitude != 0 ? "总分：- " : "总分： ") + CoinCaption(magnitude);
}

double Magnitude(std::uint64_t amount) { return static_cast<double>(amount); }

// Which seats share the side line, and its text; none when no side earned one.
struct SideLine {
  std::array<bool, 4> members{};
  const char* text = nullptr;
};

SideLine EvaluateSides(const Client& client) {
  const auto& t = client.table;
  const auto [a, b] = t.KeyFiveHolders;
  SideLine line;
  if (t.LoneDeclared || !IsSeat(a) || !IsSeat(b) || a == b) return line;
  std::array<bool, 4> keySide{};
  keySide[a] = keySide[b] = true;
  for (const bool key : {true, false}) {
    int places = 0;
    for (int s = 0; s < 4; ++s) {
      if (keySide[s] == key) places += t.Players[s].finishPlace;
    }
    const char* text = places == 3 ? "全捕 ×4" : places == 4 ? "半捕 ×2" : nullptr;
    if (!text) continue;
    for (int s = 0; s < 4; ++s) line.members[s] = keySide[s] == key;
    line.text = text;
    return line;
  }
  return line;
}

// The hand a player still held, face up where the plays are shown; a code no card has is left out.
void RevealHand(Client& client, int s, const msg::RoundEnd& p) {
  auto& m = client.MainForm;
  PlayerRecord& player = client.table.Players[s];
  for (Control* c : m.cardImage[s]) c->SetVisible(false);
  const int left = std::min<int>(p.cardsLeft, 10);
  int count = 0;
  for (int k = 0; k < left; ++k) {
    const CardCode code = p.cards[static_cast<std::size_t>(k)];
    if (!IsValidCardPicture(CardPictureIndex(code))) continue;
    player.hand[count].code = code;
    player.hand[count].imageIndex = static_cast<std::int16_t>(count);
    ++count;
  }
  player.handCount = static_cast<std::int16_t>(count);
  SortHand(client, s, count);
}

// A spectator's seat 0 holds backs in the hand row: they turn face up where they lie.
void RevealWatchedHand(Client& client, const msg::RoundEnd& p) {
  PlayerRecord& own = client.table.Players[0];
  const int left = std::min<int>(p.cardsLeft, 10);
  int count = 0;
  for (int k = 0; k < left && count < own.handCount; ++k) {
    const CardCode code = p.cards[static_cast<std::size_t>(k)];
    if (IsValidCardPicture(CardPictureIndex(code))) own.hand[count++].code = code;
  }
  for (int k = count; k < own.handCount; ++k) {
    if (Control* c = CardControl(client, 0, own.hand[k].imageIndex)) c->SetVisible(false);
  }
  own.handCount = static_cast<std::int16_t>(count);
  SortHand(client, 0, count);
}

std::string PaddedRound(int round) {
  std::string text = std::to_string(round);
  if (text.size() < 12) text.insert(0, 12 - text.size(), ' ');
  return text;
}

// One seat's lines from its record (step 4 of the results).
void ShowSeatResult(Client& client, const msg::RoundEnd& p, const SideLine& sides, int s) {
  auto& t = client.table;
  auto& score = client.Score;
  auto& hero = client.Hero;
  Control& lines = *score.State[s];
  Control& final = *score.State[s + 4];
  const bool alone = t.LoneDeclared;
  const auto [a, b] = t.KeyFiveHolders;

  if (s != 0) {
    RevealHand(client, s, p);
  } else if (!LocalSeatActs(t)) {
    RevealWatchedHand(client, p);
  }
  const bool keySide = !alone && (s == a || s == b);
  for (const char* line : {"", keySide ? "    锦九方" : "", ""}) lines.AddItem(line);
  const int place = p.place;
  lines.AddItem(place == 1 ? " 贡 " : "第 " + std::to_string(place) + " 名");
  lines.AddItem("");
  for (int k = 0; k < decl::kColumns; ++k) {
    const bool shown = p.flags[static_cast<std::size_t>(k)] != 0 && !(alone && kSideFlag[k]);
    lines.AddItem(shown ? kFlagLines[k] : "");
  }
  if (sides.text) lines.AddItem(sides.members[s] ? sides.text : "");
  lines.AddItem(!alone && IsSeat(a) && a == b ? "双锦九 ×3" : "");
  lines.AddItem("本局倍数：" + std::to_string(p.multiplier));
  lines.AddItem("");
  if (t.WealthMultiplier != 0) {
    const std::string v = Decimal(Magnitude(p.subtotal));
    switch (p.subtotalSign) {
      case 1: lines.AddItem("小计： " + v + "金币"); break;
      case 2: lines.AddItem("小计：-" + v + "金币"); break;
      default: lines.AddItem("小计：0"); break;
    }
    lines.AddItem("财富加倍 ×" + client.MainForm.lbwealth->caption());
  }
  lines.AddItem(p.capped == 1 ? "封顶" : "");

  const bool won = p.sign == wire::round_end::kWon;
  const double total = Magnitude(p.total);
  if (total == 0) lines.AddItem(" 平局 ");
  lines.AddItem(TotalLine(total, won));
  lines.AddItem("-----------");

  const double result = Magnitude(p.result);
  PlayerInfo& info = t.PlayerInfos[s];
  if (won) {
    for (std::string_view line : {std::string_view(), std::string_view(t.RoundNoteText), std::string_view()}) {
      lines.AddItem(line);
    }
    lines.AddItem(TotalLine(result, true));
    const double finalScore = result + t.BoxPrizes[s];
    final.AddItem("最终分：" + CoinCaption(finalScore));
    hero.Grade[s]->AddItem(Decimal(finalScore));
    t.SessionTotals[s] += finalScore;
    ++info.wins;
    info.coins += finalScore;
  } else {
    for (int k = 0; k < 3; ++k) lines.AddItem("");
    const std::string text = TotalLine(result, false);
    lines.AddItem(text);
    final.AddItem(text);
    hero.Grade[s]->AddItem(result != 0 ? "-" + Decimal(result) : Decimal(result));
    t.SessionTotals[s] -= result;
    if (p.sign == wire::round_end::kLost) {
      ++info.losses;
      info.coins -= result;
    }
  }
  hero.sunScore[s]->SetCaption(Decimal(t.SessionTotals[s]));
  info.coins = std::max(info.coins, 0.0);

  auto& m = client.MainForm;
  const int level = p.level;
  if (level >= 1 && level <= 40) {
    m.Level[s]->SetCaption(LevelName(level));
    m.form.BringToFront(*m.Level[s]);
  }
  m.Cash[s]->SetCaption(Decimal(info.coins) + (p.purse == wire::round_end::kGoldBars ? "金条" : "金币"));
}

// The plug-in's lines about props: "text" + eight digits of colour, pieces joined by "|".
int AddPropLines(Client& client, int s) {
  auto& t = client.table;
  Control& lines = *client.Score.State[s];
  lines.SetForeColor(kBlack);
  int added = 0;
  std::string_view rest = t.PropResultTexts[s];
  while (!rest.empty()) {
    const std::size_t bar = rest.find('|');
    const std::string_view piece = rest.substr(0, bar);
    rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    const std::size_t length = codepage::Length(piece);
    if (length < kColorDigits) continue;
    const std::string text = codepage::Left(piece, length - kColorDigits);
    const std::string_view digits = piece.substr(text.size());
    std::uint32_t color = 0;
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), color);
    if (parsed.ec == std::errc() && parsed.ptr == digits.data() + digits.size() && color <= 0xFFFFFF) {
      lines.SetForeColor(color);
    }
    lines.AddItem(text);
    ++added;
  }
  lines.AddItem("");
  ++added;
  t.BoxPrizes[s] = 0;
  t.PropResultTexts[s].clear();
  return added;
}

}  // namespace

std::string LevelName(int level) {
  static constexpr const char* kDigits[10] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
  if (level < 1 || level > 99) return {};
  const int tens = level / 10, ones = level % 10;
  std::string numeral;
  if (tens > 1) numeral += kDigits[tens];
  if (tens > 0) numeral += "十";
  numeral += kDigits[ones];
  return "第" + numeral + "级";
}

namespace {

// What the score board shows, read out: the own outcome, then each seat's final lines.
std::string ResultsAnnouncement(Client& client, bool ownWon) {
  std::string text = ownWon ? "本局结束，你赢了" : "本局结束，你输了";
  for (int s = 0; s < 4; ++s) {
    std::string lines;
    for (const std::string& line : client.Score.State[static_cast<std::size_t>(s + 4)]->items()) {
      if (line.find_first_not_of(' ') == std::string::npos) continue;
      if (!lines.empty()) lines += " ";
      lines += line;
    }
    if (!lines.empty()) text += "。" + SeatCalled(client, s) + "：" + lines;
  }
  return text + "。按 N 继续";
}

}  // namespace

void ShowRoundResults(Client& client) {
  auto& t = client.table;
  auto& m = client.MainForm;
  auto& score = client.Score;
  for (Control* c : m.shanImage) c->SetVisible(false);
  for (Control* c : m.first) c->SetVisible(false);
  for (Control* c : m.Du) c->SetVisible(false);

  t.RoomBaseStake = t.RoundEndRecords[0].baseStake;
  for (int s = 0; s < 4; ++s) score.State[s]->AddItem("房间底金：" + std::to_string(t.RoomBaseStake) + "金币");

  const SideLine sides = EvaluateSides(client);
  bool ownWon = false;
  for (int i = 0; i < std::min(t.RoundEndCount, 4); ++i) {
    const msg::RoundEnd& p = t.RoundEndRecords[i];
    const int s = RelativeSeat(client, p.seat);
    ShowSeatResult(client, p, sides, s);
    if (s == 0) ownWon = p.sign == wire::round_end::kWon;
  }

  std::array<int, 4> propLines{};
  for (int s = 0; s < 4; ++s) propLines[s] = AddPropLines(client, s);
  const int most = *std::max_element(propLines.begin(), propLines.end());
  for (int s = 0; s < 4; ++s) {
    for (int k = propLines[s]; k < most; ++k) score.State[s]->AddItem("");
  }

  int& round = client.seating.RoundCounter;
  ++round;
  client.Hero.Num->AddItem(PaddedRound(round));

  for (int s = 0; s < 4; ++s) {
    score.ID[s]->SetCaption(t.PlayerInfos[s].nickname);
    const std::string& portrait = client.seating.seatPortraits[s].portrait;
    if (!portrait.empty()) {
      const int n = std::clamp(std::atoi(portrait.c_str()), 0, 19);
      LoadResourcePicture(client, client.ui.pictures.PortraitPictures[static_cast<std::size_t>(n)], *score.Tou[s]);
    }
  }
  if (!t.HiddenAutoPlay) ShowScoreBoard(client);

  client.cards.DealtSoFar = 0;
  t.DeclaredFlag = t.SeizedFlag = t.OpeningDeclaredFlag = false;
  ShowMessageLines(client, "请点击【继续】按钮继续游戏！", "游戏将在15秒内开始");
  client.session.HoldIncomingLeave = false;
  if (!t.SpectatorMode) {
    t.readyGiven = false;
    t.GameRunning = false;
    t.NextGamePrepared = false;
    StartReadyCountdown(client, 15);
  }
  Say(client, [&] { return ResultsAnnouncement(client, ownWon); });
  KeepKeyboardPlace(client);
  // The round-end sound follows the own result: the win sound only when the own record says won.
  PlaySoundEffect(client, ownWon ? "pk/sys121.wav" : "pk/sys150.wav");
  SaveRoundBoard(client, round);
  if (client.plugin.shutDownAfterResults) {
    if (client.plugin.Loaded()) ExitPlugin(client, 0);
  } else {
    t.PluginResultsState = 2;
  }
}

bool ResultsStep(Client& client) {
  auto& t = client.table;
  auto& plugin = client.plugin;
  if (!plugin.Loaded()) {
    t.ResultsPending = false;
    if (t.PluginResultsState == 1) ShowRoundResults(client);
    return false;
  }
  auto showNext = [&] {
    if (plugin.Loaded() && plugin.api().InitShowNext) plugin.api().InitShowNext(0);
  };
  if (t.ScoreInfoAnnounced) {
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
