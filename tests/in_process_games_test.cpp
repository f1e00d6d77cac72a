// Four whole clients play whole games in a row against the reference server's table in one
// process, on one virtual clock. Each client's hand is the server's deal, and after each game its
// score board, table history and coins are what the server decided, at tables with different rules
// and players; at some a fifth client watches, and sees the same but the watched hand. A field read elsewhere than it is written shows up here as a disagreement.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "flow/client.h"
#include "flow/selection.h"
#include "flow/table_load.h"
#include "profile.h"
#include "room_bridge.h"
#include "scoring.h"
#include "sim/sim_platform.h"

namespace jj::test {
namespace {

// How a player plays.
enum class Habit {
  kClicks,  // the hint and play buttons, the declaration buttons and 继续, after a moment's thought
  kWaits,   // touches nothing: the client's clocks act and its countdown says ready
  kHides,   // presses F1 at the first deal: the client plays on by itself, hidden, on short clocks
};

struct TableCase {
  const char* name;
  std::uint64_t seed;
  std::array<Habit, 4> habits;
  int games = 26;
  std::uint32_t stake = 100;
  int fee = 0;
  std::uint64_t cap = 0;
  int wealth = 0;
  bool splitDeal = false;
  std::uint8_t autoHide = 0;  // time-outs after which the client hides and plays by itself
  std::int64_t startCoins = 10000;
  bool spectator = false;  // a fifth client watches from behind a player
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

// JJ_GAMES plays that many games at every table instead, for long runs by hand.
int GamesOf(const TableCase& c) {
  const char* games = std::getenv("JJ_GAMES");
  if (!games) return c.games;
  const long n = std::strtol(games, nullptr, 10);
  return n > 0 && n <= 1'000'000 ? static_cast<int>(n) : c.games;
}

// JJ_FORM_DUMP names a folder: each client's forms are written there whenever they changed, for
// comparing the screens of two builds by hand.
void DumpForms(const Desktop& desktop, std::int64_t now, std::ostream& out) {
  out << "@" << now << "\n";
  for (const Form* f : desktop.forms()) {
    out << f->name() << " " << f->visible() << " " << f->left() << "," << f->top() << " " << f->width() << "x"
        << f->height() << " [" << f->caption() << "]" << (f->focus() ? " focus=" + f->focus()->name() : "") << "\n";
    for (const Control* c : f->zOrder()) {
      out << "  " << c->name() << "(" << c->index() << ") " << c->visible() << c->enabled() << " " << c->left() << ","
          << c->top() << " " << c->width() << "x" << c->height() << " p" << c->picture() << " [" << c->caption()
          << "] " << c->foreColor() << "/" << (c->hasBackColor() ? std::to_string(c->backColor()) : "-") << " "
          << c->fontSize() << (c->fontBold() ? "b" : "") << " t[" << c->toolTip() << "] x" << c->text() << " l"
          << c->listIndex() << ":" << c->items().size() << (c->items().empty() ? "" : c->items().back()) << "\n";
    }
  }
}

std::vector<std::uint32_t> Sorted(std::vector<std::uint32_t> codes) {
  std::sort(codes.begin(), codes.end());
  return codes;
}

std::vector<std::uint32_t> Codes(const std::vector<server::Card>& cards) {
  std::vector<std::uint32_t> out;
  for (const auto& c : cards) out.push_back(c.Code());
  return Sorted(out);
}

// Card codes in hex, for messages.
std::string Hex(const std::vector<std::uint32_t>& codes) {
  std::ostringstream out;
  out << std::hex;
  for (auto c : codes) out << c << ' ';
  return out.str();
}

// One person at the table, with a whole client of its own on the shared clock.
class Player {
 public:
  Player(sim::SimClock& clock, std::string account, Habit habit, std::uint64_t seed, bool watches = false)
      : account(std::move(account)), watches(watches), platform(clock, seed), client(platform), habit_(habit), rng_(seed) {
    platform.windowLink.windows.insert(kDefaultLobbyTitle);
    if (const char* screen = std::getenv("JJ_SCREEN")) {
      int w = 0, h = 0;
      if (std::sscanf(screen, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) platform.screen = {w, h};
    }
  }

  void Launch() {
    std::string line = account + "$pw-" + account + "$127.0.0.1$9000$锦九一号房$0$$0$$$0$$$0$0$";
    if (watches) line += "7";  // the spectator's form of the line
    platform.Invoke([&] { MainForm_Load(client, line); });
    platform.windowLink.Clear();
  }

  // Times the client brought the lobby back since it started up: a packet it could not take, or
  // a table it gave up.
  int lobbyRestores() const { return restores_ + platform.windowLink.Restores(); }

  // One look at the screen, and what the player does about it.
  void Glance(std::int64_t now) {
    if (platform.ended()) return;
    // What the backend records for other tests would only grow over a long run.
    platform.soundDevice.calls.clear();
    restores_ += platform.windowLink.Restores();
    platform.windowLink.Clear();
    auto& m = client.MainForm;
    if (habit_ == Habit::kHides && !hidden_ && client.table.GameRunning) {
      hidden_ = true;
      int key = vk::kF1;
      platform.Invoke([&] { m.Pic1->onKeyDown(key, 0); });
    }
    if (habit_ != Habit::kClicks) return;
    const Ask ask = Asked();
    if (ask != asked_) {
      asked_ = ask;
      actAt_ = now + std::uniform_int_distribution<int>(100, ask == Ask::kContinue ? 3000 : 900)(rng_);
      return;
    }
    if (ask == Ask::kNothing || now < actAt_) return;
    asked_ = Ask::kNothing;
    switch (ask) {
      case Ask::kDeclare: Declare(); break;
      case Ask::kTurn: Turn(); break;
      case Ask::kContinue: Click(*m.AnNiu[2]); break;
      case Ask::kNothing: break;
    }
  }

  const std::string account;
  const bool watches;
  sim::SimPlatform platform;
  Client client;
  std::uint64_t dumped = 0;  // the desktop's revision last written by JJ_FORM_DUMP
  int ruleNotices = 0;  // plays the hint proposed that the client's own rule check then refused

 private:
  enum class Ask { kNothing, kDeclare, kTurn, kContinue };

  static bool Shown(const Control& c) { return c.visible() && c.enabled(); }

  Ask Asked() const {
    const auto& m = client.MainForm;
    if (std::any_of(m.btnJiaofen.begin(), m.btnJiaofen.end(), [](const Control* b) { return Shown(*b); })) {
      return Ask::kDeclare;
    }
    if (Shown(*m.Operation[0])) return Ask::kTurn;
    if (client.Score.form.visible()) return Ask::kContinue;
    return Ask::kNothing;
  }

  void Click(Control& c) {
    if (Shown(c) && c.onClick) platform.Invoke([&] { c.onClick(); });
  }

  // Mostly 过 (the last button of every prompt), now and then whatever else is offered.
  void Declare() {
    std::vector<Control*> shown;
    for (Control* b : client.MainForm.btnJiaofen) {
      if (Shown(*b)) shown.push_back(b);
    }
    if (shown.empty()) return;
    const bool pass = std::uniform_int_distribution<int>(0, 9)(rng_) < 7;
    Click(*shown[pass ? shown.size() - 1 : std::uniform_int_distribution<std::size_t>(0, shown.size() - 1)(rng_)]);
  }

  // The hint, then play what it raised; pass when it raised nothing.
  void Turn() {
    auto& m = client.MainForm;
    Click(*m.Operation[1]);
    if (!Shown(*m.Operation[0])) return;  // the hint passed by itself
    bool raised = false;
    for (int k = 0; k < client.table.Players[0].handCount; ++k) raised |= IsRaised(client, k);
    if (raised) {
      Click(*m.Operation[0]);
      if (!client.ChuPai.form.visible()) return;
      ++ruleNotices;
      Click(*client.ChuPai.Label1);
      Click(*m.Operation[5]);  // lower them again
    }
    Click(*m.Operation[2]);
  }

  Habit habit_;
  std::mt19937_64 rng_;
  int restores_ = 0;  // counted before the backend's record was cleared
  bool hidden_ = false;
  Ask asked_ = Ask::kNothing;
  std::int64_t actAt_ = 0;
};

// What the server decided about one seat in one game, and what it keeps about the player after it.
struct SeatEnd {
  std::string account;
  server::SeatResult result;
  int place = 0;
  std::vector<std::uint32_t> cardsLeft;
  bool keySide = false;
  std::int64_t coins = 0;  // after the game and the table's charge
  std::int32_t wins = 0, losses = 0;
  int level = 0;
  std::uint16_t lastStamp = 0;  // of the last record or coin message this seat was sent
};

struct GameEnd {
  std::uint32_t number = 0;
  server::Outcome outcome;
  std::array<SeatEnd, 4> seats;
  std::uint16_t watcherStamp = 0;  // of the last record or coin message the watcher was sent
};

class InProcessGames : public ::testing::TestWithParam<TableCase> {
 protected:
  static constexpr std::int64_t kGlanceMs = 50;
  // Far longer than any game takes: a game not over by then is stuck.
  static constexpr std::int64_t kGameLimitMs = 30 * 60 * 1000;

