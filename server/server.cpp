#include "server.h"

#include "session/wire.h"
#include "text.h"

namespace jj::server {

Server::Server(asio::io_context& io, ServerOptions options, AccountBook accounts, Log log)
    : io_(io),
      options_(std::move(options)),
      accounts_(std::move(accounts)),
      log_(std::move(log)),
      acceptor_(io),
      closeAfter_(io),
      shutdownGrace_(io) {}

Server::~Server() {
  try {
    Stop();
  } catch (const std::exception&) {
    // Nothing useful is left to do with a failure while going away.
  }
}

void Server::Say(const std::string& line) const {
  if (log_) log_(line);
}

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
  if (!ec) acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor_.bind(endpoint, ec);
  if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    *error = "cannot listen on " + options_.bind + ":" + std::to_string(options_.port) + ": " + ec.message();
    return false;
  }
  port_ = acceptor_.local_endpoint().port();
  Accept();
  return true;
}

void Server::Accept() {
  acceptor_.async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
    if (stopped_ || !acceptor_.is_open()) return;
    if (!ec) {
      if (connections_.size() >= kMaxConnections) {
        asio::error_code ignored;
        socket.close(ignored);
        Say("server: connection refused, too many");
      } else {
        const std::uint64_t id = nextId_++;
        auto connection = std::make_shared<Connection>(std::move(socket), id, *this,
                                                       std::chrono::seconds(options_.idleTimeoutSeconds));
        connections_[id] = connection;
        Say("server: connection " + std::to_string(id) + " opened from " + connection->peer());
        connection->Start();
      }
    }
    Accept();
  });
}

void Server::OnPacket(Connection& connection, const Packet& packet) {
  if (!connection.loggedIn()) {
    // Before login only a login request means anything.
    if (packet.command() == cmd::kLogin) HandleLogin(connection, packet);
    return;
  }
  switch (packet.command()) {
    case cmd::kKeepAlive:
    default:
      // Keep-alives only prove the client is there, which the read already noted; the game
      // commands come with the table slice.
      return;
  }
}

void Server::HandleLogin(Connection& connection, const Packet& packet) {
  const std::string account = packet.GetZeroTerminated(wire::login::kAccount, wire::login::kAccountWidth);
  const std::string password = packet.GetZeroTerminated(wire::login::kPassword, wire::login::kPasswordWidth);
  const bool matches = accounts_.Check(account, password);

  std::uint8_t code = options_.refuseCode;
  if (options_.cannotStart.contains(account)) {
    code = wire::login_reply::kCannotStart;
  } else if (matches) {
    code = wire::login_reply::kAccepted;
  }

  Packet reply(cmd::kLogin);
  reply.Put(off::kResult, code);
  if (code == wire::login_reply::kAccepted) {
    reply.Put(wire::login_reply::kAutoHideAfter, options_.autoHide);
    reply.Put(wire::login_reply::kCountdownSeconds, options_.countdown);
    reply.PutBytes(wire::login_reply::kAdAddress, wire::login_reply::kAdAddressWidth, options_.ad);
  }
  connection.Send(reply);

  const std::string shown = Printable(account);
  if (code != wire::login_reply::kAccepted) {
    Say("server: login " + shown + " refused " + std::to_string(code));
    connection.CloseAfterSending();
    return;
  }
  Say("server: login " + shown + " accepted");
  connection.SetLoggedIn(account);

  // A second login of the same account takes over the seat; the older connection goes.
  for (auto& [id, other] : connections_) {
    if (id != connection.id() && other->loggedIn() && other->account() == account && other->open()) {
      Say("server: connection " + std::to_string(id) + " replaced by " + std::to_string(connection.id()));
      table_.Replace(account, connection.id());
      other->Close();
    }
  }
  if (const auto seat = table_.Join(connection.id(), account)) {
    Say("server: " + shown + " takes seat " + std::to_string(SeatMask(*seat)));
  } else {
    Say("server: " + shown + " has no seat, the table is full");
  }

  if (!sawLogin_) {
    sawLogin_ = true;
    StartCloseAfterTimer();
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
  const std::uint64_t id = connection.id();
  if (const auto seat = table_.Leave(id)) {
    Say("server: " + Printable(connection.account()) + " leaves seat " + std::to_string(SeatMask(*seat)));
  }
  Say("server: connection " + std::to_string(id) + " closed");
  connections_.erase(id);
  FinishShutdownIfDone();
}

void Server::OnIdle(Connection& connection) {
  Say("server: connection " + std::to_string(connection.id()) + " silent for " +
      std::to_string(options_.idleTimeoutSeconds) + " s");
}

void Server::OnTraffic(Connection& connection, bool incoming, const Packet& packet) {
  transcript_.Record(connection.id(), incoming, packet);
  if (observer_) observer_(connection.id(), incoming, packet);
}

std::size_t Server::BroadcastClose(std::string_view utf8Text) {
  Packet packet(cmd::kServerClose);
  packet.PutBytes(wire::server_close::kText, wire::server_close::kTextWidth,
                  GbkWithin(utf8Text, wire::server_close::kTextWidth));
  std::size_t sent = 0;
  for (auto& [id, connection] : connections_) {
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
  if (line == "quit") return Control::kQuit;
  if (line == "close") {
    BroadcastClose("");
    return Control::kDone;
  }
  if (line.starts_with("close ")) {
    BroadcastClose(line.substr(6));
    return Control::kDone;
  }
  return line.empty() ? Control::kDone : Control::kUnknown;
}

void Server::Shutdown(std::string_view utf8Text, std::function<void()> done) {
  shutdownDone_ = std::move(done);
  asio::error_code ignored;
  acceptor_.close(ignored);
  closeAfter_.cancel();
  BroadcastClose(utf8Text);
  // Copies: closing may end a connection's life while we walk the map.
  std::vector<std::shared_ptr<Connection>> all;
  for (auto& [id, connection] : connections_) all.push_back(connection);
  for (auto& connection : all) connection->CloseAfterSending();
  shutdownGrace_.expires_after(kShutdownGrace);
  shutdownGrace_.async_wait([this](const asio::error_code& ec) {
    if (ec) return;
    Stop();
    if (auto done = std::exchange(shutdownDone_, nullptr)) done();
  });
  FinishShutdownIfDone();
}

void Server::FinishShutdownIfDone() {
  if (!shutdownDone_ || !connections_.empty()) return;
  shutdownGrace_.cancel();
  auto done = std::exchange(shutdownDone_, nullptr);
  done();
}

void Server::Stop() {
  stopped_ = true;
  asio::error_code ignored;
  acceptor_.close(ignored);
  closeAfter_.cancel();
  std::vector<std::shared_ptr<Connection>> all;
  for (auto& [id, connection] : connections_) all.push_back(connection);
  for (auto& connection : all) connection->Close();
}

}  // namespace jj::server
