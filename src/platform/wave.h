// Wave files as the table plays them: RIFF/WAVE with 8- or 16-bit PCM, mono or stereo.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace jj {

struct Wave {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;              // 8 (unsigned) or 16 (signed, little-endian)
  std::vector<std::uint8_t> samples;  // whole frames only
};

// Empty for anything else, or for a file whose chunks run past its end. A data chunk cut short by
// the end of the file keeps the frames that are there.
std::optional<Wave> ParseWave(std::span<const std::uint8_t> bytes);

}  // namespace jj
