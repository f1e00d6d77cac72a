/*
 * Turns the server's player records into a seated table and keeps names, coins, ready marks and
 * voices in step with it. OnPlayerInfo does the main work: it finds the relative seat, stores the
 * record in Players[r] and PlayerInfos[r], and only then tells the plug-in and draws the seat from
 * what was stored. Seat 0 is the own place; PreviousNames covers the other three, at r - 1.
 * Hovering over and clicking portraits read the same records, where an empty nickname means an
 * empty seat.
 */
#include "flow/players.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "flow/client.h"
#include "flow/props_plugin.h"
#include "flow/reset.h"
#include "flow/round_end.h"
#include "platform/codepage.h"
#include "session/lobby.h"
#include "table/player_records.h"
#include "table/seats.h"
#include "ui/layout.h"
#include "ui/seat_view.h"
#include "ui/spoken.h"
#include "ui/web_panels.h"

namespace jj {

namespace {

constexpr const char* kTableFullLine = "游戏将在15秒内开始";
constexpr const char* kVoiceSet = "27";
constexpr const char* kVoiceNumbers[4] = {"10", "20", "30", "40"};

JjPluginText PluginText(std::string_view s) {
  JjPluginText t{};
  // Longer text is cut to leave one byte; t starts zeroed, so the result stays terminated.
  std::memcpy(t.text, s.data(), std::min(s.size(), sizeof t.text - 1));
  return t;
}

// The plug-in is told of every seat with coins. The table's own portrait gives way only to a
// plug-in that says it draws the seats itself.
void TellPlugin(Client& client, int r) {
  auto& plugin = client.plugin;
  const PlayerInfo& info = client.table.PlayerInfos[r];
  if (!plugin.Loaded() || !plugin.api().SetUserinfo || info.coins <= 0) return;
  // The plug-in gets pointers to local copies, so nothing it writes through them reaches the
  // table's records.
  JjPluginText nickname = PluginText(info.nickname);
  JjPluginText name = PluginText(client.table.Players[r].name);
  JjPluginText tag = PluginText(info.tag);
  JjPluginText portrait = PluginText(info.portraitCode);
  std::int32_t seatMask = client.table.Players[r].seatMask;
  std::int32_t seat = r;
  std::int32_t sex = info.sex;
  const std::int32_t hasCredit = info.credit != 0 ? 1 : 0;
  // An answer of 0 is a refusal: the plug-in is shut down and barred, so OnPlayerInfo does not
  // load it again for the next person.
  if (plugin.api().SetUserinfo(&nickname, &name, &seatMask, &seat, hasCredit, &sex, &tag, &portrait) == 0) {
    ExitPlugin(client, 0);
    plugin.notToBeUsed = true;
  }
  // Loaded is asked again because the refusal above shuts the plug-in down.
  if (!plugin.Loaded() || !plugin.api().DrawsSeats || plugin.api().DrawsSeats() == 0) return;
  Control& tou = *client.MainForm.Tou[r];
  tou.SetVisible(false);
  tou.SetEnabled(false);
}

}  // namespace

void SetReady(Client& client, int r, bool ready) {
  if (!IsSeat(r)) return;
  client.table.Players[static_cast<std::size_t>(r)].ready = ready;
  ShowReadyMark(client, r, ready);
  NameSeats(client);
}

void AssignVoices(Client& client) {
  auto& s = client.seating;
  s.maleVoiceTaken.fill(false);
  s.femaleVoiceTaken.fill(false);
  client.platform.Randomize();
  for (PlayerInfo& info : client.table.PlayerInfos) {
    if (info.sex == 0 || info.sex == 1) {
      // A random 0.6 draws slot 2; the slot TakeVoiceSlot returns, which may differ from the draw,
      // picks the number, so k = 2 gives "30". Men and women use separate taken lists, so one of
      // each may share a number.
      const int drawn = static_cast<int>(client.platform.Random() * 4);
      const int k = TakeVoiceSlot(info.sex == 1 ? s.maleVoiceTaken : s.femaleVoiceTaken, drawn);
      info.voiceSet = kVoiceSet;
      info.voiceNo = kVoiceNumbers[k];
    }
    // Set for every record, even one whose sex is neither 0 nor 1 and which therefore got no voice
    // number.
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

  // The own mask is taken only while it is still 0, so later records leave it alone.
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

  RecordWealth(t, r, WealthOf(p));
  if (t.WealthMultiplier == 0) {
    SetWealthLabelVisible(client, false);
  } else {
    ShowWealthMarks(client, LowestWealthMultiplier(t));
  }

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
  // Has to follow FillPlayerInfo and the loading above: it reads the stored coins and texts, and a
  // plug-in started by this very record must hear of this seat too.
  TellPlugin(client, r);

  ShowReadyPicture(client, r, coinClass);
  if (p.ready == 1) SetReady(client, r, true);

  // Setting NextGamePrepared here also keeps the full-table branch further down from clearing the
  // table a second time for the same record.
  if (OthersReady(t) && !client.session.DealtSinceLogin) {
    ResetTable(client);
    ClearMatchState(client);
    t.NextGamePrepared = true;
  }

  const int portrait = PortraitNumber(info.portraitCode);
  ShowSeat(client, r, portrait);
  seating.seatPortraits[r] = {info.nickname, std::to_string(portrait)};

  if (t.PlayerCount == 4 && !t.NextGamePrepared) {
    ResetTable(client);
    ClearMatchState(client);
    t.NextGamePrepared = true;
    ShowFirstMessageLine(client, kTableFullLine);
  }

  // Tested for equality, so the records after the third leave the voices already given unchanged.
  if (seating.InfoMessageCount == 3) {
    seating.InfoMessageCount = 4;
    AssignVoices(client);
  }
  NameSeats(client);
}

void AddCoinChange(Client& client, int r, const msg::CoinChange& p) {
  if (!IsSeat(r)) return;
  TakeCoinChange(client.table.PlayerInfos[r], p);
  ShowCoins(client, r);
}

void OnCoinChange(Client& client, const msg::CoinChange& p) {
  // Accounts compare as the bytes they were sent as, whichever way each message decodes them.
  const std::string& account = p.account;
  // Seat 0 is not searched, as the own coins come through OnOwnCoins. The first match ends the
  // search, and an unknown account changes nothing.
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
  HidePortrait(client, r);
  t.Players[r].name.clear();
  t.PreviousNames[r - 1].clear();
  ClearPlayerInfo(t.PlayerInfos[r]);
}

void Tou_MouseMove(Client& client, int r) {
  if (!IsSeat(r)) return;
  // A card already showing is not replaced, so HideInformationCard has to run before another
  // portrait can bring up its own.
  if (client.Information.form.visible() || client.table.PlayerInfos[r].nickname.empty()) return;
  ShowInformationCard(client, r);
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
    // With a text of length 12 and an old prefix of 7, the last 5 are kept. The min stops the
    // unsigned subtraction from wrapping when the prefix is the longer. Before any prefix was set,
    // the search finds the empty string and the whole text stays.
    kept = codepage::Right(kept, length - std::min(length, oldLength));
  }
  seating.ChatPrefix = prefix;
  chat.SetTextValue(prefix + kept);
  chat.SetSelStart(codepage::Length(chat.text()));
  client.MainForm.form.SetFocus(&chat);
}

}  // namespace jj
