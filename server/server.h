// The reference game server: accepts connections, logs them in, takes clients back after a lost
// connection and hands everything that happens at the table to the room, whose clock it keeps.
// Everything runs on one io_context thread; call the public methods from that thread, and destroy
// the server only when that io_context no longer runs (it must outlive the server).
#pragma once

#include <asio.hpp>
#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "accounts.h"
#include "connection.h"
#include "options.h"
#include "room.h"
#include "table.h"
#include "transcript.h"

namespace jj::server {

inline constexpr char kShutdownText[] = "服务器已关闭";

class Server : public ConnectionHandler, private Room::Output {
 public:
  // Receives one event line (without newline), e.g. "server: login alice accepted".
  using Log = std::function<void(const std::string&)>;
  // Sees every packet in and out, as the transcript does (unmasked).
  using Observer = std::function<void(std::uint64_t connection, bool incoming, const Packet& packet)>;

  static constexpr std::size_t kMaxConnections = 256;
  static constexpr std::chrono::seconds kShutdownGrace{2};

  Server(asio::io_context& io, ServerOptions options, AccountBook accounts, Log log);
  ~Server() override;

  // Opens the transcript and starts listening. False with the reason in *error.
  bool Start(std::string* error);
  std::uint16_t port() const { return port_; }
  void SetObserver(Observer observer) { observer_ = std::move(observer); }

  enum class Control { kDone, kQuit, kUnknown };
  // One line of the operator's console: "close TEXT" or "quit".
  Control HandleControlLine(std::string_view line);

  // Sends command 22 with the text (UTF-8, sent as GBK, cut to 200 bytes) to every logged-in
  // connection. Returns how many got it.
  std::size_t BroadcastClose(std::string_view utf8Text);

  // Sends the closing text to everybody logged in, closes every connection once its output is
  // written, and calls done when all are closed or the grace period is over.
  void Shutdown(std::string_view utf8Text, std::function<void()> done);

  // Closes the listener and every connection at once.
  void Stop();

  const Table& table() const { return table_; }
  const Room& room() const { return room_; }
  std::uint64_t seed() const { return seed_; }
  std::size_t connectionCount() const { return connections_.size(); }

  // ConnectionHandler
  void OnPacket(Connection& connection, const Packet& packet) override;
  void OnClosed(Connection& connection) override;
  bool OnIdle(Connection& connection) override;
  void OnNoLogin(Connection& connection) override;
  void OnTraffic(Connection& connection, bool incoming, const Packet& packet) override;

 private:
  // Room::Output
  void Send(int seat, const Packet& packet) override;
  void Report(const std::string& line) override;
  void Dismiss(int seat) override;
  void SendToWatcher(std::uint64_t watcher, const Packet& packet) override;

  Millis Now() const;
  void ArmGameTimer();
  void Accept();
  // Connections not closed yet, whether logged in or not.
  std::size_t OpenConnections() const;
  // Closes the oldest connection that has not logged in; false when there is none.
  bool MakeRoom();
  void HandleLogin(Connection& connection, const Packet& packet);
  void HandleReconnect(Connection& connection, const Packet& packet);
  // Closes the other connections of the account; their seat is already handed on.
  void ReplaceOlder(Connection& connection);
  void StartCloseAfterTimer();
  void FinishShutdownIfDone();
  void Say(const std::string& line) const;

  asio::io_context& io_;
  ServerOptions options_;
  AccountBook accounts_;
  Log log_;
  Observer observer_;
  asio::ip::tcp::acceptor acceptor_;
  asio::steady_timer closeAfter_;
  asio::steady_timer shutdownGrace_;
  asio::steady_timer gameTimer_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  Transcript transcript_;
  std::uint16_t port_ = 0;
  std::uint64_t nextId_ = 1;
  std::map<std::uint64_t, std::shared_ptr<Connection>> connections_;
  Table table_;
  std::uint64_t seed_ = 0;
  Room room_;
  // Per account, every stamp sent to it since its last login: a reconnect must show one of them.
  std::map<std::string, std::unique_ptr<std::bitset<65536>>> stampsSent_;
  // Per account, the latest packets sent, so that a reconnect gets the ones after its stamp that
  // died with the old connection.
  struct SentPacket {
    std::uint64_t connection;
    std::uint16_t stamp;
    Packet packet;
  };
  static constexpr std::size_t kSentLogSize = 256;
  std::map<std::string, std::deque<SentPacket>> sentLog_;
  // Per connection not yet logged in, what it sent before its login: a reconnecting client
  // writes what it queued while it was away before its reconnect request.
  static constexpr std::size_t kMaxEarlyPackets = 32;
  std::map<std::uint64_t, std::vector<Packet>> early_;
  bool sawLogin_ = false;
  bool stopped_ = false;
  std::function<void()> shutdownDone_;
};

}  // namespace jj::server
