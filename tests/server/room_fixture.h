// A room of the reference server on a clock the test moves, with everything it sends recorded.
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "room.h"

namespace jj::server {

// Keeps packets by seat, bots' seats included, and by watcher, in the order of sending.
class Recorder : public Room::Output {
 public:
  void Send(int seat, const Packet& packet) override { sent[static_cast<std::size_t>(seat)].push_back(packet); }
  void Report(const std::string& line) override { lines.push_back(line); }
  void Dismiss(int seat) override { dismissed.push_back(seat); }
  void SendToWatcher(std::uint64_t watcher, const Packet& packet) override { watched[watcher].push_back(packet); }

  std::size_t Total() const {
    std::size_t n = 0;
    for (const auto& s : sent) n += s.size();
    return n;
  }
  bool Logged(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

  std::array<std::vector<Packet>, 4> sent;
  std::vector<std::string> lines;
  std::vector<int> dismissed;
  std::map<std::uint64_t, std::vector<Packet>> watched;
};

// The from argument is an index into all the packets. A size noted earlier therefore selects what
// was sent since.
inline std::vector<Packet> OfCommand(const std::vector<Packet>& packets, std::uint8_t command, std::size_t from = 0) {
  std::vector<Packet> out;
  for (std::size_t i = from; i < packets.size(); ++i) {
    if (packets[i].command() == command) out.push_back(packets[i]);
  }
  return out;
}

struct RoomClock {
  explicit RoomClock(const RoomSettings& settings) : room(settings, out) {}

  // Runs the clocks until done() holds; false when nothing is left to run.
  bool RunUntil(const std::function<bool()>& done, int limit = 1000000) {
    // The limit ends a run whose condition never comes true while the room keeps setting new
    // deadlines.
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      const auto next = room.NextDeadline();
      if (!next) return done();
      // A deadline that has already passed is served at the present time; the clock does not go
      // back.
      now = std::max(now, *next);
      room.Tick(now);
    }
    return done();
  }
  void Send(int seat, const Packet& p) { room.OnPacket(seat, p, now); }

  // Must stay declared before room: members are initialised in this order, and room is given a
  // reference to it.
  Recorder out;
  Room room;
  Millis now = 0;
};

}  // namespace jj::server
