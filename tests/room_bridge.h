// The reference server's table as the far end of clients on the deterministic backend: what a
// client writes reaches the room as its seat's packets, what the room sends a seat reaches that
// client's socket, and the room's clocks run on the clients' shared virtual clock. Logins are
// answered and seated by the server's own code, as its network layer does it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "login.h"
#include "protocol/wire.h"
#include "room.h"
#include "sim/sim_platform.h"

namespace jj::test {

class RoomBridge : private server::Room::Output {
 public:
  RoomBridge(sim::SimClock& clock, server::ServerOptions options, server::AccountBook accounts)
      : clock_(clock), options_(std::move(options)), accounts_(std::move(accounts)), room_(options_.game, *this) {}
  ~RoomBridge() override { clock_.Forget(this); }
  RoomBridge(const RoomBridge&) = delete;
  RoomBridge& operator=(const RoomBridge&) = delete;

  // The far end of one client's socket: from now on its packets go to the room.
  void Connect(sim::SimPeer& peer) {
    auto link = std::make_unique<Link>();
    Link* l = link.get();
    l->peer = &peer;
    peer.onWritten = [this, l] {
      if (l->takeScheduled) return;
      l->takeScheduled = true;
      clock_.Schedule(clock_.now(), [this, l] {
        l->takeScheduled = false;
        Take(*l);
      }, this);
    };
    peer.onClosed = [this, l] {
      clock_.Schedule(clock_.now(), [this, l] { Lost(*l); }, this);
    };
    links_.push_back(std::move(link));
  }

  server::Room& room() { return room_; }
  // The seat of the client behind the peer, once it logged in and sat down.
  std::optional<int> SeatOf(const sim::SimPeer& peer) const {
    for (const auto& l : links_) {
      if (l->peer == &peer) return l->seat;
    }
    return std::nullopt;
  }
  // The seat a watcher behind the peer watches.
  std::optional<int> WatchedSeatOf(const sim::SimPeer& peer) const {
    for (const auto& l : links_) {
      if (l->peer == &peer && l->watcher != 0) return room_.watchedSeat(l->watcher);
    }
    return std::nullopt;
  }
  // The stamp of the last packet sent to the client behind the peer.
  std::uint16_t lastStampTo(const sim::SimPeer& peer) const {
    for (const auto& l : links_) {
      if (l->peer == &peer) return l->stamp;
    }
    return 0;
  }
  // The stamp of the last packet sent to the seat.
  std::uint16_t lastStamp(int seat) const { return AtSeat(seat) ? AtSeat(seat)->stamp : 0; }

  // Told of every packet the room sends a seat, as stamped.
  std::function<void(int seat, const Packet&)> onSent;
  // The room's last event lines (a long run must not keep them all), and each told as it comes.
  static constexpr std::size_t kKeptReports = 256;
  std::deque<std::string> reports;
  std::function<void(const std::string&)> onReport;

 private:
  // Bytes 260-261 of every packet sent: its number on the connection, from 1, big-endian.
  static constexpr std::size_t kStampAt = 260;

  struct Link {
    sim::SimPeer* peer = nullptr;
    bool loggedIn = false;
    std::optional<int> seat;
    std::uint64_t watcher = 0;  // non-zero: watches the table
    std::uint16_t stamp = 0;
    bool takeScheduled = false;
  };

  Link* AtSeat(int seat) const {
    for (const auto& l : links_) {
      if (l->seat == seat) return l.get();
    }
    return nullptr;
  }

  void Deliver(Link& l, Packet packet) {
    l.stamp = static_cast<std::uint16_t>(l.stamp == 0xFFFF ? 1 : l.stamp + 1);
    packet.PutU16Be(kStampAt, l.stamp);
    l.peer->Send(packet);
    if (onSent && l.seat) onSent(*l.seat, packet);
  }

  void Take(Link& l) {
    for (const Packet& p : l.peer->TakePackets()) {
      if (!l.loggedIn) {
        // Before the login only the login means anything here; coming back is not played.
        if (p.command() == cmd::kLogin) LogIn(l, p);
        continue;
      }
      if (l.seat) room_.OnPacket(*l.seat, p, clock_.now());
    }
    Arm();
  }

  void LogIn(Link& l, const Packet& request) {
    const server::LoginAnswer answer = server::AnswerLogin(request, accounts_, options_);
    Deliver(l, answer.reply);
    if (!answer.accepted()) {
      l.peer->Drop();
      return;
    }
    l.loggedIn = true;
    if (options_.spectators.contains(answer.account)) {
      l.watcher = ++lastWatcher_;
      room_.Watch(l.watcher, clock_.now());
      return;
    }
    server::JoinRoom(room_, answer.account, clock_.now(), [&](int seat) {
      for (const auto& other : links_) {
        if (other->seat == seat) other->seat.reset();
      }
      l.seat = seat;
    });
  }

  void Lost(Link& l) {
    if (l.watcher != 0) room_.Unwatch(std::exchange(l.watcher, 0));
    if (!l.seat) return;
    const int seat = *l.seat;
    l.seat.reset();
    room_.OnConnectionLost(seat, clock_.now());
    Arm();
  }

  // Keeps one event at the room's next deadline.
  void Arm() {
    const auto next = room_.NextDeadline();
    if (next == armedAt_) return;
    armedAt_ = next;
    const std::uint64_t generation = ++generation_;
    if (!next) return;
    clock_.Schedule(*next, [this, generation] {
      if (generation != generation_) return;
      armedAt_.reset();
      room_.Tick(clock_.now());
      Arm();
    }, this);
  }

  // Room::Output
  void Send(int seat, const Packet& packet) override {
    if (Link* l = AtSeat(seat)) Deliver(*l, packet);
  }
  void Report(const std::string& line) override {
    reports.push_back(line);
    if (reports.size() > kKeptReports) reports.pop_front();
    if (onReport) onReport(line);
  }
  void SendToWatcher(std::uint64_t watcher, const Packet& packet) override {
    for (const auto& l : links_) {
      if (l->watcher == watcher) Deliver(*l, packet);
    }
  }
  void Dismiss(int seat) override {
    if (Link* l = AtSeat(seat)) {
      l->seat.reset();
      l->peer->Drop();
    }
  }

  sim::SimClock& clock_;
  server::ServerOptions options_;
  server::AccountBook accounts_;
  server::Room room_;
  std::vector<std::unique_ptr<Link>> links_;
  std::optional<server::Millis> armedAt_;
  std::uint64_t generation_ = 0;
  std::uint64_t lastWatcher_ = 0;
};

}  // namespace jj::test
