// One client connection: cuts the byte stream into 272-byte packets, stamps and queues what the
// server sends, and closes itself when the client stays silent too long.
#pragma once

#include <asio.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "protocol/packet.h"

namespace jj::server {

class Connection;

class ConnectionHandler {
 public:
  virtual ~ConnectionHandler() = default;
  virtual void OnPacket(Connection& connection, const Packet& packet) = 0;
  // Called once, after the socket is closed, from a fresh handler (never inside a Connection call).
  virtual void OnClosed(Connection& connection) = 0;
  // The connection was silent for the idle timeout: true closes it, false waits another period.
  virtual bool OnIdle(Connection& connection) = 0;
  // The connection did not log in in time; it is closed right after.
  virtual void OnNoLogin(Connection&) {}
  // Every whole packet read (before it is handled) and every packet queued (after stamping).
  virtual void OnTraffic(Connection& connection, bool incoming, const Packet& packet) = 0;
};

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  // More queued packets than this means the client does not read: it is dropped.
  static constexpr std::size_t kMaxQueuedPackets = 4096;
  static constexpr std::chrono::seconds kLinger{2};

  Connection(asio::ip::tcp::socket socket, std::uint64_t id, ConnectionHandler& handler,
             std::chrono::seconds idleTimeout);

  void Start();
  // Closes the connection unless it has logged in within that time.
  void RequireLoginWithin(std::chrono::seconds limit);

  // Stamps bytes 260-261 with the next number of this connection (1, 2, ...) and queues the packet.
  void Send(Packet packet);

  // Ignores further input and closes once everything queued has been written and the client has
  // seen the end of the stream (or a short grace period has passed).
  void CloseAfterSending();
  void Close();

  std::uint64_t id() const { return id_; }
  bool open() const { return !closed_; }
  bool closing() const { return closing_ || closed_; }
  const std::string& peer() const { return peer_; }

  bool loggedIn() const { return loggedIn_; }
  const std::string& account() const { return account_; }
  void SetLoggedIn(std::string account) {
    account_ = std::move(account);
    loggedIn_ = true;
    login_.cancel();
  }

  // The stamp the next sent packet carries.
  std::uint16_t nextStamp() const { return stamp_; }

 private:
  void Read();
  void Write();
  void ArmIdle();
  void Consume(std::size_t bytes);
  void FinishSending();

  asio::ip::tcp::socket socket_;
  asio::steady_timer idle_;
  asio::steady_timer linger_;
  asio::steady_timer login_;
  std::uint64_t id_;
  ConnectionHandler& handler_;
  std::chrono::seconds idleTimeout_;
  std::string peer_;

  std::array<std::uint8_t, 4096> readBuffer_{};
  std::vector<std::uint8_t> partial_;
  std::deque<Packet> queue_;
  bool writing_ = false;
  bool closing_ = false;
  bool closed_ = false;
  std::uint16_t stamp_ = 1;

  bool loggedIn_ = false;
  std::string account_;
};

}  // namespace jj::server
