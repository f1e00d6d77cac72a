// Random numbers.
#include "qt/qt_platform.h"

#include <chrono>
#include <cstdint>

namespace jj::qt {

// The top 53 bits fit a double exactly, so the result runs from 0 to 1 - 2^-53 and never reaches
// 1.
double QtPlatform::Random() { return static_cast<double>(random_() >> 11) * 0x1.0p-53; }

void QtPlatform::Randomize() {
  const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
  const auto mono = std::chrono::steady_clock::now().time_since_epoch().count();
  // Restarts the sequence that Random draws from.
  random_.seed(static_cast<std::uint64_t>(wall) ^ (static_cast<std::uint64_t>(mono) << 17));
}

}  // namespace jj::qt
