/*
 * Ties the network to the table: packets from a connection are turned into room events, and what
 * the room says about a seat goes back to the connection attached to it. A connection first passes
 * through login or reconnect, which binds its id to a seat in the table or makes it a watcher.
 * After an event that can move the room's clocks, the single game timer is set again to the next
 * deadline. Outgoing packets are recorded per account, so that a client coming back can be sent
 * what it did not receive. Stopping sets a flag that timers and callbacks check before they touch
 * the room.
 */
#include "server.h"

#include <algorithm>
#include <random>

#include "login.h"
#include "packets.h"
#include "protocol/wire.h"
#include "text.h"

namespace jj::server {
namespace {

// A fixed seed from the options wins, zero included, since only its presence is tested. Otherwise
// two random draws are combined: the shift binds tighter than the xor, so the first draw lands
// from bit 31 up and the second fills the low bits. The mask keeps the result below 2^63.
std::uint64_t PickSeed(const ServerOptions& o) {
  if (o.seed) return *o.seed;
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 31 ^ device()) & 0x7FFFFFFFFFFFFFFFull;
}

// The seed in the game options is overwritten here, so the room deals from the same seed that
// Start logs.
RoomSettings SettingsFrom(const ServerOptions& o, std::uint64_t seed) {
  RoomSettings r = o.game;
  r.seed = seed;
  return r;
}

}  // namespace

// The member order in the class matters: options_ must be filled before seed_ reads it, and seed_
// before room_ is built from both. They read the member because the parameter has been moved from.
Server::Server(asio::io_context& io, ServerOptions options, AccountBook accounts, Log log)
    : io_(io),
      options_(std::move(options)),
      accounts_(std::move(accounts)),
      log_(std::move(log)),
      acceptor_(io),
      closeAfter_(io),
      shutdownGrace_(io),
      gameTimer_(io),
      seed_(PickSeed(options_)),
      room_(SettingsFrom(options_, seed_), *this) {}

Server::~Server() {
  // A destructor is noexcept by default, so an exception leaving Stop would end the program.
  try {
    Stop();
  } catch (const std::exception&) {
    // Nothing useful is left to do with a failure while going away.
  }
}

void Server::Say(const std::string& line) const {
  if (log_) log_(line);
}

// Milliseconds since start_ on the steady clock, so changes of the system time do not shift a
// deadline. The room's times are on this scale, which is why ArmGameTimer can add start_ to get a
// time point back.
Millis Server::Now() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
}

void Server::ArmGameTimer() {
  if (stopped_) return;
  const auto next = room_.NextDeadline();
  if (!next) {
    gameTimer_.cancel();
    return;
  }
  // Setting a new expiry cancels the wait still pending; its handler then gets an error and
  // returns, so repeated calls do not pile up ticks. A deadline already past fires at once.
  gameTimer_.expires_at(start_ + std::chrono::milliseconds(*next));
  gameTimer_.async_wait([this](const asio::error_code& ec) {
    if (ec || stopped_) return;
    room_.Tick(Now());
    // Tick may have set new clocks, and the timer fires once per wait, so it must be armed again
    // here.
    ArmGameTimer();
  });
}

// On failure the reason is written through error, which must not be null. The transcript comes
// first, so a server that cannot record does not begin to listen.
bool Server::Start(std::string* error) {
  if (!options_.transcript.empty() && !transcript_.Open(options_.transcript, error)) return false;
  asio::error_code ec;
  const auto address = asio::ip::make_address(options_.bind, ec);
  if (ec) {
    *error = "bad bind address " + options_.bind;
    return false;
  }
  const asio::ip::tcp::endpoint endpoint(address, options_.port);
  acceptor_.open(endpoint.protocol(), ec);
  // Each step runs only while ec is clear, so the message below reports the first failure and not
  // one that follows from it.
  if (!ec) acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor_.bind(endpoint, ec);
  if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    *error = "cannot listen on " + options_.bind + ":" + std::to_string(options_.port) + ": " + ec.message();
    return false;
  }
  // Read back from the socket because port 0 in the options lets the system choose one.
  port_ = acceptor_.local_endpoint().port();
  Say("server: seed " + std::to_string(seed_));
  Say(std::string("server: bots play ") + BotLevelName(options_.game.botLevel));
  // The bots sit down once the server runs, after it has said where it listens.
  asio::post(io_, [this] {
    // The server may have been stopped between the post and this call.
    if (stopped_ || options_.game.bots <= 0) return;
    room_.AddBots(options_.game.bots, Now());
    ArmGameTimer();
  });
  Accept();
  return true;
}