  void SetUp() override {
    const TableCase& c = GetParam();
    server::ServerOptions options;
    options.autoHide = c.autoHide;
    auto& g = options.game;
    g.seed = c.seed;
    g.turnSeconds = 2;
    // Four clients on one clock lay out their hands one after the other (one's animation waits run
    // the others'), so the last one starts its first clock later than any real client would.
    g.graceSeconds = 10;
    g.score.stake = c.stake;
    g.score.feePercent = c.fee;
    g.score.cap = c.cap;
    g.score.wealth = c.wealth;
    g.splitDeal = c.splitDeal;
    g.startCoins = c.startCoins;
    server::AccountBook accounts;
    for (int k = 0; k < 4; ++k) {
      const std::string account = std::string(c.name) + "-" + std::to_string(k);
      ASSERT_TRUE(accounts.Add(account, "pw-" + account));
      players_.push_back(std::make_unique<Player>(clock_, account, c.habits[k], c.seed * 4 + k));
    }
    if (c.spectator) {
      const std::string account = std::string(c.name) + "-w";
      ASSERT_TRUE(accounts.Add(account, "pw-" + account));
      options.spectators.insert(account);
      players_.push_back(std::make_unique<Player>(clock_, account, Habit::kWaits, c.seed * 4 + 4, true));
    }
    bridge_ = std::make_unique<RoomBridge>(clock_, options, accounts);
    bridge_->onSent = [this](int seat, const Packet&) { Sent(seat); };
    bridge_->onReport = [this](const std::string& line) { Reported(line); };
    for (auto& p : players_) bridge_->Connect(p->platform.peer);
  }

