/*
 * Turns the bytes of a RIFF/WAVE file into a Wave by walking its chunks, starting after the
 * 12-byte header. A usable format chunk has to come before the data chunk; the first data chunk
 * ends the walk, and chunks of other kinds are stepped over. The small read helpers check no
 * bounds, so ParseWave tests the sizes before it calls them.
 */
#include "platform/wave.h"

#include <algorithm>
#include <string_view>

namespace jj {

namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kExtensible = 0xFFFE;

std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
bool Tag(std::span<const std::uint8_t> b, std::size_t at, std::string_view tag) {
  return std::equal(tag.begin(), tag.end(), b.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char t, std::uint8_t c) { return static_cast<std::uint8_t>(t) == c; });
}

}  // namespace

std::optional<Wave> ParseWave(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 12 || !Tag(bytes, 0, "RIFF") || !Tag(bytes, 8, "WAVE")) return std::nullopt;
  Wave wave;
  bool haveFormat = false;
  std::size_t at = 12;
  while (bytes.size() - at >= 8) {
    const std::size_t size = U32(bytes, at + 4);
    const std::size_t body = at + 8;
    const std::size_t left = bytes.size() - body;
    if (Tag(bytes, at, "fmt ")) {
      if (size < 16 || size > left) return std::nullopt;
      const std::uint16_t format = U16(bytes, body);
      wave.channels = U16(bytes, body + 2);
      // Capped before the cast so a huge rate cannot turn negative; the cap still fails the range
      // check below.
      wave.sampleRate = static_cast<int>(std::min<std::uint32_t>(U32(bytes, body + 4), 1'000'000));
      const std::uint16_t blockAlign = U16(bytes, body + 12);
      wave.bitsPerSample = U16(bytes, body + 14);
      // The extensible header names its real format in the first two bytes of the sub-format.
      const bool pcm = format == kPcm || (format == kExtensible && size >= 26 && U16(bytes, body + 24) == kPcm);
      if (!pcm || wave.channels < 1 || wave.channels > 2 || (wave.bitsPerSample != 8 && wave.bitsPerSample != 16) ||
          wave.sampleRate < 1000 || wave.sampleRate > 192000 || blockAlign != wave.channels * wave.bitsPerSample / 8) {
        return std::nullopt;
      }
      haveFormat = true;
    } else if (Tag(bytes, at, "data")) {
      if (!haveFormat) return std::nullopt;
      const std::size_t frame = static_cast<std::size_t>(wave.channels * wave.bitsPerSample / 8);
      std::size_t length = std::min(size, left);
      // Drops a partial last frame: 16-bit stereo has 4-byte frames, so 1023 bytes become 1020.
      length -= length % frame;
      wave.samples.assign(bytes.begin() + static_cast<std::ptrdiff_t>(body),
                          bytes.begin() + static_cast<std::ptrdiff_t>(body + length));
      return wave;
    }
    if (size > left) return std::nullopt;
    // Chunks are padded to an even length.
    at = body + size + (size & 1);
    // An odd last chunk without its padding byte puts at one past the end, where the unsigned
    // subtraction in the loop condition would wrap to a huge number.
    if (at > bytes.size()) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace jj
