// The clock: the local time of day.
#include "qt/qt_platform.h"

#include <ctime>

namespace jj::qt {

TimeOfDay QtPlatform::Now() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  if (!::localtime_r(&t, &local)) return {};
  return {local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace jj::qt