  server::Room& room() { return bridge_->room(); }

  // The deal as the game starts, and the stamp of each seat's last packet of the game's end.
  void Sent(int seat) {
    const server::Game* game = room().game();
    if (!game) return;
    if (!deals_.contains(game->number())) {
      Deal& d = deals_[game->number()];
      d.at = clock_.now();
      for (int s = 0; s < 4; ++s) {
        d.hands[s] = Codes(game->dealt(s));
        d.coinsBefore[s] = room().stats(room().profile(s).account)->coins;
      }
    }
    if (game->phase() != server::Phase::kOver) return;
    endStamps_[game->number()][seat] = bridge_->lastStamp(seat);
    // A watcher gets a packet for the watched seat just before that seat does.
    for (const auto& p : players_) {
      if (p->watches) watcherEndStamps_[game->number()] = bridge_->lastStampTo(p->platform.peer);
    }
  }

  // The server refusing what a client sent, or acting for a client, means the two disagree: the
  // client's own clock or player acts before the server's grace runs out.
  void Reported(const std::string& line) {
    const bool refused = line.find(" refused") != std::string::npos;
    if (!refused && !line.ends_with(" timed out")) return;
    const server::Game* game = room().game();
    const bool declaring = game && game->phase() == server::Phase::kDeclaring;
    ADD_FAILURE() << "table " << GetParam().name << ", game " << (game ? game->number() : 0) << ": the server "
                  << (refused ? "refused what a client sent" : "acted for a client") << " while "
                  << (declaring ? "declaring" : "playing") << " " << (game ? clock_.now() - deals_[game->number()].at : 0) << " ms after the deal; its last lines:" << LastReports(8);
  }

