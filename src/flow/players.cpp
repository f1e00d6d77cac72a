#include "flow/players.h"

#include "flow/round_end.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <stdexcept>

#include "flow/client.h"
#include "flow/props.h"
#include "flow/reset.h"
#include "platform/codepage.h"
#include "session/lobby.h"
#include "table/seats.h"
#include "ui/pictures.h"
#include "ui/web_panels.h"

namespace jj {

namespace {

constexpr const char* kTableFullLine = "游戏将在15秒内开始";
constexpr const char* kVoiceSet = "27";
constexpr const char* kVoiceNumbers[4] = {"10", "20", "30", "40"};

// A 32-bit field with its top bit set overflows the signed arithmetic it feeds: the message is
// abandoned at that field, as far as it got.
std::int32_t Count32(std::uint32_t value) {
  if (value >= 0x80000000u) throw std::overflow_error("32-bit field out of range");
  return static_cast<std::int32_t>(value);
}

double Amount64(std::uint64_t value) { return static_cast<double>(value); }

int CoinClass(double coins) {
  if (coins >= 60000) return 2;
  if (coins >= 20000) return 1;
  return 0;
}

JjPluginText PluginText(std::string_view s) {
  JjPluginText t{};
  std::memcpy(t.text, s.data(), std::min(s.size(), sizeof t.text - 1));
  return t;
}

void ShowWealthMultiplier(Client& client, int r, std::int32_t w) {
  auto& t = client.table;
  auto& m = client.MainForm;
  t.WealthMultiplier = w;
  if (w == 0) return SetWealthLabelVisible(client, false);
  for (auto* c : m.lbfont) c->SetVisible(true);
  t.SeatWealthMultipliers[r] = w;
  ShowWealthLabel(client, LowestWealthMultiplier(client.table));
}

void FillPlayerInfo(PlayerInfo& info, const msg::PlayerInfo& p) {
  info.nickname = p.nickname;
  info.portraitCode = p.portrait;
  if (info.portraitCode.empty()) info.portraitCode = "m1";
  info.sex = p.sex;
  info.location = p.location;
  info.points = Amount64(p.points);
  info.credit = Amount64(p.credit);
  info.coins = Amount64(p.coins);
  info.level = p.level;
  info.logins = Count32(p.logins);
  info.drops = Count32(p.drops);
  info.wins = Count32(p.wins);
  info.losses = Count32(p.losses);
  info.account = p.account;
  info.tag = p.tag;
  info.voiceSet = p.voiceSet;
  info.voiceNo = p.voiceNo;
}

// The plug-in is told of every seat with coins. The table's own portrait gives way only to a
// plug-in that says it draws the seats itself.
void TellPlugin(Client& client, int r) {
  auto& plugin = client.plugin;
  const PlayerInfo& info = client.table.PlayerInfos[r];
  if (!plugin.Loaded() || !plugin.api().SetUserinfo || info.coins <= 0) return;
  JjPluginText nickname = PluginText(info.nickname);
  JjPluginText name = PluginText(client.table.Players[r].name);
  JjPluginText tag = PluginText(info.tag);
  JjPluginText portrait = PluginText(info.portraitCode);
  std::int32_t seatMask = client.table.Players[r].seatMask;
  std::int32_t seat = r;
  std::int32_t sex = info.sex;
  const std::int32_t hasCredit = info.credit != 0 ? 1 : 0;
  if (plugin.api().SetUserinfo(&nickname, &name, &seatMask, &seat, hasCredit, &sex, &tag, &portrait) == 0) {
    ExitPlugin(client, 0);
    plugin.notToBeUsed = true;
  }
  if (!plugin.Loaded() || !plugin.api().DrawsSeats || plugin.api().DrawsSeats() == 0) return;
  Control& tou = *client.MainForm.Tou[r];
  tou.SetVisible(false);
  tou.SetEnabled(false);
}

void ShowSeat(Client& client, int r, int portrait) {
  auto& m = client.MainForm;
  const PlayerInfo& info = client.table.PlayerInfos[r];
  const int picture = client.ui.pictures.PortraitPictures[portrait];
  LoadResourcePicture(client, picture, *m.Tou[r]);
  m.Nid[r]->SetCaption("[" + info.tag + "] " + info.nickname);
  m.Cash[r]->SetCaption(CoinCaption(info.coins));
  m.Level[r]->SetCaption(info.level);
  for (Control* c : {m.Nid[r], m.Cash[r], m.Level[r]}) m.form.BringToFront(*c);
  for (auto* ids : {&client.Score.ID, &client.Hero.ID}) (*ids)[r]->SetCaption(info.nickname);
  LoadResourcePicture(client, picture, *client.Score.Tou[r]);
  LoadResourcePicture(client, picture, *client.Hero.Tou[r]);
  client.seating.seatPortraits[r] = {info.nickname, std::to_string(portrait)};
}

// A free slot for a new voice: the drawn one, or else the lowest free one.
int TakeVoiceSlot(std::array<bool, 4>& taken, int drawn) {
  int k = drawn >= 0 && drawn <= 3 ? drawn : 0;
  if (taken[k]) {
    auto free = std::find(taken.begin(), taken.end(), false);
    if (free != taken.end()) k = static_cast<int>(free - taken.begin());
  }
  taken[k] = true;
  return k;
}

}  // namespace

void SetReady(Client& client, int r, bool ready) {
  if (!IsSeat(r)) return;
  client.table.Players[static_cast<std::size_t>(r)].ready = ready;
  Control& mark = *client.MainForm.OK[static_cast<std::size_t>(r)];
  mark.SetVisible(ready);
  if (ready) client.MainForm.form.BringToFront(mark);
}

void ShowWealthLabel(Client& client, std::int32_t value) {
  Control& label = *client.MainForm.lbwealth;
  label.SetCaption(std::to_string(value));
  const bool wide = value > 99;
  const double sx = client.ui.ScaleX, sy = client.ui.ScaleY;
  double left, top;
  if (sx >= 1) {
    left = wide ? 58 : 62;
    top = wide ? 504 : 502;
  } else {
    left = wide ? 72 : 74;
    top = wide ? 497 : 491;
  }
  label.SetFontSize(wide ? 13 : 18);
  label.Move(left * sx, top * sy);
  SetWealthLabelVisible(client, true);
}

void SetWealthLabelVisible(Client& client, bool visible) {
  client.MainForm.Imgwealth->SetVisible(visible);
  client.MainForm.lbwealth->SetVisible(visible);
}

void AssignVoices(Client& client) {
  auto& s = client.seating;
  s.maleVoiceTaken.fill(false);
  s.femaleVoiceTaken.fill(false);
  client.platform.Randomize();
  for (PlayerInfo& info : client.table.PlayerInfos) {
    if (info.sex == 0 || info.sex == 1) {
      const int drawn = static_cast<int>(client.platform.Random() * 4);
      const int k = TakeVoiceSlot(info.sex == 1 ? s.maleVoiceTaken : s.femaleVoiceTaken, drawn);
      info.voiceSet = kVoiceSet;
      info.voiceNo = kVoiceNumbers[k];
    }
    info.voiceKind = info.sex != 0 ? 3 : 2;
  }
}

void OnPlayerInfo(Client& client, const msg::PlayerInfo& p) {
  auto& t = client.table;
  auto& m = client.MainForm;
  auto& seating = client.seating;

  t.StayAfterClose = false;
  StopSeatShuffle(client);
  HideShufflePanel(client);

  const std::string& account = p.account;
  ++seating.InfoMessageCount;

  if (t.Players[0].seatMask == 0) t.Players[0].seatMask = p.ownSeat & kSeatMaskBits;
  const int r = RelativeSeat(client, p.seat);
  if (r == 0) t.readyGiven = false;

  // The fourth person before any deal: the table comes up and the lobby goes down.
  if (t.PlayerCount++ == 3 && !client.session.DealtSinceLogin) {
    m.form.SetWindowState(WindowState::kNormal);
    MinimizeLobby(client.session);
    m.form.Activate();
  }

  if (r > 0) {
    const std::string& previous = t.PreviousNames[r - 1];
    if (!previous.empty() && previous != t.Players[r].name && seating.RoundCounter > 0) client.plugin.ClearUser(r);
  }

  ShowWealthMultiplier(client, r, Count32(p.wealth));

  t.Players[r].name = account;
  if (r > 0) t.Players[r].seatMask = p.seat & kSeatMaskBits;

  PlayerInfo& info = t.PlayerInfos[r];
  FillPlayerInfo(info, p);
  const int coinClass = CoinClass(info.coins);

  if (p.noPlugin != 0 || client.session.launch.pluginSwitch != 1) {
    client.plugin.notToBeUsed = true;
  } else if (!client.plugin.Loaded() && !client.plugin.notToBeUsed) {
    LoadPlugin(client);
  }
  TellPlugin(client, r);

  LoadResourcePicture(client, client.ui.pictures.ReadyPictures[coinClass], *m.OK[r]);
  if (p.ready == 1) SetReady(client, r, true);

  if (OthersReady(t) && !client.session.DealtSinceLogin) {
    ResetTable(client);
    ClearMatchState(client);
    t.NextGamePrepared = true;
  }

  ShowSeat(client, r, PortraitNumber(info.portraitCode));

  if (t.PlayerCount == 4 && !t.NextGamePrepared) {
    ResetTable(client);
    ClearMatchState(client);
    t.NextGamePrepared = true;
    m.Sysmsg[0]->ClearItems();
    m.Sysmsg[0]->AddItem(kTableFullLine);
  }

  if (seating.InfoMessageCount == 3) {
    seating.InfoMessageCount = 4;
    AssignVoices(client);
  }
}

void AddCoinChange(Client& client, int r, const msg::CoinChange& p) {
  double change = Amount64(p.amount);
  if (p.negative()) change = -change;
  double& coins = client.table.PlayerInfos[r].coins;
  coins = std::max(coins + change, 0.0);
  client.MainForm.Cash[r]->SetCaption(CoinCaption(coins));
}

void OnCoinChange(Client& client, const msg::CoinChange& p) {
  // Accounts compare as the bytes they were sent as, whichever way each message decodes them.
  const std::string& account = p.account;
  for (int k = 1; k <= 3; ++k) {
    if (codepage::FromUtf8(client.table.PlayerInfos[k].account) != account) continue;
    AddCoinChange(client, k, p);
    return;
  }
}

void VacateSeat(Client& client, int r) {
  if (r < 1 || r > 3) return;
  auto& t = client.table;
  SetReady(client, r, false);
  client.MainForm.Tou[r]->SetPicture(kNoPicture);
  t.Players[r].name.clear();
  t.PreviousNames[r - 1].clear();
  ClearPlayerInfo(t.PlayerInfos[r]);
}

void Tou_MouseMove(Client& client, int r) {
  if (!IsSeat(r)) return;
  InformationForm& card = client.Information;
  const PlayerInfo& info = client.table.PlayerInfos[r];
  if (card.form.visible() || info.nickname.empty()) return;

  const Form& main = client.MainForm.form;
  double left = 0;
  double top;
  if (r > 0) {
    top = 0.11 * main.height();
    left = static_cast<double>(static_cast<long long>((r - 1) * main.width()) / 3);
  } else {
    top = (client.ui.ScaleX < 1 ? 0.3 : 0.42) * main.height();
  }
  card.form.Move(main.left() + left, main.top() + top);

  card.Inf[0]->SetCaption(info.nickname);
  card.Inf[1]->SetCaption(info.sex == 0 ? "女" : "男");
  card.Inf[2]->SetCaption(info.location);
  card.Inf[3]->SetCaption(Decimal(info.points));
  card.Inf[4]->SetCaption(Decimal(info.credit));
  card.Inf[5]->SetCaption(std::to_string(info.logins));
  card.Inf[6]->SetCaption(std::to_string(info.drops));
  card.Inf[7]->SetCaption(std::to_string(info.wins));
  card.Inf[8]->SetCaption(std::to_string(info.losses));
  card.form.Show();
}

void HideInformationCard(Client& client) {
  client.Information.form.Hide();
  client.MingXi.form.Hide();
}

void Tou_Click(Client& client, int r) {
  if (!client.session.SessionActive || r < 1 || r > 3) return;
  const PlayerInfo& info = client.table.PlayerInfos[r];
  if (info.nickname.empty()) return;
  auto& seating = client.seating;
  Control& chat = *client.MainForm.Chat;

  std::string prefix = "你对" + info.nickname + "说 ：";
  std::string kept = chat.text();
  seating.ChatTarget = client.table.Players[r].seatMask;
  // The text typed after the previous addressee's prefix stays; the prefix itself is replaced.
  if (!kept.empty() && kept.find(seating.ChatPrefix) != std::string::npos) {
    const std::size_t length = codepage::Length(kept);
    const std::size_t oldLength = codepage::Length(seating.ChatPrefix);
    kept = codepage::Right(kept, length - std::min(length, oldLength));
  }
  seating.ChatPrefix = prefix;
  chat.SetTextValue(prefix + kept);
  chat.SetSelStart(codepage::Length(chat.text()));
  client.MainForm.form.SetFocus(&chat);
}

}  // namespace jj
