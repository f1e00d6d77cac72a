// A raw TCP client on loopback that talks to the server as a table client would. Reads wait at most
// kRawWaitMs, only so that a failing test ends instead of hanging.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "protocol/packet.h"
#include "../golden_layout.h"
#include "protocol/wire.h"

namespace jj::test {

inline constexpr int kRawWaitMs = 5000;

class RawClient {
 public:
  explicit RawClient(std::uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    timeval tv{kRawWaitMs / 1000, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;
  ~RawClient() { ::close(fd_); }

  bool connected() const { return connected_; }

  // True when every byte went out.
  bool SendBytes(std::span<const std::uint8_t> bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  bool Send(const Packet& p) { return SendBytes(p.bytes()); }

  std::optional<Packet> Receive() {
    std::array<std::uint8_t, kPacketSize> buffer{};
    std::size_t got = 0;
    while (got < buffer.size()) {
      const ssize_t n = ::recv(fd_, buffer.data() + got, buffer.size() - got, 0);
      if (n <= 0) return std::nullopt;
      got += static_cast<std::size_t>(n);
    }
    return Packet::FromBytes(buffer);
  }

  // The next packet of that command; the ones before it are skipped.
  std::optional<Packet> ReceiveCommand(std::uint8_t command) {
    for (;;) {
      auto p = Receive();
      if (!p || p->command() == command) return p;
    }
  }

  // True when the server ended the stream (rather than the wait running out).
  bool ClosedByServer() {
    std::uint8_t byte = 0;
    for (;;) {
      const ssize_t n = ::recv(fd_, &byte, 1, 0);
      if (n == 0) return true;
      if (n < 0) return errno == ECONNRESET;
    }
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

// A login (or, with cmd::kReconnect, a reconnect) request as the table client sends it.
inline Packet LoginRequest(const std::string& account, const std::string& password,
                           std::uint8_t command = cmd::kLogin) {
  Packet p(command);
  p.Put(golden::login::kZeroByte, 0);
  p.Put(golden::login::kOne, 1);
  p.PutBytes(golden::login::kAccount, golden::login::kAccountWidth, account);
  p.PutBytes(golden::login::kPassword, golden::login::kPasswordWidth, password);
  return p;
}

}  // namespace jj::test