  // The server's record of the game that just ended.
  void RecordEnd() {
    const server::Game& g = *room().lastGame();
    GameEnd end;
    end.number = g.number();
    end.outcome = g.outcome();
    const auto results = server::Settle(g.outcome(), room().settings().score, deals_.at(g.number()).coinsBefore);
    for (int s = 0; s < 4; ++s) {
      SeatEnd& e = end.seats[s];
      e.account = room().profile(s).account;
      e.result = results[s];
      e.place = g.outcome().places[s];
      e.cardsLeft = Codes(g.hand(s));
      e.keySide = g.outcome().keySide[s];
      const server::PlayerStats& st = *room().stats(e.account);
      e.coins = st.coins;
      e.wins = st.wins;
      e.losses = st.losses;
      e.level = server::LevelOf(st.points);
      e.lastStamp = endStamps_[g.number()][s];
    }
    end.watcherStamp = watcherEndStamps_[g.number()];
    ends_.push_back(std::move(end));
  }

  std::string Where(const Player& p, std::uint32_t game) const {
    return "table " + std::string(GetParam().name) + ", game " + std::to_string(game) + ", client " + p.account;
  }
  std::string Where(const Player& p, const GameEnd& end, int relative, int seat) const {
    return Where(p, end.number) + ", its seat " + std::to_string(relative) + " (server seat " + std::to_string(seat) +
           ", " + end.seats[seat].account + ")";
  }

  void CheckHand(const Player& p, int seat) {
    const auto& own = p.client.table.Players[0];
    const std::uint32_t game = p.client.session.GameNumber;
    std::vector<std::uint32_t> hand;
    for (int k = 0; k < own.handCount && k < 10; ++k) hand.push_back(own.hand[k].code);
    // A watcher sees the backs of the watched hand, never its cards.
    const auto want = p.watches ? std::vector<std::uint32_t>(10, kHiddenCard) : deals_.at(game).hands[seat];
    EXPECT_EQ(Hex(Sorted(hand)), Hex(want))
        << Where(p, game) << ": the hand after the deal is not the server's deal (card codes in hex)";
  }

