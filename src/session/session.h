// The connection to the game server and what keeps it: the launch parameters, the login packet,
// the rings and holds, the pump and its timers. The session knows the platform and the protocol
// and nothing above them: what it sees happen it reports through SessionEvents.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "protocol/packet.h"
#include "session/launch.h"

namespace jj {

// A byte ring of exactly 128 packets. Producers and consumers move whole packets, so a packet
// never wraps around the end.
class ByteRing {
 public:
  static constexpr std::uint32_t kSize = 0x8800;  // 34816 = 128 × 272
  std::uint32_t Buffered() const { return (write_ + kSize - read_) % kSize; }
  // Appends one byte; false when the ring became full (write index reached the read index).
  bool PushByte(std::uint8_t b);
  // Appends the bytes in order as PushByte would, stopping at the byte that fills the ring; false
  // when one did.
  bool PushBytes(std::span<const std::uint8_t> bytes);
  // Copies the packet at the read index; false when fewer than 272 bytes are buffered.
  bool PeekPacket(Packet& out) const;
  void DropPacket() { read_ = (read_ + kPacketSize) % kSize; }
  // Appends a whole packet; false (and nothing written) when it does not fit.
  bool PushPacket(const Packet& p);
  std::uint32_t readIndex() const { return read_; }
  std::uint32_t writeIndex() const { return write_; }
  void Reset() { read_ = write_ = 0; }
  // Forgets the bytes of a packet that has not come whole; the packets before it stay.
  void DropPartialPacket() { write_ = (write_ + kSize - Buffered() % kPacketSize) % kSize; }

 private:
  std::array<std::uint8_t, kSize> bytes_{};
  std::uint32_t read_ = 0;
  std::uint32_t write_ = 0;
};

struct HoldBuffer {
  bool armed = false;
  Packet packet;  // byte 3 = 0: empty
};

// One periodic task of the pump: armed flag and tick counter.
struct TaskSlot {
  bool armed = false;
  int counter = 0;
  void Arm() { armed = true, counter = 0; }
  void Disarm() { armed = false; }
};

// Slots of the pump, by the work they run.
namespace slot {
inline constexpr int kSend = 0;
inline constexpr int kReceive = 1;
inline constexpr int kLogin = 2;
inline constexpr int kChatBlink = 3;
inline constexpr int kCounted = 4;
inline constexpr int kConnectionWatch = 5;
inline constexpr int kPlayCountdown = 6;
inline constexpr int kReadyCountdown = 7;
inline constexpr int kBidClock = 8;
inline constexpr int kSpeechExpiry = 9;
inline constexpr int kCount = 10;
}  // namespace slot

// The pump's work that belongs to the layers above the session.
enum class PumpTask {
  kChatBlink,       // the history button's blink
  kBidCountdown,    // the bidding clock, once a second while it runs
  kPlayCountdown,   // the play clock, once a second
  kReadyCountdown,  // the next-game countdown, once a second
  kSpeechExpiry,    // a speech bubble's time is up
};

// What the session reports, and the little it needs to know of the table.
class SessionEvents {
 public:
  virtual ~SessionEvents() = default;
  // One whole packet from the server, in order, after the stamp was taken from it.
  virtual void PacketArrived(const Packet& packet) = 0;
  // The login task ran (whether or not the socket was ready for the login).
  virtual void LoginTaskRan() = 0;
  // The connection watch found the socket no longer connected.
  virtual void ConnectionDown() = 0;
  // ... and a game may be rejoined: the reconnect attempts take over from the watch.
  virtual void ReconnectNeeded() = 0;
  // The leave packet was written to the socket.
  virtual void LeaveWritten() = 0;
  // Nothing arrived for too long during a game, and the lobby is there to go back to.
  virtual void ConnectionSilent() = 0;
  // The receive ring overflowed: nothing more can be read in order.
  virtual void ReceiveRingFull() = 0;
  // The proxy opened the tunnel to the server; the login is written next.
  virtual void ProxyTunnelOpened() = 0;
  virtual void RunTask(PumpTask task) = 0;
  // The pump's last steps, after every slot: the plug-in's requests, the results, the boxes.
  virtual void AfterTasks() = 0;
  // Nothing of the table's runs from the pump's ticks now: no results or boxes to step.
  virtual bool TableQuiet() const = 0;
  // What the transport asks of the table.
  virtual bool GameRunning() const = 0;
  virtual bool BidClockRunning() const = 0;
  virtual std::uint8_t OwnSeatMask() const = 0;
};

// The pump's tick and the periods of its slots, in ticks.
inline constexpr int kPumpIntervalMs = 50;
namespace period {
inline constexpr int kSend = 1;
inline constexpr int kReceive = 2;
inline constexpr int kLogin = 4;
inline constexpr int kChatBlink = 8;
inline constexpr int kConnectionWatch = 2;
inline constexpr int kSecond = 1000 / kPumpIntervalMs;  // the clocks, the countdowns, the bubbles
}  // namespace period
// A resting pump's interval; each time it fires it runs the ticks it skipped. Any event ends the
// rest, so this is only a safety net for work that would come without one.
inline constexpr int kPumpRestMs = 5000;
inline constexpr int kKeepAliveIntervalMs = 5000;
// Receive-task runs without a packet during a game before the connection counts as lost.
inline constexpr int kSilentReceives = 5000;
// Bound on packets waiting beyond the send ring while the socket is down; keep-alives alone would
// take hours to reach it.
inline constexpr std::size_t kMaxSendOverflow = 4096;

struct Session {
  Session(Platform& platform, SessionEvents& events);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Platform& platform;
  SessionEvents& events;
  Timer TimerBong;
  Timer TimerKeepAlive;

  LaunchParams launch;
  Packet LoginPacket;

  std::unique_ptr<Socket> Winsock1;
  bool DirectToServer = true;
  ByteRing ReceiveRing;
  ByteRing SendRing;
  // Packets that found the send ring full wait here in order. At most kMaxSendOverflow wait; a
  // packet queued beyond that is dropped, so the oldest ones go out, in order and without a gap.
  std::vector<Packet> sendOverflow;
  // The proxy handshake: its step (proxy.h), the reply read so far, pump ticks since the last
  // request, and whether a failure stays silent (a reconnect attempt).
  std::uint8_t proxyStep = 0;
  std::array<std::uint8_t, 1024> proxyReply{};
  std::uint32_t proxyWrite = 0;
  int proxyTicks = 0;
  bool proxyQuiet = false;
  // The proxy's user and password as sent: one byte per character.
  std::string proxyUser;
  std::string proxyPassword;

  HoldBuffer HoldA;
  HoldBuffer HoldB;
  bool HoldIncomingLeave = false;

  std::array<std::uint8_t, 2> SessionStamp{};
  // The stamp as the packets' 16-bit field holds it.
  std::uint16_t stamp() const { return static_cast<std::uint16_t>(SessionStamp[0] << 8 | SessionStamp[1]); }
  void set_stamp(std::uint16_t v) { SessionStamp = {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)}; }
  std::uint32_t GameNumber = 0;

  bool LoginSent = false;
  bool SessionActive = false;
  bool ReconnectAllowed = false;
  bool reconnected = false;
  bool DealtSinceLogin = false;
  bool g_bTimeLimit = false;
  int ReceiveWatchdog = 0;

  std::array<TaskSlot, slot::kCount> slots{};
  // While nothing is due the pump ticks in rare bursts; any event ends the rest.
  bool pumpResting = false;
  bool pumpJustTicked = false;

  std::string LobbyTitle;
  // The chat line waiting to be encoded by SendPacket.
  std::string pendingChatText;
};

}  // namespace jj
