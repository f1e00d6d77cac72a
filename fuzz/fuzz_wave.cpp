// Wave files come from a folder beside the program that anyone with access may change.
#include <cstddef>
#include <cstdint>

#include "platform/wave.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (auto wave = jj::ParseWave({data, size})) {
    const std::size_t frame = static_cast<std::size_t>(wave->channels * wave->bitsPerSample / 8);
    if (frame == 0 || wave->samples.size() % frame != 0 || wave->samples.size() > size) __builtin_trap();
  }
  return 0;
}