void Server::Accept() {
  acceptor_.async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
    // Closing the listener completes the pending accept with an error; returning here ends the
    // chain. Otherwise the handler calls Accept again, after a failed accept as well.
    if (stopped_ || !acceptor_.is_open()) return;
    if (!ec) {
      // Connections that never log in must not keep the players out: the oldest of them goes.
      if (OpenConnections() >= kMaxConnections && !MakeRoom()) {
        asio::error_code ignored;
        socket.close(ignored);
        Say("server: connection refused, too many");
      } else {
        // Ids start at 1 and are not reused, which leaves 0 free to mean "no connection" in Send.
        const std::uint64_t id = nextId_++;
        auto connection = std::make_shared<Connection>(std::move(socket), id, *this,
                                                       std::chrono::seconds(options_.idleTimeoutSeconds));
        connections_[id] = connection;
        Say("server: connection " + std::to_string(id) + " opened from " + connection->peer());
        connection->Start();
        connection->RequireLoginWithin(std::chrono::seconds(options_.loginTimeoutSeconds));
      }
    }
    Accept();
  });
}

// Counts only open connections, because a closed one stays in the map until OnClosed erases it.
std::size_t Server::OpenConnections() const {
  return static_cast<std::size_t>(
      std::count_if(connections_.begin(), connections_.end(), [](const auto& c) { return c.second->open(); }));
}

bool Server::MakeRoom() {
  // Ids grow with every connection, so the map's order is their age.
  for (auto& [id, connection] : connections_) {
    // Players and watchers who logged in are never given up for a newcomer, and a connection
    // already closing is passed over.
    if (connection->loggedIn() || connection->closing()) continue;
    Say("server: connection " + std::to_string(id) + " has not logged in; closed to make room");
    connection->Close();
    return true;
  }
  return false;
}

void Server::OnPacket(Connection& connection, const Packet& packet) {
  if (!connection.loggedIn()) {
    if (packet.command() == cmd::kLogin) {
      // A fresh login has no use for what was sent ahead of it. A reconnect leaves the queue
      // alone, because HandleReconnect plays it into the room.
      early_.erase(connection.id());
      HandleLogin(connection, packet);
    } else if (packet.command() == cmd::kReconnect) {
      HandleReconnect(connection, packet);
    } else if (auto& early = early_[connection.id()]; early.size() < kMaxEarlyPackets) {
      // With 32 packets waiting, further ones are dropped without an answer.
      early.push_back(packet);
    }
    // Login and reconnect change the room but do not arm the timer themselves; this call does it
    // for both.
    ArmGameTimer();
    return;
  }
  const auto seat = table_.SeatOf(connection.id());
  if (!seat) {
    // A watcher may only go; a player without a seat (the table was full) only stays connected.
    if (room_.watching(connection.id()) && packet.command() == cmd::kTableStatus &&
        msg::SeatAction::Decode(packet).action == wire::seat_action::kLeave) {
      room_.Unwatch(connection.id());
      Say("server: watcher " + std::to_string(connection.id()) + " leaves");
      connection.CloseAfterSending();
    }
    return;
  }
  room_.OnPacket(*seat, packet, Now());
  ArmGameTimer();
}

void Server::ReplaceOlder(Connection& connection) {
  for (auto& [id, other] : connections_) {
    if (id != connection.id() && other->loggedIn() && other->account() == connection.account() && other->open()) {
      Say("server: connection " + std::to_string(id) + " replaced by " + std::to_string(connection.id()));
      // The seat is cleared before the close, so that OnClosed finds no seat for the old id and
      // does not report the player as lost.
      if (const auto seat = table_.SeatOf(id)) table_.Clear(*seat);
      other->Close();
    }
  }
}

