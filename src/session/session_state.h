// State of the connection to the game server: launch parameters, rings, holds, pump slots, flags.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "protocol/packet.h"

namespace jj {

// What the lobby's command line says. The password is not kept: it lives only in LoginPacket.
struct LaunchParams {
  std::string account;
  std::string host;
  std::int16_t port = 0;
  std::string room;
  std::int16_t connectMode = 0;
  std::string proxyHost;
  std::int16_t proxyPort = 0;
  std::string proxyUser;
  std::string proxyPassword;
  bool autoLaunch = false;
  std::string lobbyTitle;  // field 12
  std::string caption;     // field 13
  std::int16_t pluginSwitch = 0;
  std::int16_t pluginParam = 0;
  bool spectator = false;
  std::int64_t spectatorNumber = 0;
};

inline constexpr std::int16_t kConnectDirect = 0;
inline constexpr std::int16_t kConnectProxy = 5;

// A byte ring of exactly 128 packets. Producers and consumers move whole packets, so a packet
// never wraps around the end.
class ByteRing {
 public:
  static constexpr std::uint32_t kSize = 0x8800;  // 34816 = 128 × 272
  std::uint32_t Buffered() const { return (write_ + kSize - read_) % kSize; }
  // Appends one byte; false when the ring became full (write index reached the read index).
  bool PushByte(std::uint8_t b);
  // Copies the packet at the read index; false when fewer than 272 bytes are buffered.
  bool PeekPacket(Packet& out) const;
  void DropPacket() { read_ = (read_ + kPacketSize) % kSize; }
  // Appends a whole packet; false (and nothing written) when it does not fit.
  bool PushPacket(const Packet& p);
  std::uint32_t readIndex() const { return read_; }
  std::uint32_t writeIndex() const { return write_; }
  void Reset() { read_ = write_ = 0; }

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
inline constexpr int kUnused = 8;
inline constexpr int kSpeechExpiry = 9;
inline constexpr int kCount = 10;
}  // namespace slot

struct SessionState {
  LaunchParams launch;
  Packet LoginPacket;

  std::unique_ptr<Socket> Winsock1;
  bool DirectToServer = true;
  ByteRing ReceiveRing;
  ByteRing SendRing;
  // Packets that found the send ring full wait here in order; nothing queued is ever lost.
  std::vector<Packet> sendOverflow;
  std::array<std::uint8_t, 1024> proxyReply{};
  std::uint32_t proxyRead = 0;
  std::uint32_t proxyWrite = 0;

  HoldBuffer HoldA;
  HoldBuffer HoldB;
  bool HoldIncomingLeave = false;

  std::array<std::uint8_t, 2> SessionStamp{};
  std::uint32_t GameNumber = 0;

  bool LoginSent = false;
  bool SessionActive = false;
  bool ReconnectAllowed = false;
  bool Reconnected = false;
  bool DealtSinceLogin = false;
  bool g_bTimeLimit = false;
  int ReceiveWatchdog = 0;

  std::array<TaskSlot, slot::kCount> slots{};
  int bidTicks = 0;

  std::string LobbyTitle;
  // The chat line waiting to be encoded by SendPacket.
  std::string pendingChatText;
};

}  // namespace jj
