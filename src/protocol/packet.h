// The 272-byte packet of the game protocol: the one unit both directions exchange.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace jj {

inline constexpr std::size_t kPacketSize = 272;

// A read or write outside the packet. Handlers let it propagate to the dispatcher's error trap.
class PacketRangeError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

class Packet {
 public:
  Packet() = default;
  explicit Packet(std::uint8_t command) { bytes_[kCommandOffset] = command; }
  // Exactly kPacketSize bytes, or PacketRangeError.
  static Packet FromBytes(std::span<const std::uint8_t> bytes);

  std::uint8_t command() const { return bytes_[kCommandOffset]; }
  void set_command(std::uint8_t c) { bytes_[kCommandOffset] = c; }

  std::uint8_t Get(std::size_t offset) const;
  void Put(std::size_t offset, std::uint8_t value);

  std::uint16_t GetU16Be(std::size_t offset) const;
  void PutU16Be(std::size_t offset, std::uint16_t value);
  std::uint32_t GetU32Be(std::size_t offset) const;
  void PutU32Be(std::size_t offset, std::uint32_t value);
  std::uint32_t GetU32Le(std::size_t offset) const;
  void PutU32Le(std::size_t offset, std::uint32_t value);
  std::int32_t GetI32Le(std::size_t offset) const { return static_cast<std::int32_t>(GetU32Le(offset)); }
  std::uint64_t GetU64Le(std::size_t offset) const;
  void PutU64Le(std::size_t offset, std::uint64_t value);

  // The raw bytes [offset, offset + width) up to (not including) the first zero byte.
  std::string GetZeroTerminated(std::size_t offset, std::size_t width) const;
  // Copies raw bytes to offset; the rest of [offset, offset + width) is zeroed.
  // Text longer than width is a range error, never a silent cut.
  void PutBytes(std::size_t offset, std::size_t width, std::string_view raw);
  void Zero(std::size_t offset, std::size_t width);

  std::span<const std::uint8_t, kPacketSize> bytes() const { return bytes_; }
  std::span<std::uint8_t, kPacketSize> bytes() { return bytes_; }
  const std::uint8_t* data() const { return bytes_.data(); }

  bool operator==(const Packet&) const = default;

  // Hex dump, for test failure messages and the server transcript.
  std::string Hex() const;

 private:
  // The receive side routes on this byte alone; every other layout is in wire.h.
  static constexpr std::size_t kCommandOffset = 3;
  static void Check(std::size_t offset, std::size_t width);
  std::array<std::uint8_t, kPacketSize> bytes_{};
};

static_assert(sizeof(Packet) == kPacketSize, "a packet is exactly 272 bytes");

}  // namespace jj
