/*
 * Bounds-checked access to the bytes of a packet. Accessors that take an offset call Check before
 * touching the array, so a refused write leaves the packet unchanged. Integers are put together
 * and taken apart with shifts, which makes the result independent of the host's byte order and of
 * alignment.
 */
#include "protocol/packet.h"

#include <algorithm>

namespace jj {

void Packet::Check(std::size_t offset, std::size_t width) {
  // Subtracting instead of adding offset and width keeps huge values from wrapping round, and the
  // first test keeps the subtraction from going below zero. Four bytes at 268 pass; at 269 only 3
  // remain, so it throws.
  if (offset > kPacketSize || width > kPacketSize - offset) {
    throw PacketRangeError("packet access [" + std::to_string(offset) + ", +" + std::to_string(width) +
                           ") outside 272 bytes");
  }
}

Packet Packet::FromBytes(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != kPacketSize) throw PacketRangeError("packet of " + std::to_string(bytes.size()) + " bytes");
  Packet p;
  std::copy(bytes.begin(), bytes.end(), p.bytes_.begin());
  return p;
}

std::uint8_t Packet::Get(std::size_t offset) const {
  Check(offset, 1);
  return bytes_[offset];
}

void Packet::Put(std::size_t offset, std::uint8_t value) {
  Check(offset, 1);
  bytes_[offset] = value;
}

std::uint16_t Packet::GetU16Be(std::size_t offset) const {
  Check(offset, 2);
  return static_cast<std::uint16_t>(bytes_[offset] << 8 | bytes_[offset + 1]);
}

void Packet::PutU16Be(std::size_t offset, std::uint16_t value) {
  Check(offset, 2);
  bytes_[offset] = static_cast<std::uint8_t>(value >> 8);
  bytes_[offset + 1] = static_cast<std::uint8_t>(value);
}

std::uint32_t Packet::GetU32Be(std::size_t offset) const {
  Check(offset, 4);
  std::uint32_t v = 0;
  // Earlier bytes move up as later ones arrive: 00 00 01 02 gives 258.
  for (std::size_t i = 0; i < 4; ++i) v = v << 8 | bytes_[offset + i];
  return v;
}

void Packet::PutU32Be(std::size_t offset, std::uint32_t value) {
  Check(offset, 4);
  for (std::size_t i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<std::uint8_t>(value >> (8 * (3 - i)));
}

std::uint32_t Packet::GetU32Le(std::size_t offset) const {
  Check(offset, 4);
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes_[offset + i]) << (8 * i);
  return v;
}

void Packet::PutU32Le(std::size_t offset, std::uint32_t value) {
  Check(offset, 4);
  for (std::size_t i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t Packet::GetU64Le(std::size_t offset) const {
  Check(offset, 8);
  std::uint64_t v = 0;
  // Widened before the shift, because a byte promotes only to int and the shifts here go up to 56.
  for (std::size_t i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(bytes_[offset + i]) << (8 * i);
  return v;
}

void Packet::PutU64Le(std::size_t offset, std::uint64_t value) {
  Check(offset, 8);
  for (std::size_t i = 0; i < 8; ++i) bytes_[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::string Packet::GetZeroTerminated(std::size_t offset, std::size_t width) const {
  Check(offset, width);
  const auto* begin = bytes_.data() + offset;
  // Without a zero, find returns the end of the range, so a completely filled field needs no
  // terminator.
  const auto* end = std::find(begin, begin + width, std::uint8_t{0});
  return std::string(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin));
}

void Packet::PutBytes(std::size_t offset, std::size_t width, std::string_view raw) {
  Check(offset, width);
  if (raw.size() > width)
    throw PacketRangeError("text of " + std::to_string(raw.size()) + " bytes in a field of " + std::to_string(width));
  // Clearing the whole field first removes the tail of a longer text written earlier.
  std::fill_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), width, std::uint8_t{0});
  std::copy(raw.begin(), raw.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
}

void Packet::Zero(std::size_t offset, std::size_t width) {
  Check(offset, width);
  std::fill_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), width, std::uint8_t{0});
}

std::string Packet::Hex() const {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(kPacketSize * 2);
  for (auto b : bytes_) {
    // The high half comes first, so 0x1f prints as 1f.
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

}  // namespace jj
