#include "session/rings.h"

#include <algorithm>

#include "platform/codepage.h"
#include "protocol/messages.h"
#include "session/dispatcher.h"
#include "session/lobby.h"
#include "session/proxy.h"
#include "session/session.h"

namespace jj {

namespace {

// Replaces the payload of a chat packet by the pending chat text.
bool EncodeChatLine(Session& s, Packet& p) {
  std::string& pending = s.pendingChatText;
  if (pending.empty()) return false;
  msg::ChatLine line = msg::ChatLine::Decode(p);
  line.text = codepage::FromUtf8(codepage::Left(pending, wire::chat::kMaxChars));
  p = line.Encode();
  pending.clear();
  return true;
}

// The command-45 hold test; true when the packet was taken into a hold.
bool TakenByHold(Session& s, const Packet& p) {
  if (p.command() != cmd::kPluginB) return false;
  // Bytes 8-9 as the 15-bit value the test was made for; the top bit is not part of it.
  std::uint16_t q = static_cast<std::uint16_t>((wire::plugin::kValue.Get(p) & 0x7FFF) / 8);
  if (s.HoldA.armed && q == wire::plugin::kHoldQuotientA) {
    s.HoldA.packet = p;
    s.HoldA.armed = false;
    return true;
  }
  if (s.HoldB.armed && q == wire::plugin::kHoldQuotientB) {
    s.HoldB.packet = p;
    s.HoldB.armed = false;
    return true;
  }
  return false;
}

}  // namespace

bool ByteRing::PushByte(std::uint8_t b) {
  bytes_[write_] = b;
  write_ = (write_ + 1) % kSize;
  return write_ != read_;
}

bool ByteRing::PushBytes(std::span<const std::uint8_t> bytes) {
  // The byte that brings the write index onto the read index fills the ring.
  const std::size_t room = kSize - Buffered();
  const std::size_t n = std::min(bytes.size(), room);
  const std::size_t first = std::min<std::size_t>(n, kSize - write_);
  std::copy_n(bytes.begin(), first, bytes_.begin() + write_);
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(first), n - first, bytes_.begin());
  write_ = static_cast<std::uint32_t>((write_ + n) % kSize);
  return n < room;
}

bool ByteRing::PeekPacket(Packet& out) const {
  if (Buffered() < kPacketSize) return false;
  // Whole packets only, so the read index is a multiple of 272 and a packet never wraps.
  out = Packet::FromBytes(std::span<const std::uint8_t>(bytes_.data() + read_, kPacketSize));
  return true;
}

bool ByteRing::PushPacket(const Packet& p) {
  if (Buffered() + kPacketSize >= kSize) return false;
  std::copy(p.bytes().begin(), p.bytes().end(), bytes_.begin() + write_);
  write_ = (write_ + kPacketSize) % kSize;
  return true;
}

void SendPacket(Session& s, const Packet& packet) {
  Packet p = packet;
  if (p.command() == cmd::kChat && !wire::chat::IsPluginMessage(p)) {
    if (!EncodeChatLine(s, p)) return;
  }
  wire::kStamp.Put(p, s.stamp());
  if (!s.sendOverflow.empty() || !s.SendRing.PushPacket(p)) {
    if (s.sendOverflow.size() < kMaxSendOverflow) s.sendOverflow.push_back(p);
  }
  s.slots[slot::kSend].Arm();
}

// Through a proxy the connection counts once the tunnel is open: no packet of the game may go into
// the handshake, and a reconnect is not done before the server can be reached.
bool SocketConnected(const Session& s) {
  return s.DirectToServer && s.Winsock1 && s.Winsock1->State() == kSocketConnected;
}

void WriteToSocket(Session& s, const Packet& packet) {
  if (s.Winsock1) s.Winsock1->SendData(packet.bytes());
}

void Winsock1_DataArrival(Session& s) {
  if (!s.Winsock1) return;
  const std::vector<std::uint8_t> data = s.Winsock1->GetData();
  std::span<const std::uint8_t> bytes(data);
  if (!s.DirectToServer) {
    // What follows the proxy's last reply in the same arrival is already the server's.
    bytes = bytes.subspan(ProxyBytesArrived(s, bytes));
    if (!s.DirectToServer || bytes.empty()) return;
  }
  if (!s.ReceiveRing.PushBytes(bytes)) s.events.ReceiveRingFull();
  s.slots[slot::kReceive].Arm();
}

void Winsock1_Close(Session& s) {
  if (!s.DirectToServer) ProxyConnectionClosed(s);
  if (s.Winsock1) s.Winsock1->Close();
}

void SendTask(Session& s) {
  if (s.SendRing.Buffered() < kPacketSize) {
    s.slots[slot::kSend].Disarm();
    return;
  }
  if (!SocketConnected(s)) return;
  Packet p;
  s.SendRing.PeekPacket(p);
  s.SendRing.DropPacket();
  if (!s.sendOverflow.empty() && s.SendRing.PushPacket(s.sendOverflow.front())) {
    s.sendOverflow.erase(s.sendOverflow.begin());
  }
  if (TakenByHold(s, p)) return;
  WriteToSocket(s, p);
  if (p.command() == cmd::kTableStatus && wire::seat_action::kAction.Get(p) == wire::seat_action::kLeave) {
    if (!LobbyWindowExists(s)) EndProgram();
    s.events.LeaveWritten();
  }
}

void ReceiveTask(Session& s) {
  if (s.events.GameRunning() && ++s.ReceiveWatchdog >= kSilentReceives) {
    s.ReceiveWatchdog = 0;
    if (!LobbyWindowExists(s)) EndProgram();
    s.events.ConnectionSilent();
  }
  Packet p;
  if (s.ReceiveRing.PeekPacket(p)) {
    // A player leaving while the round's results are still to come waits at the head of the ring.
    if (!(p.command() == cmd::kPlayerLeft && s.HoldIncomingLeave)) {
      s.ReceiveRing.DropPacket();
      DispatchPacket(s, p);
    }
    if (s.events.GameRunning()) s.ReceiveWatchdog = 0;
  }
  s.slots[slot::kReceive].counter = s.ReceiveRing.Buffered() >= kPacketSize ? 1 : 0;
}

void ArmRoundEndHolds(Session& s) {
  s.HoldA = HoldBuffer{true, Packet{}};
  s.HoldB = HoldBuffer{true, Packet{}};
  s.HoldIncomingLeave = true;
}

void ReleaseHolds(Session& s) {
  for (HoldBuffer* hold : {&s.HoldA, &s.HoldB}) {
    if (hold->packet.command() != 0 && !hold->armed) {
      SendPacket(s, hold->packet);
      hold->packet.set_command(0);
    }
  }
  s.HoldB.armed = false;
  s.HoldIncomingLeave = false;
}

void ClearHolds(Session& s) {
  s.HoldA = HoldBuffer{};
  s.HoldB = HoldBuffer{};
  s.HoldIncomingLeave = false;
}

}  // namespace jj