  // The board, the history and the cards left, as the client shows the results of a game.
  void CheckBoard(const Player& p, int own, const GameEnd& end, std::array<std::vector<std::string>, 4>& history,
                  std::array<std::int64_t, 4>& sums) {
    static constexpr const char* kFlagLines[8] = {"天宣 ×4", "天踹 ×4", "独 ×10", "宣 ×2",
                                                  "揪 ×2",   "踹 ×2",   "反踹 ×2", "天揪 ×4"};
    static constexpr bool kSideFlag[8] = {true, true, false, true, true, false, false, true};
    const Client& c = p.client;
    const server::Outcome& o = end.outcome;
    const bool alone = o.columns[2] != 0;  // somebody declared 独: the sides' lines say nothing
    const int firstOut = static_cast<int>(std::find(o.places.begin(), o.places.end(), 1) - o.places.begin());

    for (int r = 0; r < 4; ++r) {
      const int s = (own + r) & 3;
      const SeatEnd& e = end.seats[s];
      const server::SeatResult& res = e.result;
      const std::string where = Where(p, end, r, s);
      const auto lines = c.Score.State[r]->items();
      auto expectLine = [&](const std::string& line, bool present, const char* what) {
        const bool has = std::find(lines.begin(), lines.end(), line) != lines.end();
        EXPECT_EQ(has, present) << where << ": " << what << " line \"" << line << "\" "
                                << (present ? "missing from" : "on") << " the score board";
      };
      const bool won = res.sign == 1;
      auto total = [&](std::uint64_t v) {
        return won ? "总分：" + std::to_string(v) + "金币" : (v != 0 ? "总分：- " : "总分： ") + std::to_string(v) + "金币";
      };

      ASSERT_EQ(c.table.PlayerInfos[r].account, e.account) << where << ": somebody else in this seat";
      ASSERT_FALSE(lines.empty()) << where << ": no score board";
      EXPECT_EQ(lines[0], "房间底金：" + std::to_string(GetParam().stake) + "金币") << where;
      expectLine(e.place == 1 ? " 贡 " : "第 " + std::to_string(e.place) + " 名", true, "place");
      expectLine("本局倍数：" + std::to_string(o.multiplier), true, "multiplier");
      for (int k = 0; k < 8; ++k) {
        if (o.columns[k] == 0 || !(alone && kSideFlag[k])) expectLine(kFlagLines[k], o.columns[k] != 0, "declaration");
      }
      expectLine("    锦九方", !alone && e.keySide, "key side");
      const bool captured = !alone && o.doubleFactor == 1 && o.captureFactor > 1;
      const bool capturing = captured && e.keySide == end.seats[firstOut].keySide;
      expectLine("全捕 ×4", capturing && o.captureFactor == 4, "capture");
      expectLine("半捕 ×2", capturing && o.captureFactor == 2, "capture");
      expectLine("双锦九 ×3", !alone && o.doubleFactor == 3, "both key fives");
      expectLine("封顶", res.capped, "limit");
      if (GetParam().wealth != 0) {
        const std::string v = std::to_string(res.subtotal);
        expectLine(res.subtotalSign == 1   ? "小计： " + v + "金币"
                   : res.subtotalSign == 2 ? "小计：-" + v + "金币"
                                           : "小计：0",
                   true, "subtotal");
        expectLine("财富加倍 ×" + std::to_string(GetParam().wealth), true, "wealth");
      }
      expectLine(total(res.total), true, "total");
      expectLine(" 平局 ", res.total == 0, "draw");
      if (won) expectLine(o.note, true, "note");
      EXPECT_EQ(c.Score.State[r + 4]->items(),
                std::vector<std::string>{won ? "最终分：" + std::to_string(res.after) + "金币" : total(res.after)})
          << where << ": the final result";

      history[r].push_back(won || res.after == 0 ? std::to_string(res.after) : "-" + std::to_string(res.after));
      // The whole history now and then, its newest line every game: a long run must not check in
      // time that grows with the games played.
      const auto& grades = c.Hero.Grade[r]->items();
      if (history[r].size() <= 50 || history[r].size() % 100 == 0) {
        EXPECT_EQ(grades, history[r]) << where << ": the table history";
      } else {
        ASSERT_EQ(grades.size(), history[r].size()) << where << ": rounds in the table history";
        EXPECT_EQ(grades.back(), history[r].back()) << where << ": the table history's newest round";
      }
      sums[r] += std::stoll(history[r].back());
      EXPECT_EQ(c.Hero.sunScore[r]->caption(), std::to_string(sums[r])) << where << ": the history's running total";

      std::vector<std::uint32_t> held;
      const auto& seatCards = c.table.Players[r];
      for (int k = 0; k < seatCards.handCount && k < 10; ++k) held.push_back(seatCards.hand[k].code);
      EXPECT_EQ(Hex(Sorted(held)), Hex(e.cardsLeft))
          << where << (r == 0 ? ": the cards left in the own hand (hex)" : ": the cards left, shown face up (hex)");
      EXPECT_EQ(c.MainForm.Level[r]->caption(), server::LevelTitle(e.level)) << where << ": the level";
    }
    EXPECT_EQ(c.Hero.Num->items().size(), history[0].size()) << Where(p, end.number) << ": rounds in the history";
  }

  // Coins, wins and losses, once the client has taken in the game's records and coin messages.
  void CheckBooks(const Player& p, int own, const GameEnd& end) {
    const Client& c = p.client;
    for (int r = 0; r < 4; ++r) {
      const int s = (own + r) & 3;
      const SeatEnd& e = end.seats[s];
      const std::string where = Where(p, end, r, s);
      const PlayerInfo& info = c.table.PlayerInfos[r];
      EXPECT_EQ(info.coins, static_cast<double>(e.coins)) << where << ": coins";
      EXPECT_EQ(c.MainForm.Cash[r]->caption(), std::to_string(e.coins) + "金币") << where << ": the coins shown";
      EXPECT_EQ(info.wins, e.wins) << where << ": wins";
      EXPECT_EQ(info.losses, e.losses) << where << ": losses";
    }
  }

