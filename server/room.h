// The table as a pure, synchronous object: who sits where, readiness, bots, the running game, its
// clocks, chat, coins and players coming back. Driven by events (a packet from a seat, a lost
// connection, the clock) with the time passed in; everything it says goes to an Output. The
// network layer and the benchmark drive the same object.
#pragma once

#include <array>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bot_levels.h"
#include "deck.h"
#include "game.h"
#include "packets.h"
#include "profile.h"
#include "props.h"
#include "scoring.h"
#include "protocol/packet.h"

namespace jj::server {

using Millis = std::int64_t;

struct RoomSettings {
  std::uint64_t seed = 0;
  int turnSeconds = 20;    // byte 255 of command 6
  int bidSeconds = 8;      // the client's declaration clock
  int graceSeconds = 2;    // added before the server acts for a human
  int botDelayMs = 1000;   // how long a bot thinks
  int botChatPercent = 2;  // chance of a quick phrase after an ordinary play
  bool splitDeal = false;  // deal in two packets of five
  ScoreRules score;
  bool goldBars = false;          // purse kind of the round-end record
  std::int64_t tableCharge = 10;  // coins every player pays the table after each game
  std::int64_t minCoins = 0;      // below this after a game a player is removed; 0: never
  std::int64_t startCoins = 10000;
  int seatShuffleEvery = 0;  // every N-th game the bots change seats; 0: never
  int readySeconds = 30;     // after a game, a human not ready this long is made ready
  int games = 0;             // the table deals this many games and then no more; 0: no limit
  int botWaitSeconds = -1;   // with a human waiting this long, bots fill the table; -1: never
  int bots = 0;              // seats kept filled with bots
  BotLevel botLevel = BotLevel::kEasy;  // how the bots play
  // Who plays a bot's seat, when not the level above: measuring puts different levels side by side.
  std::function<std::unique_ptr<Bot>(int seat)> makeBot;
  PropRules props;           // the props plug-in's messages and the box rounds
};

class Room {
 public:
  class Output {
   public:
    virtual ~Output() = default;
    // A packet for the player at the seat. Bots get them too, so an observer sees the whole
    // table; the network layer drops what has no connection.
    virtual void Send(int seat, const Packet& packet) = 0;
    // One event line for the operator.
    virtual void Report(const std::string& line) = 0;
    // The human at the seat is off the table: close its connection once what was sent is written.
    virtual void Dismiss(int seat) = 0;
    // A packet for a watcher, already stripped of what it may not see.
    virtual void SendToWatcher(std::uint64_t watcher, const Packet& packet) = 0;
  };

  // Enough for the rest of any game: forty single cards with three passes each, and the ends.
  static constexpr std::size_t kMaxMissedPackets = 400;
  // How long a seat whose player lost the connection in a game waits before the server plays it.
  // The client tries every 3 s, 21 times; playing for it earlier would leave cards in its hand
  // that the server has already played, since a client never takes its own seat's plays from
  // the table.
  static constexpr Millis kReconnectWindow = 70000;
  static constexpr Millis kChatInterval = 500;
  // How long a client takes to lay out a dealt hand (ten cards sliding in, 220 ms each) and sort
  // it; its first clock starts after that.
  static constexpr Millis kDealAnimation = 3000;

  Room(const RoomSettings& settings, Output& output);

  // A human logged in: the seat it already holds, else the first free one, else none.
  std::optional<int> Join(const std::string& account, Millis now);
  void OnPacket(int seat, const Packet& packet, Millis now);
  // The human's connection is gone without a leave: during a game the seat waits for it.
  void OnConnectionLost(int seat, Millis now);
  // Whether the account may come back into the running game of that number.
  bool CanReconnect(const std::string& account, std::uint32_t gameNumber) const;
  // The human is back on a new connection (already told so): it gets what it missed.
  void Reconnected(int seat, Millis now);
  // A watcher comes to the table: it sits behind a player (the first human, else the first
  // occupied seat) and gets what that player sees, except the hand and the prompts. Returns the
  // seat it watches.
  int Watch(std::uint64_t watcher, Millis now);
  void Unwatch(std::uint64_t watcher);
  bool watching(std::uint64_t watcher) const { return watchers_.contains(watcher); }
  std::optional<int> watchedSeat(std::uint64_t watcher) const {
    const auto it = watchers_.find(watcher);
    return it == watchers_.end() ? std::nullopt : std::optional<int>(it->second);
  }
  void AddBots(int count, Millis now);
  // Runs every clock that is due.
  void Tick(Millis now);
  std::optional<Millis> NextDeadline() const;