void Server::HandleLogin(Connection& connection, const Packet& packet) {
  const LoginAnswer answer = AnswerLogin(packet, accounts_, options_);
  const std::string& account = answer.account;
  const std::string shown = Printable(account);
  if (!answer.accepted()) {
    // The connection is not marked as logged in, so OnTraffic keeps this reply out of the
    // account's record.
    connection.Send(answer.reply);
    Say("server: login " + shown + " refused " + std::to_string(answer.code));
    connection.CloseAfterSending();
    return;
  }
  // A fresh login starts a fresh record of the stamps this account was sent.
  stampsSent_[account] = std::make_unique<std::bitset<65536>>();
  sentLog_[account].clear();
  // Must come after the records are reset and before the reply is sent: OnTraffic records only for
  // logged-in connections, and the reply's stamp is one the client may show later.
  connection.SetLoggedIn(account);
  connection.Send(answer.reply);
  Say("server: login " + shown + " accepted");

  // A second login of the same account takes over the seat; the older connection goes.
  ReplaceOlder(connection);
  // Returning here means a spectator takes no seat and does not start the close-after timer.
  if (options_.spectators.contains(account)) {
    room_.Watch(connection.id(), Now());
    return;
  }
  // The callback ties the seat to this connection's id, through which Send finds where the seat's
  // packets go.
  JoinRoom(room_, account, Now(), [&](int seat) { table_.Attach(seat, connection.id(), account); });

  // The countdown starts once, at the first accepted login of a non-spectator; later logins do not
  // restart it.
  if (!sawLogin_) {
    sawLogin_ = true;
    StartCloseAfterTimer();
  }
}

void Server::HandleReconnect(Connection& connection, const Packet& packet) {
  const msg::Login request = msg::Login::Decode(packet);
  const std::string& account = request.account;
  const std::string& password = request.password;
  const std::uint16_t stamp = wire::kStamp.Get(packet);
  const std::uint32_t gameNumber = request.gameNumber;

  // The checks run in order and the first that fails decides the code: credentials, then the game
  // number, then the stamp. An account barred by cannotStart gets the same code as a wrong
  // password.
  std::uint8_t code = wire::reconnect_reply::kAccepted;
  const auto sent = stampsSent_.find(account);
  if (!accounts_.Check(account, password) || options_.cannotStart.contains(account)) {
    code = wire::reconnect_reply::kBadCredentials;
  } else if (!room_.CanReconnect(account, gameNumber)) {
    code = wire::reconnect_reply::kNoSuchGame;
  } else if (sent == stampsSent_.end() || !sent->second->test(stamp)) {
    code = wire::reconnect_reply::kUnknownStamp;
  }
  const std::string shown = Printable(account);
  if (code != wire::reconnect_reply::kAccepted) {
    connection.Send(ReconnectReplyPacket(code));
    Say("server: reconnect " + shown + " refused " + std::to_string(code));
    connection.CloseAfterSending();
    return;
  }
  connection.SetLoggedIn(account);
  ReplaceOlder(connection);
  // Relies on CanReconnect having accepted the account; the optional is not checked again.
  const int seat = *room_.SeatOfAccount(account);
  // What went out on the last connection after the client's stamp never reached it.
  std::vector<Packet> lost;
  auto& log = sentLog_[account];
  if (!log.empty()) {
    // The newest entry still belongs to the previous connection, since nothing has been sent on
    // this one while logged in. The list must therefore be built before the reply goes out, which
    // would add an entry under the new id.
    const std::uint64_t last = log.back().connection;
    std::size_t from = 0;
    // Searches from the newest entry back, so a 16-bit stamp that came round again matches its
    // latest use. If connection 7 was sent stamps 10, 11, 12 and 13 and the client shows 11, the
    // match is at index 1, from becomes 2, and 12 and 13 are resent. Without a match, say because
    // the stamp has dropped out of the log, from stays 0 and all that is kept for that connection
    // goes out again.
    for (std::size_t i = log.size(); i-- > 0;) {
      if (log[i].connection == last && log[i].stamp == stamp) {
        from = i + 1;
        break;
      }
    }
    for (std::size_t i = from; i < log.size(); ++i) {
      // An earlier reconnect reply answered the old connection; this one gets its own below.
      if (log[i].connection == last && log[i].packet.command() != cmd::kReconnectReply) lost.push_back(log[i].packet);
    }
  }
  table_.Attach(seat, connection.id(), account);
  // The order is fixed: the reply, then what died with the old connection, then what the room held
  // back during the absence. Swapping the last two would give the client newer events before older
  // ones.
  connection.Send(ReconnectReplyPacket(code));
  Say("server: reconnect " + shown + " accepted (" + std::to_string(lost.size()) + " packets resent)");
  for (const auto& p : lost) connection.Send(p);
  room_.Reconnected(seat, Now());
  // What the client queued while it was away, in the order it wrote it.
  if (const auto early = early_.find(connection.id()); early != early_.end()) {
    const std::vector<Packet> queued = std::move(early->second);
    early_.erase(early);
    if (!queued.empty()) Say("server: " + shown + " sent " + std::to_string(queued.size()) + " packets before reconnecting");
    for (const auto& p : queued) room_.OnPacket(seat, p, Now());
  }
}