  static std::string MessageLines(const Player& p) {
    std::string out;
    for (const Control* list : p.client.MainForm.Sysmsg) {
      for (const auto& line : list->items()) out += "\n  " + line;
    }
    return out;
  }

  std::string LastReports(std::size_t n) const {
    const auto& all = bridge_->reports;
    std::string out;
    for (std::size_t i = all.size() > n ? all.size() - n : 0; i < all.size(); ++i) out += "\n  " + all[i];
    return out;
  }

  struct Deal {
    std::int64_t at = 0;
    std::array<std::vector<std::uint32_t>, 4> hands;
    std::array<std::int64_t, 4> coinsBefore{};
  };

  sim::SimClock clock_;
  std::unique_ptr<RoomBridge> bridge_;
  std::vector<std::unique_ptr<Player>> players_;
  std::map<std::uint32_t, Deal> deals_;
  std::map<std::uint32_t, std::array<std::uint16_t, 4>> endStamps_;
  std::map<std::uint32_t, std::uint16_t> watcherEndStamps_;
  std::vector<GameEnd> ends_;
};

TEST_P(InProcessGames, EveryClientShowsWhatTheServerDecided) {
  const TableCase& c = GetParam();
  for (auto& p : players_) p->Launch();

  struct Progress {
    std::uint32_t handChecked = 0;  // the last game whose deal was checked
    std::size_t boardsChecked = 0;
    std::size_t booksChecked = 0;
    std::array<std::vector<std::string>, 4> history;
    std::array<std::int64_t, 4> sums{};
  };
  std::vector<Progress> progress(players_.size());
  const auto games = static_cast<std::size_t>(GamesOf(c));
  auto allBooked = [&] {
    return std::all_of(progress.begin(), progress.end(), [&](const Progress& d) { return d.booksChecked >= games; });
  };

  std::int64_t gameStartedAt = clock_.now();
  while (!allBooked() && !HasFailure()) {
    clock_.RunFor(kGlanceMs);
    const std::int64_t now = clock_.now();
    if (static_cast<std::size_t>(room().gamesPlayed()) > ends_.size()) {
      RecordEnd();
      gameStartedAt = now;
    }
    ASSERT_LT(now - gameStartedAt, kGameLimitMs)
        << "table " << c.name << ": game " << ends_.size() + 1 << " is not over; the server's last lines:"
        << LastReports(12);
    for (std::size_t i = 0; i < players_.size(); ++i) {
      Player& p = *players_[i];
      Progress& done = progress[i];
      p.Glance(now);
      if (const char* folder = std::getenv("JJ_FORM_DUMP"); folder && p.client.desktop.revision() != p.dumped) {
        p.dumped = p.client.desktop.revision();
        std::ofstream out(std::string(folder) + "/" + c.name + "-" + p.account + ".txt", std::ios::app);
        DumpForms(p.client.desktop, now, out);
      }
      ASSERT_FALSE(p.platform.ended()) << p.account << " ended its program (status " << p.platform.exitCode()
                                       << ") at " << now << " ms; its message lines:" << MessageLines(p);
      ASSERT_EQ(p.lobbyRestores(), 0) << p.account << " brought the lobby back at " << now
                                      << " ms; its message lines:" << MessageLines(p);
      ASSERT_TRUE(p.platform.messageBoxes.empty()) << p.account << ": " << p.platform.messageBoxes.front().text;
      ASSERT_FALSE(p.client.frmOtherExit.form.visible())
          << p.account << " shows the notice \"" << p.client.frmOtherExit.Label1->caption() << "\" at " << now << " ms";
      const auto seat = p.watches ? bridge_->WatchedSeatOf(p.platform.peer) : bridge_->SeatOf(p.platform.peer);
      if (!seat) continue;
      const Client& cl = p.client;
      if (cl.session.GameNumber > done.handChecked && cl.cards.DealtSoFar == 10) {
        done.handChecked = cl.session.GameNumber;
        CheckHand(p, *seat);
      }
      // The board is read as it comes up (getting ready for the next game clears the cards shown
      // on it), the books once the client has taken in every record and coin message of the game.
      if (done.boardsChecked < ends_.size() && cl.seating.RoundCounter > static_cast<int>(done.boardsChecked)) {
        CheckBoard(p, *seat, ends_[done.boardsChecked], done.history, done.sums);
        ++done.boardsChecked;
      }
      const auto stamp = static_cast<std::uint16_t>(cl.session.SessionStamp[0] << 8 | cl.session.SessionStamp[1]);
      const GameEnd* booked = done.booksChecked < ends_.size() ? &ends_[done.booksChecked] : nullptr;
      if (done.booksChecked < done.boardsChecked &&
          stamp >= (p.watches ? booked->watcherStamp : booked->seats[*seat].lastStamp)) {
        CheckBooks(p, *seat, ends_[done.booksChecked]);
        ++done.booksChecked;
      }
    }
  }
  if (HasFailure()) return;  // the first disagreement says it; what follows from it would not

  for (std::size_t i = 0; i < players_.size(); ++i) {
    const Player& p = *players_[i];
    SCOPED_TRACE(p.account);
    EXPECT_GE(progress[i].handChecked, static_cast<std::uint32_t>(GamesOf(c))) << "the last deal it took in";
    EXPECT_TRUE(p.platform.peer.connected());
    EXPECT_EQ(p.ruleNotices, 0) << "plays its hint proposed and its own rule check refused";
  }
}

using H = Habit;
INSTANTIATE_TEST_SUITE_P(
    Tables, InProcessGames,
    ::testing::Values(
        TableCase{.name = "clickers", .seed = 11, .habits = {H::kClicks, H::kClicks, H::kClicks, H::kClicks}},
        TableCase{.name = "mixed", .seed = 12, .habits = {H::kClicks, H::kWaits, H::kHides, H::kClicks},
                  .stake = 300, .fee = 5, .spectator = true},
        TableCase{.name = "waiters", .seed = 13, .habits = {H::kWaits, H::kWaits, H::kClicks, H::kWaits},
                  .wealth = 2},
        TableCase{.name = "hidden", .seed = 14, .habits = {H::kHides, H::kHides, H::kHides, H::kHides},
                  .stake = 200, .fee = 10, .cap = 1500},
        TableCase{.name = "splitdeal", .seed = 15, .habits = {H::kClicks, H::kHides, H::kClicks, H::kWaits},
                  .splitDeal = true, .spectator = true},
        TableCase{.name = "autohide", .seed = 16, .habits = {H::kWaits, H::kClicks, H::kWaits, H::kClicks},
                  .fee = 3, .autoHide = 2},
        TableCase{.name = "poor", .seed = 17, .habits = {H::kClicks, H::kClicks, H::kHides, H::kWaits},
                  .stake = 500, .wealth = 3, .startCoins = 2000},
        TableCase{.name = "capped", .seed = 18, .habits = {H::kClicks, H::kWaits, H::kClicks, H::kHides},
                  .stake = 300, .fee = 5, .cap = 1000, .wealth = 2, .spectator = true}),
    [](const auto& info) { return std::string(info.param.name); });

// Platforms on one clock: advancing it runs every platform's timers and posts in time order, a
// wait in one platform's handler runs the others' events meanwhile, and a platform that goes away
// takes its events with it.
TEST(SharedClock, RunsEveryPlatformInTimeOrder) {
  sim::SimClock clock;
  std::vector<std::string> fired;
  auto note = [&](const char* what) { fired.push_back(what + std::to_string(clock.now())); };
  sim::SimPlatform a(clock);
  auto b = std::make_unique<sim::SimPlatform>(clock);
  Timer ta(a, "a", 30, [&] { note("a"); });
  auto tb = std::make_unique<Timer>(*b, "b", 50, [&] { note("b"); });
  ta.Start();
  tb->Start();
  b->Post(20, [&] {
    note("wait");
    b->Wait(25);
    note("waited");
  });
  clock.RunFor(100);
  EXPECT_EQ(fired, (std::vector<std::string>{"wait20", "a30", "waited45", "b50", "a60", "a90", "b100"}));
  EXPECT_EQ(a.now(), 100);

  b->Post(10, [&] { note("gone"); });
  tb.reset();
  b.reset();
  fired.clear();
  clock.RunFor(60);
  EXPECT_EQ(fired, (std::vector<std::string>{"a120", "a150"}));
}

}  // namespace
}  // namespace jj::test