  std::optional<int> SeatOfAccount(const std::string& account) const;
  // The seat Join would give the account.
  std::optional<int> SeatFor(const std::string& account) const;
  bool occupied(int seat) const { return seats_[Index(seat)].present; }
  bool isBot(int seat) const { return seats_[Index(seat)].profile.bot; }
  bool connected(int seat) const { return seats_[Index(seat)].connected; }
  // Whether the seat's player has been dealt a game since it sat down: its client then sends no
  // keep-alives until somebody leaves.
  bool dealtSinceSeated(int seat) const { return seats_[Index(seat)].dealt; }
  const Profile& profile(int seat) const { return seats_[Index(seat)].profile; }
  bool gameRunning() const { return game_ != nullptr; }
  std::uint32_t gameNumber() const { return game_ ? game_->number() : 0; }
  const Game* game() const { return game_.get(); }
  const Game* lastGame() const { return lastGame_.get(); }
  const PlayerStats* stats(const std::string& account) const;
  int gamesPlayed() const { return gamesPlayed_; }
  const RoomSettings& settings() const { return settings_; }
  const PropBook& propBook() const { return props_; }
  // The score information (command 46) of the last game that ended.
  const props::Score& lastScore() const { return lastScore_; }

 private:
  struct Occupant {
    bool present = false;
    Profile profile;
    bool connected = false;
    bool ready = false;
    bool autopilot = false;  // left during the game: played like a bot until it ends
    bool dealt = false;
    std::optional<Millis> readyDeadline;
    std::vector<Packet> missed;
    bool missedTooMuch = false;  // the replay would be incomplete: no coming back
    std::optional<Millis> awayUntil;  // lost in a game: the seat waits until then
    Millis chatAllowedAt = 0;
  };

  static std::size_t Index(int seat) { return static_cast<std::size_t>(seat & 3); }
  Occupant& At(int seat) { return seats_[Index(seat)]; }
  std::string Name(int seat) const;
  PlayerInfo InfoOf(int seat) const;
  PlayerStats& StatsOf(int seat);

  void SendTo(int seat, const Packet& packet);
  void Broadcast(const Packet& packet);
  void Seat(int seat, Profile profile, bool ready, Millis now);
  void FreeSeat(int seat, Millis now);
  void SendInfos(int receiver);
  void SendInfos(int receiver, const std::function<void(const Packet&)>& send);
  void SendSnapshot(int seat);
  // The packet as a watcher of a seat may see it; empty when it may not.
  std::optional<Packet> ForWatcher(const Packet& packet) const;
  void CatchUpWatcher(std::uint64_t watcher, Millis now);
  // The last turn notice of a replay, with the clock the server is really running.
  Packet WithRunningClock(Packet turn, Millis now) const;
  void Replay(const std::vector<Packet>& packets, Millis now, const std::function<void(const Packet&)>& send) const;
  void UpdateBotWait(Millis now);
  void RefillBots(Millis now);

  void MaybeStart(Millis now);
  void StartGame(Millis now);
  void Apply(std::vector<GameEvent> events, Millis now);
  void ArmAction(Millis now);
  void ActFor(Millis now);
  void BotAct(int seat, Millis now);
  Bot& BotAt(int seat);
  void BotMaybeChat(int seat, bool wentOut, bool bigPlay);
  void FinishGame(Millis now);
  // The parts of finishing a game, in the order FinishGame takes them.
  std::string ResultLine(const Game& g, const std::array<SeatResult, 4>& results) const;
  void BookResults(const std::array<SeatResult, 4>& results);
  std::array<std::int64_t, 4> TableCharges();
  // The score information and, in a box game, the prizes out of the charges; the line to report.
  std::string PlayBoxRound(std::uint32_t gameNumber, const std::array<SeatResult, 4>& results,
                           const std::array<std::int64_t, 4>& charges);
  void SendRoundEnds(const Game& g, const std::array<SeatResult, 4>& results);
  void ChargeTable(const std::array<std::int64_t, 4>& charges);
  // Frees the seats of those gone and starts everybody's way to the next game.
  void SeatsAfterGame(Millis now);
  void CoinCheck(Millis now);

  void OnDeclare(int seat, const Packet& packet, Millis now);
  void OnPlay(int seat, const Packet& packet, Millis now);
  void OnSeatAction(int seat, const Packet& packet, Millis now);
  void OnChat(int seat, const Packet& packet, Millis now);
  void OnPropUse(int seat, const Packet& packet);
  void MakeReady(int seat, Millis now);
  void Leave(int seat, Millis now);

  RoomSettings settings_;
  Output& out_;
  std::array<Occupant, 4> seats_{};
  // Per seat, everything it was sent since the running game's deal.
  std::array<std::vector<Packet>, 4> gameLog_{};
  std::map<std::uint64_t, int> watchers_;  // watcher -> seat
  std::map<std::string, PlayerStats> stats_;
  std::unique_ptr<Game> game_;
  std::unique_ptr<Game> lastGame_;
  std::array<Rng, 4> botRng_{Rng(0), Rng(0), Rng(0), Rng(0)};
  std::array<std::unique_ptr<Bot>, 4> bots_;
  std::uint32_t nextGameNumber_ = 1;
  int gamesPlayed_ = 0;
  int nextBotNumber_ = 1;
  std::optional<Millis> actionDeadline_;
  Millis dealtUntil_ = 0;
  std::optional<Millis> botWaitDeadline_;
  PropBook props_;
  props::Score lastScore_;
};

}  // namespace jj::server