void Server::StartCloseAfterTimer() {
  if (!options_.closeAfter) return;
  closeAfter_.expires_after(std::chrono::seconds(options_.closeAfter->seconds));
  closeAfter_.async_wait([this](const asio::error_code& ec) {
    if (ec || stopped_) return;
    BroadcastClose(options_.closeAfter->text);
  });
}

void Server::OnClosed(Connection& connection) {
  // Copied first, because erasing the map entry below may destroy the connection.
  const std::uint64_t id = connection.id();
  early_.erase(id);
  room_.Unwatch(id);
  // When the server is stopping, the seat is given up but the room is not told, so no wait for the
  // player begins.
  if (const auto seat = table_.Leave(id); seat && !stopped_) {
    room_.OnConnectionLost(*seat, Now());
    ArmGameTimer();
  }
  Say("server: connection " + std::to_string(id) + " closed");
  connections_.erase(id);
  // During a shutdown the last connection to close completes it from here.
  FinishShutdownIfDone();
}

bool Server::OnIdle(Connection& connection) {
  // The client stops its keep-alives at its first deal and restarts them only when somebody
  // leaves, so a seated player who has been dealt a game is silent by design.
  if (const auto seat = table_.SeatOf(connection.id());
      seat && (room_.gameRunning() || room_.dealtSinceSeated(*seat))) {
    return false;
  }
  // A watcher's client falls silent at its first deal, as a player's does.
  if (room_.watching(connection.id())) return false;
  // Reached by a connection that has not logged in, a seated player not yet dealt a game, or one
  // logged in without a seat or a place as watcher.
  Say("server: connection " + std::to_string(connection.id()) + " silent for " +
      std::to_string(options_.idleTimeoutSeconds) + " s");
  return true;
}

void Server::OnNoLogin(Connection& connection) {
  Say("server: connection " + std::to_string(connection.id()) + " did not log in within " +
      std::to_string(options_.loginTimeoutSeconds) + " s");
}

void Server::OnTraffic(Connection& connection, bool incoming, const Packet& packet) {
  // Packets sent before login carry no account to file them under.
  if (!incoming && connection.loggedIn()) {
    const std::uint16_t stamp = wire::kStamp.Get(packet);
    if (const auto it = stampsSent_.find(connection.account()); it != stampsSent_.end()) it->second->set(stamp);
    auto& log = sentLog_[connection.account()];
    log.push_back({connection.id(), stamp, packet});
    // Keeps the latest 256 packets: the 257th pushes out the first. The stamp set has no such
    // limit, so an older stamp still proves who the client is.
    if (log.size() > kSentLogSize) log.pop_front();
  }
  transcript_.Record(connection.id(), incoming, packet);
  if (observer_) observer_(connection.id(), incoming, packet);
}

