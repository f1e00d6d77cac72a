/*
 * Runs one card table of four seats: who sits where, the game in progress, the clocks, and the
 * coins booked afterwards. Packets from players and calls to Tick change the Game, which answers
 * with events; Apply turns those into packets and then either arms the next clock or settles the
 * game. Packets sent through SendTo are logged during a game, shown to watchers and queued for a
 * player whose connection dropped. Time comes in as an argument, so whoever owns the room must
 * call Tick when NextDeadline falls due. Statistics belong to accounts, not seats, and outlive a
 * player's stay at the table.
 */
#include "room.h"

#include <algorithm>

#include "bot.h"
#include "packets.h"
#include "platform/codepage.h"
#include "protocol/wire.h"
#include "table.h"
#include "text.h"

namespace jj::server {
namespace {

// Any value outside 1 to 3 reads as "last", so callers test for a real place first: Apply asks
// only when the place is above 0.
const char* PlaceWord(int place) {
  switch (place) {
    case 1:
      return "first";
    case 2:
      return "second";
    case 3:
      return "third";
    default:
      return "last";
  }
}

// Only a gain needs its sign added, as to_string already writes the minus: 5 gives "+5", -5 gives
// "-5" and 0 stays "0".
std::string Signed(std::int64_t v) { return (v > 0 ? "+" : "") + std::to_string(v); }

Packet HeldPacket(int seat, const PropCounts& counts) { return props::EncodeHeld({SeatMask(seat), counts}); }

}  // namespace

Room::Room(const RoomSettings& settings, Output& output) : settings_(settings), out_(output) {}

// For report lines only. Packets and the statistics use the raw account, so this form must not
// serve as a key.
std::string Room::Name(int seat) const { return Printable(seats_[Index(seat)].profile.account); }

// Null for an account that has no entry yet. It never creates one, which lets the const InfoOf use
// it.
const PlayerStats* Room::stats(const std::string& account) const {
  const auto it = stats_.find(account);
  return it == stats_.end() ? nullptr : &it->second;
}

// Creates the entry on first use, with the starting coins. The key is the account, so a player who
// comes back, or a bot that changes seats, keeps its figures. Call it for occupied seats only: an
// empty one would book an entry under the empty profile's account.
PlayerStats& Room::StatsOf(int seat) {
  const std::string& account = At(seat).profile.account;
  auto it = stats_.find(account);
  if (it == stats_.end()) {
    PlayerStats fresh;
    fresh.coins = settings_.startCoins;
    it = stats_.emplace(account, fresh).first;
  }
  return it->second;
}

PlayerInfo Room::InfoOf(int seat) const {
  const Occupant& o = seats_[Index(seat)];
  PlayerInfo info;
  info.profile = o.profile;
  if (const auto* st = stats(o.profile.account)) info.stats = *st;
  info.seat = seat;
  info.ready = o.ready;
  info.wealth = settings_.score.wealth;
  info.plugin = settings_.props.on;
  return info;
}

// Bots are skipped, so a human whose account happens to equal a bot's is not given the bot's seat.
std::optional<int> Room::SeatOfAccount(const std::string& account) const {
  for (int s = 0; s < 4; ++s) {
    const Occupant& o = seats_[Index(s)];
    if (o.present && !o.profile.bot && o.profile.account == account) return s;
  }
  return std::nullopt;
}

// Foretells the seat Join would give without taking it: the one already held, else the lowest
// empty one, else nothing. The two must keep the same order.
std::optional<int> Room::SeatFor(const std::string& account) const {
  if (const auto held = SeatOfAccount(account)) return held;
  for (int s = 0; s < 4; ++s) {
    if (!seats_[Index(s)].present) return s;
  }
  return std::nullopt;
}

// ---- sending ----

void Room::SendTo(int seat, const Packet& packet) {
  // The order matters: log first, then watchers, then the player. An autopilot or disconnected
  // seat still feeds its log and its watchers, so a watcher sees the whole game even when the
  // player is gone.
  Occupant& o = At(seat);
  if (!o.present) return;
  if (game_ != nullptr) gameLog_[Index(seat)].push_back(packet);
  for (const auto& [watcher, watched] : watchers_) {
    if (watched != seat) continue;
    if (const auto seen = ForWatcher(packet)) out_.SendToWatcher(watcher, *seen);
  }
  if (o.autopilot) return;
  if (!o.profile.bot && !o.connected) {
    // Kept for the reconnect; chat is not worth replaying.
    if (game_ == nullptr || packet.command() == cmd::kChat || o.missedTooMuch) return;
    // One packet too many drops the whole queue, because a replay with a gap would leave the
    // client with a wrong table. The flag stops further queueing and makes CanReconnect refuse.
    if (o.missed.size() >= kMaxMissedPackets) {
      o.missedTooMuch = true;
      o.missed.clear();
      return;
    }
    o.missed.push_back(packet);
    return;
  }
  out_.Send(seat, packet);
}

// What a watcher may see of a packet sent to the player it sits behind, or nothing when the packet
// must be held back. Both live sending and the catch-up from the log pass through here, so a new
// private packet needs a case here.
std::optional<Packet> Room::ForWatcher(const Packet& packet) const {
  switch (packet.command()) {
    // The deal keeps its number of cards but each one becomes the hidden card, so a watcher can
    // draw the hand without learning it.
    case cmd::kDeal: {
      msg::Deal deal = msg::Deal::Decode(packet);
      for (auto& card : deal.cards) card = kHiddenCard;
      return deal.Encode();
    }
    case cmd::kDeclarePrompt:
    case cmd::kPluginA:
    case cmd::kPluginB:
    case cmd::kPluginScore:
      // The prompts and the props are the player's alone.
      return std::nullopt;
    case cmd::kChat:
      // Lines said to everybody; private lines and the plug-ins' traffic stay between players.
      if (wire::chat::IsPluginMessage(packet) || msg::ChatLine::Decode(packet).target != 0) return std::nullopt;
      return packet;
    default:
      return packet;
  }
}

// Puts the seconds really left into a turn notice sent late. The notice goes out unchanged when no
// deadline runs or when the actor is a bot, on autopilot or offline, since their deadlines are not
// a player's turn clock.
Packet Room::WithRunningClock(Packet turn, Millis now) const {
  if (game_ == nullptr || !actionDeadline_ || game_->actor() < 0) return turn;
  const Occupant& actor = seats_[Index(game_->actor())];
  if (actor.profile.bot || actor.autopilot || !actor.connected) return turn;
  // Undoes the sum in ArmAction. With a 20 s turn, 3 s of grace and a start at 0 the deadline is
  // 23000; at 5500 that leaves 14500 ms, rounded up to 15 s. During the deal animation the clock
  // has not started, so the full time shows. In the grace period the result falls to 0 or below,
  // and the clamp makes it 1; 255 is the most the byte holds.
  const Millis left = *actionDeadline_ - Millis{settings_.graceSeconds} * 1000 - std::max(now, dealtUntil_);
  const Millis seconds = std::clamp<Millis>((left + 999) / 1000, 1, 255);
  wire::turn::kSeconds.Put(turn, static_cast<std::uint8_t>(seconds));
  return turn;
}

// Only the last turn notice can still have a clock running, so only that one is corrected; older
// ones go out as they were. Without any turn notice lastTurn stays at packets.size(), which
// matches no index.
void Room::Replay(const std::vector<Packet>& packets, Millis now,
                  const std::function<void(const Packet&)>& send) const {
  std::size_t lastTurn = packets.size();
  for (std::size_t i = 0; i < packets.size(); ++i) {
    if (packets[i].command() == cmd::kTurn) lastTurn = i;
  }
  for (std::size_t i = 0; i < packets.size(); ++i) send(i == lastTurn ? WithRunningClock(packets[i], now) : packets[i]);
}

// A watcher sits behind one seat, so it gets a broadcast once, through that seat, and nothing
// while that seat is empty.
void Room::Broadcast(const Packet& packet) {
  for (int s = 0; s < 4; ++s) SendTo(s, packet);
}

void Room::SendInfos(int receiver, const std::function<void(const Packet&)>& send) {
  // The receiver first, so its own seat is known before the others arrive.
  send(PlayerInfoPacket(InfoOf(receiver), receiver));
  for (int s = 0; s < 4; ++s) {
    if (s != receiver && seats_[Index(s)].present) send(PlayerInfoPacket(InfoOf(s), receiver));
  }
}

// This form goes through SendTo, so the packets also reach the seat's watchers and, during a game,
// its log. Pass your own send function to reach a single connection.
void Room::SendInfos(int receiver) {
  SendInfos(receiver, [&](const Packet& p) { SendTo(receiver, p); });
}

// ---- seats ----

void Room::Seat(int seat, Profile profile, bool ready, Millis now) {
  Occupant& o = At(seat);
  // Wipes what the last occupant left behind, such as autopilot, missed packets and deadlines,
  // which would otherwise act on the newcomer.
  o = Occupant{};
  o.present = true;
  o.profile = std::move(profile);
  o.connected = !o.profile.bot;
  o.ready = ready;
  // Called for its side effect: it creates the account's entry before InfoOf looks it up. Without
  // it a new player's first information would not show the starting coins.
  StatsOf(seat);
  out_.Report("server: " + Name(seat) + " takes seat " + std::to_string(SeatMask(seat)));
  if (!o.profile.bot) {
    ++StatsOf(seat).logins;
    SendInfos(seat);
    const bool waiting = std::any_of(seats_.begin(), seats_.end(), [](const Occupant& x) { return !x.present; });
    SendTo(seat, StartPacket(false, settings_.seatShuffleEvery > 0 && waiting, settings_.score.wealth));
  } else {
    SendTo(seat, PlayerInfoPacket(InfoOf(seat), seat));
  }
  for (int s = 0; s < 4; ++s) {
    if (s != seat && seats_[Index(s)].present) SendTo(s, PlayerInfoPacket(InfoOf(seat), s));
  }
  if (o.profile.bot) Broadcast(PlayerReadyPacket(o.profile.account));
  // Watchers who came to an empty table sit behind the first player.
  for (auto& [watcher, watched] : watchers_) {
    // A watcher already set to this seat was served by the sends above, so it is skipped along
    // with those behind other players. Only watchers behind a still empty seat move here and need
    // catching up.
    if (seats_[Index(watched)].present) continue;
    watched = seat;
    CatchUpWatcher(watcher, now);
  }
  UpdateBotWait(now);
}

void Room::FreeSeat(int seat, Millis now) {
  Occupant& o = At(seat);
  if (!o.present) return;
  // Copied because the seat is wiped before the packet is built. Wiping first also keeps the
  // leaver from being sent its own departure, since SendTo skips empty seats.
  const std::string account = o.profile.account;
  out_.Report("server: " + Name(seat) + " leaves seat " + std::to_string(SeatMask(seat)));
  o = Occupant{};
  const Packet left = PlayerLeftPacket(account);
  Broadcast(left);
  // The seat is empty now, so its watchers hear it directly.
  for (const auto& [watcher, watched] : watchers_) {
    if (watched == seat) out_.SendToWatcher(watcher, left);
  }
  UpdateBotWait(now);
}

// Returns the seat held or newly taken, or nothing when the table is full. A newcomer counts as
// ready, so taking the last empty seat can start a game before this returns.
std::optional<int> Room::Join(const std::string& account, Millis now) {
  if (const auto held = SeatOfAccount(account)) {
    // The account logs in afresh while it holds a seat: the new client starts from nothing.
    Occupant& o = At(*held);
    o.connected = true;
    o.autopilot = false;
    o.missed.clear();
    ++StatsOf(*held).logins;
    out_.Report("server: " + Name(*held) + " takes seat " + std::to_string(SeatMask(*held)) + " again");
    // Only the new client needs to learn the table; its watchers know it.
    SendInfos(*held, [&](const Packet& p) { out_.Send(*held, p); });
    if (game_ != nullptr) {
      SendSnapshot(*held);
      if (game_->actor() == *held) ArmAction(now);
    } else {
      SendTo(*held, StartPacket(false, false, settings_.score.wealth));
    }
    return held;
  }
  for (int s = 0; s < 4; ++s) {
    if (!seats_[Index(s)].present) {
      // Taking a seat means being ready for the first game.
      Seat(s, HumanProfile(account), true, now);
      MaybeStart(now);
      return s;
    }
  }
  out_.Report("server: " + Printable(account) + " has no seat, the table is full");
  return std::nullopt;
}

// Fills empty seats from the lowest up and stops early when none is left. Each bot takes the next
// number, so numbers are not reused. The start is tried once, after the last bot sits.
void Room::AddBots(int count, Millis now) {
  for (int s = 0; s < 4 && count > 0; ++s) {
    if (seats_[Index(s)].present) continue;
    Seat(s, BotProfile(nextBotNumber_++), true, now);
    --count;
  }
  MaybeStart(now);
}

void Room::RefillBots(Millis now) {
  if (settings_.bots <= 0) return;
  const int bots = static_cast<int>(
      std::count_if(seats_.begin(), seats_.end(), [](const Occupant& o) { return o.present && o.profile.bot; }));
  // Tops up to the wanted number: with 3 wanted and 1 seated, 2 are added. Bots above that number
  // are left where they are.
  if (bots < settings_.bots) AddBots(settings_.bots - bots, now);
}

// The wait runs only while a connected human sits at a table with a free seat and no game. Call it
// after any change to one of these. A wait already running is not restarted, so later arrivals do
// not push it back; 0 seconds falls due at the next Tick and a negative setting turns the wait
// off.
void Room::UpdateBotWait(Millis now) {
  const bool human = std::any_of(seats_.begin(), seats_.end(),
                                 [](const Occupant& o) { return o.present && !o.profile.bot && o.connected; });
  const bool free = std::any_of(seats_.begin(), seats_.end(), [](const Occupant& o) { return !o.present; });
  if (settings_.botWaitSeconds < 0 || !human || !free || game_ != nullptr) {
    botWaitDeadline_.reset();
  } else if (!botWaitDeadline_) {
    botWaitDeadline_ = now + Millis{settings_.botWaitSeconds} * 1000;
  }
}

void Room::OnConnectionLost(int seat, Millis now) {
  Occupant& o = At(seat);
  if (!o.present || o.profile.bot) return;
  if (game_ != nullptr && !o.autopilot) {
    o.connected = false;
    o.awayUntil = now + kReconnectWindow;
    ++StatsOf(seat).drops;
    out_.Report("server: " + Name(seat) + " lost the connection; seat " + std::to_string(SeatMask(seat)) +
                " waits in game " + std::to_string(game_->number()));
    // If it is this seat's turn, the turn clock gives way to the end of the reconnect window,
    // which ArmAction reads from awayUntil.
    if (game_->actor() == seat) ArmAction(now);
    UpdateBotWait(now);
    return;
  }
  FreeSeat(seat, now);
}

// True only for a human's seat still held in that very game, not yet taken over by autopilot, and
// with its queue of missed packets complete. It changes nothing, so ask it before calling
// Reconnected.
bool Room::CanReconnect(const std::string& account, std::uint32_t gameNumber) const {
  const auto seat = SeatOfAccount(account);
  if (!seat || game_ == nullptr || game_->number() != gameNumber) return false;
  const Occupant& o = seats_[Index(*seat)];
  return !o.autopilot && !o.missedTooMuch;
}

void Room::Reconnected(int seat, Millis now) {
  Occupant& o = At(seat);
  o.connected = true;
  // Must be cleared before ArmAction, which would otherwise set the end of the reconnect window
  // instead of a turn clock. Likewise connected must be true before Replay, or the last turn
  // notice would keep its old seconds.
  o.awayUntil.reset();
  out_.Report("server: " + Name(seat) + " is back in game " + std::to_string(gameNumber()) + " (" +
              std::to_string(o.missed.size()) + " packets missed)");
  std::vector<Packet> missed;
  // Emptied first and then sent directly, not through SendTo: the log and the watchers had these
  // packets when they were queued.
  missed.swap(o.missed);
  // A player back on its own turn gets the whole clock again, as the replayed notice says.
  if (game_ != nullptr && game_->actor() == seat) ArmAction(now);
  Replay(missed, now, [&](const Packet& p) { out_.Send(seat, p); });
}

// Chooses the lowest seat with a human, then the lowest with a bot, then seat 0 when the table is
// empty. In that last case nothing is sent yet; Seat catches the watcher up when somebody sits
// down. A second call for the same watcher replaces its seat.
int Room::Watch(std::uint64_t watcher, Millis now) {
  int seat = -1;
  for (int s = 0; s < 4 && seat < 0; ++s) {
    if (seats_[Index(s)].present && !seats_[Index(s)].profile.bot) seat = s;
  }
  for (int s = 0; s < 4 && seat < 0; ++s) {
    if (seats_[Index(s)].present) seat = s;
  }
  if (seat < 0) seat = 0;
  watchers_[watcher] = seat;
  out_.Report("server: watcher " + std::to_string(watcher) + " sits behind seat " + std::to_string(SeatMask(seat)));
  CatchUpWatcher(watcher, now);
  return seat;
}

void Room::Unwatch(std::uint64_t watcher) { watchers_.erase(watcher); }

// The watcher must already be in watchers_, as at() throws for an unknown one.
void Room::CatchUpWatcher(std::uint64_t watcher, Millis now) {
  const int seat = watchers_.at(watcher);
  if (!seats_[Index(seat)].present) return;
  const auto send = [&](const Packet& p) { out_.SendToWatcher(watcher, p); };
  // The watched player's seat becomes the watcher's own.
  SendInfos(seat, send);
  if (game_ == nullptr) {
    send(StartPacket(false, false, settings_.score.wealth));
    return;
  }
  // The game so far, as the watched player was sent it; chat is not worth replaying.
  std::vector<Packet> seen;
  for (const auto& p : gameLog_[Index(seat)]) {
    // Player information is skipped because SendInfos has just sent the current state; the logged
    // copies may be older.
    if (p.command() == cmd::kChat || p.command() == cmd::kPlayerInfo) continue;
    if (auto shown = ForWatcher(p)) seen.push_back(*shown);
  }
  Replay(seen, now, send);
}

// Rebuilds the state for a client that starts from nothing, so it sends the hand as it is now
// rather than the cards first dealt. Call it only while a game runs.
void Room::SendSnapshot(int seat) {
  // Straight to the new connection: watchers and the game's log have these already.
  const Game& g = *game_;
  const auto& hand = g.hand(seat);
  out_.Send(seat, DealPacket(seat, hand, g.number()));
  out_.Send(seat, StartPacket(false, false, settings_.score.wealth));
  if (const auto* held = props_.Held(At(seat).profile.account); held && settings_.props.on) {
    out_.Send(seat, HeldPacket(seat, *held));
  }
  for (const auto& a : g.declarations().history()) out_.Send(seat, DeclarationPacket(a, g.declarations().flags()));
  // While declarations go on there is no turn to report. Only the seat being asked gets the
  // prompt; the others wait for the next broadcast.
  if (g.phase() == Phase::kDeclaring) {
    if (const auto p = g.declarations().prompt(); p && p->seat == seat)
      out_.Send(seat, PromptPacket(seat, p->mask, static_cast<std::uint8_t>(settings_.bidSeconds)));
    return;
  }
  // One notice: the play to beat when another seat made it, and whose turn it is. A client
  // fresh from a deal takes the first notice's reporter for the opener, so it is never the seat
  // itself unless it really opens.
  TurnEvent notice;
  notice.next = g.actor();
  notice.state = g.lastTurn().state;
  if (!g.tablePlay().empty() && g.lastPlayer() != seat) {
    notice.reported = g.lastPlayer();
    notice.play = g.tablePlay();
    notice.state = round_state::kFollow;
  } else if (g.firstLead()) {
    notice.reported = g.opener();
  } else {
    // Reached when the table is empty after the first lead, or when the seat's own play is the one
    // to beat. The notice then names the next seat with no cards.
    notice.reported = NextSeat(seat);
    if (!g.tablePlay().empty()) notice.state = round_state::kFollow;
  }
  out_.Send(seat, TurnPacket(notice, static_cast<std::uint8_t>(settings_.turnSeconds)));
}

// ---- packets from a human ----

void Room::OnPacket(int seat, const Packet& packet, Millis now) {
  Occupant& o = At(seat);
  // Drops packets that still arrive from a player who has left or whose connection was already
  // given up. The handlers below count on this and check only the game and the packet itself.
  if (!o.present || o.profile.bot || !o.connected) return;
  switch (packet.command()) {
    case cmd::kDeclare:
      OnDeclare(seat, packet, now);
      break;
    case cmd::kPlay:
      OnPlay(seat, packet, now);
      break;
    case cmd::kTableStatus:
      OnSeatAction(seat, packet, now);
      break;
    case cmd::kChat:
      OnChat(seat, packet, now);
      break;
    case cmd::kPluginB:
      OnPropUse(seat, packet);
      break;
    default:
      // Keep-alives and anything else change nothing.
      break;
  }
}

// The sender must be the one to act and the packet must name the sender's own seat; otherwise it
// is ignored without a word. The Game has the final say on the choice. A refusal skips Apply, so
// the running clock is not extended.
void Room::OnDeclare(int seat, const Packet& packet, Millis now) {
  if (game_ == nullptr || game_->phase() != Phase::kDeclaring || game_->actor() != seat) return;
  const msg::DeclareChoice choice = msg::DeclareChoice::Decode(packet);
  if (SeatOfMask(choice.seat) != seat) return;
  const std::uint16_t bit = choice.choice;
  std::vector<GameEvent> events;
  if (!game_->Declare(seat, bit, &events)) {
    out_.Report("server: " + Name(seat) + " declaration refused");
    return;
  }
  if (bit == decl::kPass) out_.Report("server: " + Name(seat) + " chooses 过");
  Apply(std::move(events), now);
}

// Follows the same rules as OnDeclare: out of turn or unreadable is ignored, a refused play is
// reported, and the player may try again within the time that is left.
void Room::OnPlay(int seat, const Packet& packet, Millis now) {
  if (game_ == nullptr || game_->phase() != Phase::kPlaying || game_->actor() != seat) return;
  if (SeatOfMask(msg::Play::Decode(packet).seat) != seat) return;
  const auto action = ReadPlayAction(packet);
  if (!action) return;
  std::vector<GameEvent> events;
  if (action->pass) {
    if (!game_->Pass(seat, &events)) {
      out_.Report("server: " + Name(seat) + " pass refused: must lead");
      return;
    }
  } else if (const auto error = game_->PlayCards(seat, action->ids, &events); error != PlayError::kNone) {
    out_.Report("server: " + Name(seat) + " play refused: " + Describe(error));
    return;
  }
  Apply(std::move(events), now);
}

void Room::OnSeatAction(int seat, const Packet& packet, Millis now) {
  const std::uint8_t action = msg::SeatAction::Decode(packet).action;
  if (action == wire::seat_action::kReady) {
    if (game_ == nullptr) MakeReady(seat, now);
  } else if (action == wire::seat_action::kLeave) {
    Leave(seat, now);
  }
}

void Room::MakeReady(int seat, Millis now) {
  Occupant& o = At(seat);
  // Cleared even if the seat is already ready, because Tick would otherwise find the same deadline
  // due on each call.
  o.readyDeadline.reset();
  if (o.ready) return;
  o.ready = true;
  out_.Report("server: " + Name(seat) + " is ready");
  Broadcast(PlayerReadyPacket(o.profile.account));
  MaybeStart(now);
}

void Room::Leave(int seat, Millis now) {
  Occupant& o = At(seat);
  if (game_ != nullptr) {
    // The seat cannot be emptied in the middle of a game, so the bot logic plays it to the end and
    // SeatsAfterGame frees it, unless the account joins again first.
    o.autopilot = true;
    o.connected = false;
    o.missed.clear();
    ++StatsOf(seat).leaves;
    out_.Report("server: " + Name(seat) + " leaves during game " + std::to_string(game_->number()) +
                "; the seat plays on by itself");
    out_.Dismiss(seat);
    // Replaces the player's turn clock with the short bot delay, so the others need not wait for
    // it to run out.
    if (game_->actor() == seat) ArmAction(now);
    UpdateBotWait(now);
    return;
  }
  out_.Dismiss(seat);
  FreeSeat(seat, now);
}

void Room::OnChat(int seat, const Packet& packet, Millis now) {
  if (wire::chat::IsPluginMessage(packet)) {
    // Plug-in messages belong to the plug-ins of the other players; passed on untouched.
    for (int s = 0; s < 4; ++s) {
      if (s != seat) SendTo(s, packet);
    }
    return;
  }
  Occupant& o = At(seat);
  const msg::ChatLine said = msg::ChatLine::Decode(packet);
  const std::string& text = said.text;
  if (text.empty() || now < o.chatAllowedAt) return;
  const std::uint8_t target = said.target;
  const int to = target == 0 ? -1 : SeatOfMask(target);
  // A private line needs a target made of seat bits only, naming a seat that is occupied. The
  // check comes before chatAllowedAt is set, so a rejected line does not use up the sender's
  // interval.
  if (target != 0 && ((target & ~kSeatMaskBits) != 0 || to < 0 || !seats_[Index(to)].present)) return;
  o.chatAllowedAt = now + kChatInterval;
  const Packet line = ChatPacket(seat, text, target);
  if (to < 0) {
    Broadcast(line);
  } else {
    // The sender gets its own private line back, and only once when it wrote to itself.
    SendTo(seat, line);
    if (to != seat) SendTo(to, line);
  }
}

void Room::OnPropUse(int seat, const Packet& packet) {
  if (!settings_.props.on) return;
  const auto use = ReadPropUse(packet);
  if (!use) return;
  const std::uint8_t target = use->target;
  const int to = target == 0 ? -1 : SeatOfMask(target);
  // The target is checked before Use takes the prop away, so a bad target costs the player
  // nothing.
  if (target != 0 && ((target & ~kSeatMaskBits) != 0 || to < 0 || !seats_[Index(to)].present)) return;
  const char* name = props::kPropNames[use->prop];
  const auto left = props_.Use(At(seat).profile.account, use->prop);
  if (!left) {
    out_.Report("server: " + Name(seat) + " prop refused: no " + name);
    return;
  }
  out_.Report("server: " + Name(seat) + " uses " + name + (to < 0 ? "" : " on " + Name(to)));
  Broadcast(props::EncodeUsed({SeatMask(seat), static_cast<std::uint8_t>(use->prop), target, *left}));
}

// ---- the game ----

void Room::MaybeStart(Millis now) {
  if (game_ != nullptr) return;
  // The next number is the one the coming game would get: with games at 10, a next number of 11
  // means no further deal.
  if (settings_.games > 0 && nextGameNumber_ > static_cast<std::uint32_t>(settings_.games)) return;
  for (const auto& o : seats_) {
    if (!o.present || !o.ready) return;
  }
  StartGame(now);
}

void Room::StartGame(Millis now) {
  const std::uint32_t number = nextGameNumber_++;
  const int every = settings_.seatShuffleEvery;
  // With every at 4 the bots move before games 5, 9 and 13. Game 1 needs its own test, since 0 % 4
  // is 0 as well.
  if (every > 0 && number > 1 && (number - 1) % static_cast<std::uint32_t>(every) == 0) {
    // A client keeps the seat it first got until it disconnects, so only the bots change places.
    std::vector<int> botSeats;
    for (int s = 0; s < 4; ++s) {
      if (seats_[Index(s)].profile.bot) botSeats.push_back(s);
    }
    // Each use of chance in a game has its own stream: 99 here, 77 for the box round and 1 to 4
    // for the seats' bots. The same seed and game number repeat the same draws, and a change to
    // one use leaves the others alone.
    Rng rng(MixSeed(settings_.seed, number, 99));
    for (std::size_t i = botSeats.size(); i > 1; --i) {
      std::swap(At(botSeats[i - 1]), At(botSeats[rng.Below(static_cast<std::uint32_t>(i))]));
    }
    out_.Report("server: game " + std::to_string(number) + ": the bots change seats");
    for (int s = 0; s < 4; ++s) {
      if (!seats_[Index(s)].profile.bot) SendInfos(s);
    }
  }
  const auto deck = ShuffledDeck(settings_.seed, number);
  game_ = std::make_unique<Game>(number, DealHands(deck));
  // Cleared before the first send below, so a log holds just one game. game_ is already set at
  // this point, without which SendTo would log nothing.
  for (auto& log : gameLog_) log.clear();
  for (int s = 0; s < 4; ++s) {
    Occupant& o = At(s);
    o.ready = false;
    o.dealt = true;
    o.readyDeadline.reset();
    botRng_[Index(s)] = Rng(MixSeed(settings_.seed, number, Index(s) + 1));
  }
  botWaitDeadline_.reset();
  // Announces the change one game ahead, matching the test above: with every at 4, game 4 carries
  // the notice and the bots move before game 5.
  const bool shuffleNext = every > 0 && number % static_cast<std::uint32_t>(every) == 0;
  for (int s = 0; s < 4; ++s) {
    SendTo(s, StatusPacket(wire::status::kCloseAd));
    const std::span<const Card> dealt(deck.begin() + static_cast<std::ptrdiff_t>(Index(s) * kHandSize), kHandSize);
    if (settings_.splitDeal) {
      // With an odd hand size the second packet carries the extra card.
      SendTo(s, DealPacket(s, dealt.first(kHandSize / 2), number));
      SendTo(s, DealPacket(s, dealt.subspan(kHandSize / 2), number));
    } else {
      SendTo(s, DealPacket(s, dealt, number));
    }
    SendTo(s, StartPacket(shuffleNext, false, settings_.score.wealth));
    // Asked once per seat and game, because each Deal also gives props back. Use Held to read the
    // counts without changing them, as SendSnapshot does.
    if (settings_.props.on && !At(s).profile.bot) SendTo(s, HeldPacket(s, props_.Deal(At(s).profile.account)));
  }
  out_.Report("server: game " + std::to_string(number) + " dealt");
  // A client starts its first clock only once it has laid its cards out.
  dealtUntil_ = now + kDealAnimation;
  // Comes after the deals, so each client has its cards before the first event, and after
  // dealtUntil_ is set, because Apply arms the first clock from it.
  Apply(game_->Begin(), now);
}

// The one place that sets actionDeadline_. Call it whenever the actor changes, or when the way the
// actor is controlled does.
void Room::ArmAction(Millis now) {
  actionDeadline_.reset();
  if (game_ == nullptr || game_->actor() < 0) return;
  const Occupant& o = seats_[Index(game_->actor())];
  if (o.profile.bot || o.autopilot) {
    // Declarations are quick decisions; a game would otherwise open with a long silence.
    const int delay = game_->phase() == Phase::kDeclaring ? settings_.botDelayMs / 4 : settings_.botDelayMs;
    // With a bot delay of 1200 ms a declaration comes after 300 ms and a play after 1200 ms.
    actionDeadline_ = now + delay;
  } else if (o.awayUntil) {
    // The window can end before the seat's turn comes; the deadline is then now, and the next Tick
    // hands the seat to autopilot.
    actionDeadline_ = std::max(now, *o.awayUntil);
  } else {
    const int seconds = game_->phase() == Phase::kDeclaring ? settings_.bidSeconds : settings_.turnSeconds;
    // With 20 s a turn and 3 s of grace, a turn beginning at 1000 while cards are laid out until
    // 6000 ends at 29000. The client is told only the 20 s, so an answer sent at the last moment
    // still counts.
    actionDeadline_ = std::max(now, dealtUntil_) + Millis{seconds + settings_.graceSeconds} * 1000;
  }
}

// Sends the events in the order the Game gave them. The end of the game is only noted inside the
// loop, because FinishGame moves game_ away and later events still read it.
void Room::Apply(std::vector<GameEvent> events, Millis now) {
  bool over = false;
  for (auto& event : events) {
    if (const auto* prompt = std::get_if<PromptEvent>(&event)) {
      SendTo(prompt->prompt.seat,
             PromptPacket(prompt->prompt.seat, prompt->prompt.mask, static_cast<std::uint8_t>(settings_.bidSeconds)));
    } else if (const auto* said = std::get_if<DeclarationEvent>(&event)) {
      const Announcement& a = said->announcement;
      Broadcast(DeclarationPacket(a, game_->declarations().flags()));
      if (a.code == decl::kSummary) {
        out_.Report("server: game " + std::to_string(game_->number()) + " key fives: " + Name(SeatOfMask(a.byte12)) +
                    " 5♦, " + Name(SeatOfMask(a.byte14)) + " 5♥");
      } else {
        out_.Report("server: " + Name(a.seat) + " declares " + DeclarationWord(a.code));
      }
    } else if (const auto* turn = std::get_if<TurnEvent>(&event)) {
      Broadcast(TurnPacket(*turn, static_cast<std::uint8_t>(settings_.turnSeconds)));
      if (turn->play.empty()) {
        out_.Report("server: " + Name(turn->reported) + (game_->firstLead() ? " opens" : " passes"));
      } else {
        out_.Report("server: " + Name(turn->reported) + " plays " + CardNames(turn->play.cards));
      }
      if (turn->place > 0) out_.Report("server: " + Name(turn->reported) + " goes out " + PlaceWord(turn->place));
    } else if (std::holds_alternative<OverEvent>(event)) {
      over = true;
    }
  }
  if (over) {
    // May deal the next game and so come back into Apply before returning. Callers therefore do
    // nothing with game_ after Apply.
    FinishGame(now);
  } else {
    ArmAction(now);
  }
}

// Acts for the seat whose time has run out, in one of three ways: a bot or autopilot seat makes
// its move, an absent player's seat goes over to autopilot, and a connected player gets the Game's
// default action but keeps control of the seat.
void Room::ActFor(Millis now) {
  actionDeadline_.reset();
  if (game_ == nullptr || game_->actor() < 0) return;
  const int seat = game_->actor();
  const Occupant& o = seats_[Index(seat)];
  if (o.profile.bot || o.autopilot) {
    BotAct(seat, now);
    return;
  }
  if (o.awayUntil) {
    Occupant& away = At(seat);
    // From here on CanReconnect refuses, so the missed packets are dropped; the player can come
    // back only through Join, which sends a snapshot.
    away.autopilot = true;
    away.awayUntil.reset();
    away.missed.clear();
    out_.Report("server: " + Name(seat) + " did not come back; the seat plays on by itself");
    BotAct(seat, now);
    return;
  }
  out_.Report("server: " + Name(seat) + " timed out");
  std::vector<GameEvent> events;
  game_->ActByDefault(&events);
  Apply(std::move(events), now);
}

// Made at first use and then kept for the seat across games. A human's seat on autopilot gets one
// too.
Bot& Room::BotAt(int seat) {
  auto& bot = bots_[Index(seat)];
  if (bot == nullptr) bot = settings_.makeBot ? settings_.makeBot(seat) : MakeBot(settings_.botLevel);
  return *bot;
}

void Room::BotAct(int seat, Millis now) {
  Rng& rng = botRng_[Index(seat)];
  std::vector<GameEvent> events;
  Bot& bot = BotAt(seat);
  if (game_->phase() == Phase::kDeclaring) {
    const std::uint16_t bit = bot.Declare(*game_, seat, rng);
    if (bit == decl::kPass) out_.Report("server: " + Name(seat) + " chooses 过");
    // A bot's choice passes the same checks as a player's. When it is refused the default action
    // is taken instead, so a bad choice cannot stall the table.
    if (!game_->Declare(seat, bit, &events)) game_->ActByDefault(&events);
  } else {
    const Play play = bot.Choose(*game_, seat, rng);
    bool wentOut = false;
    if (play.empty()) {
      if (!game_->Pass(seat, &events)) game_->ActByDefault(&events);
    } else {
      std::vector<std::uint8_t> ids;
      for (const auto& c : play.cards) ids.push_back(c.id);
      if (game_->PlayCards(seat, ids, &events) != PlayError::kNone) game_->ActByDefault(&events);
      // Read before Apply, which may finish the game and leave game_ empty or holding the next
      // deal.
      wentOut = game_ != nullptr && game_->hand(seat).empty();
    }
    // A seat on autopilot belongs to a human account, so no phrases are said in its name. A bot's
    // phrase goes out before the notice of the play itself.
    if (!seats_[Index(seat)].autopilot) BotMaybeChat(seat, wentOut, play.IsJokerPair() || play.type == 4);
  }
  Apply(std::move(events), now);
}

void Room::BotMaybeChat(int seat, bool wentOut, bool bigPlay) {
  // A negative result means the bot says nothing. The random stream is the one its plays use.
  const int phrase = BotPhraseFor(wentOut, bigPlay, botRng_[Index(seat)], settings_.botChatPercent);
  if (phrase < 0) return;
  const auto& p = BotPhrases()[static_cast<std::size_t>(phrase)];
  const std::string text = codepage::FromUtf8(At(seat).profile.nickname + "说道： " + p.text);
  Broadcast(ChatPacket(seat, text, 0, p.voiceLetter, p.voice));
}

// The steps depend on their order. Settle needs the coins from before the game, the charges are
// worked out once the results are booked, and the records go out while the game still exists. The
// charge comes last of the money steps.
void Room::FinishGame(Millis now) {
  actionDeadline_.reset();
  const Game& g = *game_;
  std::array<std::int64_t, 4> coins{};
  for (int s = 0; s < 4; ++s) coins[Index(s)] = StatsOf(s).coins;
  const auto results = Settle(g.outcome(), settings_.score, coins);
  const std::string summary = ResultLine(g, results);
  BookResults(results);
  // Known before the records: a box round's prizes come out of the charges, so the coins the players
  // hold together never grow.
  const auto charges = TableCharges();
  const std::string boxLine = settings_.props.on ? PlayBoxRound(g.number(), results, charges) : std::string();
  SendRoundEnds(g, results);
  out_.Report(summary);
  if (!boxLine.empty()) out_.Report(boxLine);
  ChargeTable(charges);

  ++gamesPlayed_;
  if (settings_.games > 0 && gamesPlayed_ == settings_.games) {
    out_.Report("server: " + std::to_string(gamesPlayed_) + " games played, no more deals");
  }
  // From here on there is no running game: sends are no longer logged, and the seat functions
  // below treat the table as between games.
  lastGame_ = std::move(game_);
  // Leavers go first, then those short of coins, and only then are bots added, so they can fill
  // the seats just freed. RefillBots may already start the next game, in which case the last call
  // does nothing.
  SeatsAfterGame(now);
  CoinCheck(now);
  RefillBots(now);
  UpdateBotWait(now);
  MaybeStart(now);
}

std::string Room::ResultLine(const Game& g, const std::array<SeatResult, 4>& results) const {
  const Outcome& outcome = g.outcome();
  std::string line = "server: game " + std::to_string(g.number()) + " over:";
  for (int place = 1; place <= 4; ++place) {
    for (int s = 0; s < 4; ++s) {
      if (outcome.places[Index(s)] == place) line += " " + Name(s) + " " + PlaceWord(place) + ",";
    }
  }
  // Takes off the comma after the last place, ahead of the semicolon.
  line.pop_back();
  line += "; " + outcome.note + " x" + std::to_string(outcome.multiplier) + ";";
  for (int s = 0; s < 4; ++s) line += " " + Name(s) + " " + Signed(results[Index(s)].delta);
  return line;
}

void Room::BookResults(const std::array<SeatResult, 4>& results) {
  for (int s = 0; s < 4; ++s) {
    PlayerStats& st = StatsOf(s);
    const SeatResult& r = results[Index(s)];
    st.coins += r.delta;
    ++st.games;
    // Sign 1 is a win worth 3 points and 2 a loss worth none; any other value counts as a draw
    // worth 1.
    if (r.sign == 1) {
      ++st.wins;
      st.points += 3;
    } else if (r.sign == 2) {
      ++st.losses;
    } else {
      ++st.draws;
      st.points += 1;
    }
  }
}

std::array<std::int64_t, 4> Room::TableCharges() {
  std::array<std::int64_t, 4> charges{};
  for (int s = 0; s < 4; ++s) {
    // Nobody pays more than they hold: with a charge of 50, a player with 500 pays 50, one with 30
    // pays 30 and one at -10 pays nothing. A negative setting counts as 0.
    charges[Index(s)] = std::clamp<std::int64_t>(StatsOf(s).coins, 0, std::max<std::int64_t>(settings_.tableCharge, 0));
  }
  return charges;
}

std::string Room::PlayBoxRound(std::uint32_t gameNumber, const std::array<SeatResult, 4>& results,
                               const std::array<std::int64_t, 4>& charges) {
  std::array<std::uint8_t, 4> signs{};
  for (int s = 0; s < 4; ++s) signs[Index(s)] = results[Index(s)].sign;
  // The pot is what the players will really pay, not four times the setting. Charges of 50, 50, 30
  // and 0 make 130, so two winners get at most 65 each.
  std::int64_t pot = 0;
  for (const auto c : charges) pot += c;
  Rng rng(MixSeed(settings_.seed, gameNumber, 77));
  lastScore_ = BoxRound(IsBoxGame(settings_.props, gameNumber), signs, pot, rng);
  // The client's results step asks its plug-in for this once the fourth record is in.
  Broadcast(props::EncodeScore(lastScore_));
  // The score is broadcast for ordinary games too; only the report line is left out then.
  if (!lastScore_.boxRound) return {};
  std::string prizes;
  for (int s = 0; s < 4; ++s) {
    const std::uint32_t prize = lastScore_.prizes[Index(s)];
    // The client books a prize with the winner's result, before the charge.
    StatsOf(s).coins += prize;
    if (!lastScore_.takesPart[Index(s)]) continue;
    prizes += (prizes.empty() ? " " : ", ") + Name(s) + " +" + std::to_string(prize);
  }
  return "server: game " + std::to_string(gameNumber) + " box round:" + (prizes.empty() ? " no winner" : prizes);
}

// Each seat's record goes to everybody, so each client receives four. Call it after BookResults,
// as the level is worked out from points that include this game.
void Room::SendRoundEnds(const Game& g, const std::array<SeatResult, 4>& results) {
  const Outcome& outcome = g.outcome();
  for (int s = 0; s < 4; ++s) {
    const auto i = Index(s);
    const SeatResult& r = results[i];
    msg::RoundEnd rec;
    rec.baseStake = static_cast<std::uint32_t>(settings_.score.stake);
    rec.purse = settings_.goldBars ? wire::round_end::kGoldBars : 0;
    rec.place = static_cast<std::uint8_t>(outcome.places[i]);
    // The field is one byte, so a multiplier of 512 is sent as 255. The report line still shows
    // the full number.
    rec.multiplier = static_cast<std::uint8_t>(std::min(outcome.multiplier, 255));
    rec.sign = r.sign;
    rec.total = r.total;
    rec.result = r.after;
    rec.level = static_cast<std::uint8_t>(LevelOf(StatsOf(s).points));
    rec.flags = outcome.columns;
    rec.subtotal = r.subtotal;
    rec.subtotalSign = r.subtotalSign;
    rec.capped = r.capped ? 1 : 0;
    rec.note = outcome.note;
    Broadcast(RoundEndPacket(s, g.hand(s), rec));
  }
}

// Reported apart from the results, which the client's panel books itself.
void Room::ChargeTable(const std::array<std::int64_t, 4>& charges) {
  // Takes the amounts fixed before the prizes were paid. Coins can only have grown since then, so
  // the charge cannot push anyone below zero.
  if (settings_.tableCharge <= 0) return;
  for (int s = 0; s < 4; ++s) {
    const std::int64_t charge = charges[Index(s)];
    if (charge == 0) continue;
    StatsOf(s).coins -= charge;
    SendTo(s, OwnCoinsPacket(-charge));
    Broadcast(PlayerCoinsPacket(At(s).profile.account, -charge));
  }
}

void Room::SeatsAfterGame(Millis now) {
  for (int s = 0; s < 4; ++s) {
    Occupant& o = At(s);
    if (!o.present) continue;
    // Seats whose player left or is still offline are given up now that the game no longer needs
    // them.
    if (o.autopilot || (!o.profile.bot && !o.connected)) {
      o.missed.clear();
      FreeSeat(s, now);
    } else if (o.profile.bot) {
      o.ready = true;
      Broadcast(PlayerReadyPacket(o.profile.account));
    } else {
      o.ready = false;
      // If the player does nothing until then, Tick makes the seat ready, so one idle player
      // cannot hold up the table.
      o.readyDeadline = now + Millis{settings_.readySeconds} * 1000;
    }
  }
}

// Works in two passes: the packet naming the poor seats goes out while they are still occupied,
// and only then are they dismissed. With a minimum of 100, a player with 40 is in both masks and
// one with 0 only in the first. Bots are held to the same limit.
void Room::CoinCheck(Millis now) {
  if (settings_.minCoins <= 0) return;
  std::uint8_t seats = 0;
  std::uint8_t hint = 0;
  for (int s = 0; s < 4; ++s) {
    if (!seats_[Index(s)].present) continue;
    const std::int64_t coins = StatsOf(s).coins;
    if (coins < settings_.minCoins) {
      seats |= SeatMask(s);
      // Players with some coins left are told to try a cheaper room, the others to top up.
      if (coins > 0) hint |= SeatMask(s);
    }
  }
  if (seats == 0) return;
  Broadcast(CoinCheckPacket(seats, hint));
  for (int s = 0; s < 4; ++s) {
    if ((seats & SeatMask(s)) == 0) continue;
    out_.Report("server: " + Name(s) + " has too few coins (" + std::to_string(StatsOf(s).coins) + ")");
    if (!seats_[Index(s)].profile.bot) out_.Dismiss(s);
    FreeSeat(s, now);
  }
}

void Room::Tick(Millis now) {
  if (actionDeadline_ && now >= *actionDeadline_) ActFor(now);
  for (int s = 0; s < 4; ++s) {
    Occupant& o = At(s);
    // Making one seat ready can start the game, which clears the remaining ready deadlines, so the
    // later seats in this loop are then passed over.
    if (o.present && o.readyDeadline && now >= *o.readyDeadline) {
      out_.Report("server: " + Name(s) + " made ready after " + std::to_string(settings_.readySeconds) + " s");
      MakeReady(s, now);
    }
  }
  if (botWaitDeadline_ && now >= *botWaitDeadline_) {
    botWaitDeadline_.reset();
    // Four is the most that can be missing; AddBots stops once the table is full.
    AddBots(4, now);
  }
}

// The earliest moment at which Tick has something to do, or nothing when no clock runs. It must
// look at the same deadlines as Tick: one added there but not here could be noticed late.
std::optional<Millis> Room::NextDeadline() const {
  std::optional<Millis> next = actionDeadline_;
  auto consider = [&next](const std::optional<Millis>& t) {
    if (t && (!next || *t < *next)) next = t;
  };
  consider(botWaitDeadline_);
  for (const auto& o : seats_) {
    if (o.present) consider(o.readyDeadline);
  }
  return next;
}

}  // namespace jj::server
