// A packet field: its name, where it lies, how wide it is and in which byte order its bytes read.
// Each command's layout is a list of them (wire.h), checked at compile time: no two fields share a
// byte and every field ends inside the packet. Reading and writing go through the typed fields
// below, so an offset is written exactly once, in wire.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/packet.h"

namespace jj::wire {

enum class Order : std::uint8_t { kByte, kBigEndian, kLittleEndian, kText };

// How a text field's bytes stand for characters.
enum class Encoding : std::uint8_t {
  kSingleByte,  // each byte one character
  kDoubleByte,  // bytes in (lead, trail) pairs
  kMixed,       // a byte of 0x80 or above leads a two-byte character
};

struct Field {
  std::string_view name;
  std::size_t offset = 0;
  std::size_t width = 0;  // bytes of one element
  Order order = Order::kByte;
  std::size_t count = 1;   // elements, one every `stride` bytes
  std::size_t stride = 0;  // 0: elements are packed (stride = width)
  Encoding encoding = Encoding::kSingleByte;  // of a text field; kept here so a list of fields can decode it

  constexpr std::size_t step() const { return stride == 0 ? width : stride; }
  // One past the last byte of the last element.
  constexpr std::size_t end() const { return offset + step() * (count - 1) + width; }
};

// An integer field (or a row of them) of a fixed byte order.
template <typename T, Order O>
struct Scalar {
  Field field;
  constexpr Scalar(std::string_view name, std::size_t offset, std::size_t count = 1, std::size_t stride = 0)
      : field{name, offset, sizeof(T), O, count, stride} {}
  constexpr operator Field() const { return field; }  // NOLINT: a typed field is a field

  // Element i; an index past the row is a PacketRangeError, never a read elsewhere.
  T Get(const Packet& p, std::size_t i = 0) const { return static_cast<T>(Read(p, At(i))); }
  void Put(Packet& p, T value, std::size_t i = 0) const { Write(p, At(i), static_cast<std::uint64_t>(value)); }

 private:
  std::size_t At(std::size_t i) const {
    if (i >= field.count) throw PacketRangeError(std::string(field.name) + ": element past the row");
    return field.offset + i * field.step();
  }
  static std::uint64_t Read(const Packet& p, std::size_t at) {
    if constexpr (sizeof(T) == 1) return p.Get(at);
    if constexpr (sizeof(T) == 2 && O == Order::kBigEndian) return p.GetU16Be(at);
    if constexpr (sizeof(T) == 4 && O == Order::kBigEndian) return p.GetU32Be(at);
    if constexpr (sizeof(T) == 4 && O == Order::kLittleEndian) return p.GetU32Le(at);
    if constexpr (sizeof(T) == 8 && O == Order::kLittleEndian) return p.GetU64Le(at);
  }
  static void Write(Packet& p, std::size_t at, std::uint64_t v) {
    if constexpr (sizeof(T) == 1) p.Put(at, static_cast<std::uint8_t>(v));
    if constexpr (sizeof(T) == 2 && O == Order::kBigEndian) p.PutU16Be(at, static_cast<std::uint16_t>(v));
    if constexpr (sizeof(T) == 4 && O == Order::kBigEndian) p.PutU32Be(at, static_cast<std::uint32_t>(v));
    if constexpr (sizeof(T) == 4 && O == Order::kLittleEndian) p.PutU32Le(at, static_cast<std::uint32_t>(v));
    if constexpr (sizeof(T) == 8 && O == Order::kLittleEndian) p.PutU64Le(at, v);
  }
  static_assert(sizeof(T) == 1 || O != Order::kByte, "a wider field needs a byte order");
};

using U8 = Scalar<std::uint8_t, Order::kByte>;
using U16Be = Scalar<std::uint16_t, Order::kBigEndian>;
using U32Be = Scalar<std::uint32_t, Order::kBigEndian>;
using U32Le = Scalar<std::uint32_t, Order::kLittleEndian>;
using U64Le = Scalar<std::uint64_t, Order::kLittleEndian>;

// A text field: code-page bytes up to the first zero byte or the field's end.
struct Text {
  Field field;
  Encoding encoding;
  constexpr Text(std::string_view name, std::size_t offset, std::size_t width, Encoding e)
      : field{name, offset, width, Order::kText, 1, 0, e}, encoding(e) {}
  constexpr operator Field() const { return field; }  // NOLINT: a typed field is a field

  // The raw bytes up to the first zero.
  std::string GetRaw(const Packet& p) const { return p.GetZeroTerminated(field.offset, field.width); }
  // The text as UTF-8, decoded by the field's encoding.
  std::string Get(const Packet& p) const;
  // Exactly these bytes; more than the field holds is a PacketRangeError.
  void PutRaw(Packet& p, std::string_view raw) const { p.PutBytes(field.offset, field.width, raw); }
  // UTF-8 text in the field's encoding, cut at a character boundary to fit.
  void Put(Packet& p, std::string_view utf8) const;
};

// The GBK bytes of a UTF-8 text, cut at a character boundary to at most maxBytes.
std::string GbkWithin(std::string_view utf8, std::size_t maxBytes);

// Bytes every packet uses whatever its command: the command number and the session stamp.
inline constexpr U8 kCommand{"command", 3};
inline constexpr U16Be kStamp{"stamp", 260};  // two opaque bytes

// True when no two fields share a byte, every field ends inside the packet, and none touches the
// command byte or the stamp.
template <std::size_t N>
constexpr bool LayoutFits(const std::array<Field, N>& fields) {
  std::array<bool, kPacketSize> used{};
  auto take = [&used](const Field& f) {
    if (f.width == 0 || f.count == 0 || f.step() < f.width || f.end() > kPacketSize) return false;
    for (std::size_t e = 0; e < f.count; ++e) {
      for (std::size_t b = 0; b < f.width; ++b) {
        std::size_t at = f.offset + e * f.step() + b;
        if (used[at]) return false;
        used[at] = true;
      }
    }
    return true;
  };
  if (!take(kCommand) || !take(kStamp)) return false;
  for (const Field& f : fields) {
    if (!take(f)) return false;
  }
  return true;
}

// The fields of a layout as one list.
template <typename... F>
constexpr std::array<Field, sizeof...(F)> Fields(const F&... fields) {
  return {Field(fields)...};
}

}  // namespace jj::wire