void Server::Send(int seat, const Packet& packet) {
  const std::uint64_t id = table_.seat(seat).connection;
  // Nobody is connected at this seat, as with a bot or a player who is away; the packet is dropped
  // here.
  if (id == 0) return;
  if (const auto it = connections_.find(id); it != connections_.end()) it->second->Send(packet);
}

void Server::Report(const std::string& line) { Say(line); }

void Server::SendToWatcher(std::uint64_t watcher, const Packet& packet) {
  if (const auto it = connections_.find(watcher); it != connections_.end()) it->second->Send(packet);
}

void Server::Dismiss(int seat) {
  // Read before Clear, which gives up the seat's link to the connection. Clearing ahead of the
  // close also keeps OnClosed from treating the dismissal as a lost connection.
  const std::uint64_t id = table_.seat(seat).connection;
  table_.Clear(seat);
  if (const auto it = connections_.find(id); it != connections_.end()) it->second->CloseAfterSending();
}

std::size_t Server::BroadcastClose(std::string_view utf8Text) {
  const Packet packet = msg::ServerClose{std::string(utf8Text)}.Encode();
  std::size_t sent = 0;
  for (auto& [id, connection] : connections_) {
    // Shutdown depends on this test: it must broadcast before it marks the connections as closing,
    // or nobody would get the text.
    if (!connection->loggedIn() || connection->closing()) continue;
    connection->Send(packet);
    ++sent;
  }
  Say("server: close sent to " + std::to_string(sent));
  return sent;
}

Server::Control Server::HandleControlLine(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  // Quitting is only reported; the caller has to act on it.
  if (line == "quit") return Control::kQuit;
  if (line == "close") {
    BroadcastClose("");
    return Control::kDone;
  }
  // Trimming has already turned "close" with trailing blanks into the bare command above. Here
  // exactly one space is cut off, so "close  hi" sends " hi", and "closed" is unknown.
  if (line.starts_with("close ")) {
    BroadcastClose(line.substr(6));
    return Control::kDone;
  }
  return line.empty() ? Control::kDone : Control::kUnknown;
}

void Server::Shutdown(std::string_view utf8Text, std::function<void()> done) {
  // Stored before anything closes, because OnClosed looks at it to tell whether a shutdown is
  // under way.
  shutdownDone_ = std::move(done);
  asio::error_code ignored;
  acceptor_.close(ignored);
  closeAfter_.cancel();
  gameTimer_.cancel();
  BroadcastClose(utf8Text);
  // Copies: closing may end a connection's life while we walk the map.
  std::vector<std::shared_ptr<Connection>> all;
  for (auto& [id, connection] : connections_) all.push_back(connection);
  for (auto& connection : all) connection->CloseAfterSending();
  shutdownGrace_.expires_after(kShutdownGrace);
  shutdownGrace_.async_wait([this](const asio::error_code& ec) {
    if (ec) return;
    Stop();
    // Stop may already have closed the last connection and run the callback through
    // FinishShutdownIfDone; the exchange leaves null behind, so it runs once.
    if (auto done = std::exchange(shutdownDone_, nullptr)) done();
  });
  // With no connections, done is called right here, before Shutdown returns.
  FinishShutdownIfDone();
}

void Server::FinishShutdownIfDone() {
  if (!shutdownDone_ || !connections_.empty()) return;
  // The cancelled wait's handler sees an error and does not call Stop.
  shutdownGrace_.cancel();
  auto done = std::exchange(shutdownDone_, nullptr);
  done();
}

void Server::Stop() {
  // Set first, so that handlers and OnClosed calls set off by the closing below leave the room and
  // the game timer alone. Calling Stop again is harmless, as the destructor does after an explicit
  // stop.
  stopped_ = true;
  asio::error_code ignored;
  acceptor_.close(ignored);
  closeAfter_.cancel();
  gameTimer_.cancel();
  std::vector<std::shared_ptr<Connection>> all;
  for (auto& [id, connection] : connections_) all.push_back(connection);
  for (auto& connection : all) connection->Close();
}

}  // namespace jj::server
