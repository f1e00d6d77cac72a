// One client's byte stream into the reference server's readers: cut into packets as the connection
// cuts it, then routed as the server routes them (login and reconnect before the login, the table
// after it) to the room, where three bots play with the client. The room runs on a virtual clock.
// The settings are those of the run that made the corpus, so its packets fit the game they meet.
#include <algorithm>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "accounts.h"
#include "login.h"
#include "options.h"
#include "packet_sequence.h"
#include "room.h"
#include "protocol/messages.h"
#include "protocol/wire.h"

namespace {

using jj::Packet;
namespace server = jj::server;

const server::ServerOptions& Options() {
  static const server::ServerOptions options = [] {
    auto parsed = server::ParseServerOptions({"--account", "alice:pw", "--bots", "3", "--seed", "7", "--turn-seconds",
                                              "20", "--bid-seconds", "8", "--bot-delay", "20", "--bot-chat", "30",
                                              "--ready-seconds", "1"});
    if (!parsed.error.empty()) __builtin_trap();
    parsed.options.game.seed = *parsed.options.seed;
    return parsed.options;
  }();
  return options;
}

// The far end of the room for the one client's connection.
class Link : public server::Room::Output {
 public:
  // The stamps the connection would give what it sends: a reconnect must show one of them.
  void Send(int seat, const Packet&) override {
    if (seat != this->seat || !open) return;
    stampsSent.set(stamp);
    stamp = static_cast<std::uint16_t>(stamp == 0xFFFF ? 1 : stamp + 1);
  }
  void Report(const std::string&) override {}
  void Dismiss(int seat) override {
    if (seat == this->seat) Close();
  }
  void SendToWatcher(std::uint64_t, const Packet&) override {}

  void Close() {
    open = loggedIn = false;
    seat = -1;
  }

  bool open = true;
  bool loggedIn = false;
  int seat = -1;
  std::uint16_t stamp = 1;
  std::bitset<65536> stampsSent;
};

struct Harness {
  Harness() : room(Options().game, link) {
    accounts.Add("alice", "pw");
    room.AddBots(Options().game.bots, now);
  }

  // Runs every clock due until the time given.
  void RunUntil(server::Millis until) {
    for (int guard = 0; guard < 10000; ++guard) {
      const auto next = room.NextDeadline();
      if (!next || *next > until) break;
      now = std::max(now, *next);
      room.Tick(now);
    }
    now = std::max(now, until);
  }

  // A new connection: the old one, if any, is gone without a word, as when the network fails.
  void Reconnected() {
    if (link.loggedIn && link.seat >= 0) room.OnConnectionLost(link.seat, now);
    link.Close();
    link.open = true;
    link.stamp = 1;
  }

  void OnPacket(const Packet& packet) {
    const std::uint8_t command = packet.command();
    // A client sends these only first on a connection of its own.
    if (link.loggedIn && (command == jj::cmd::kLogin || command == jj::cmd::kReconnect)) Reconnected();
    if (!link.open) Reconnected();
    if (!link.loggedIn) {
      if (command == jj::cmd::kLogin) {
        LogIn(packet);
      } else if (command == jj::cmd::kReconnect) {
        ComeBack(packet);
      }
      return;
    }
    if (link.seat >= 0) room.OnPacket(link.seat, packet, now);
  }

  void LogIn(const Packet& packet) {
    const server::LoginAnswer answer = server::AnswerLogin(packet, accounts, Options());
    if (!answer.accepted()) {
      link.Close();
      return;
    }
    link.stampsSent.reset();
    link.loggedIn = true;
    server::JoinRoom(room, answer.account, now, [&](int seat) { link.seat = seat; });
  }

  void ComeBack(const Packet& packet) {
    const jj::msg::Login request = jj::msg::Login::Decode(packet);
    const std::uint16_t stamp = jj::wire::kStamp.Get(packet);
    if (!accounts.Check(request.account, request.password) || !room.CanReconnect(request.account, request.gameNumber) ||
        !link.stampsSent.test(stamp)) {
      link.Close();
      return;
    }
    const auto seat = room.SeatOfAccount(request.account);
    if (!seat) __builtin_trap();
    link.loggedIn = true;
    link.seat = *seat;
    room.Reconnected(*seat, now);
  }

  Link link;
  server::AccountBook accounts;
  server::Millis now = 0;
  server::Room room;
};

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
  return jj::fuzz::MutatePacketSequence(data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Harness h;
  h.RunUntil(100);
  // A trailing part of a packet waits for the rest, which never comes.
  for (std::size_t at = 0; at + jj::kPacketSize <= size; at += jj::kPacketSize) {
    const Packet packet = Packet::FromBytes(std::span(data + at, jj::kPacketSize));
    try {
      h.OnPacket(packet);
    } catch (const std::exception&) {
      // The connection would drop the packet and go on; no reader should throw, so here it is a finding.
      __builtin_trap();
    }
    // Byte 0 is unused by every client packet: here it holds the seconds until the next one.
    h.RunUntil(h.now + 1000 * std::max(1, static_cast<int>(packet.Get(0))));
  }
  // The client goes away; the game is played out for it.
  h.Reconnected();
  h.RunUntil(h.now + 3 * 60 * 1000);
  return 0;
}
