// Arbitrary file content read through the private-profile calls.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One scratch file per process, unlinked at once so no run leaves it behind; its descriptor keeps it reachable.
  static const int fd = [] {
    char name[] = "/tmp/fuzz-ini-XXXXXX";
    const int created = mkstemp(name);
    if (created < 0) abort();
    unlink(name);
    return created;
  }();
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) abort();
  for (const char* section : {"", "s", "main", "锦九"}) {
    for (const char* key : {"k", "a", "昵称"}) jj::GetPrivateProfileString(path, section, key, "-");
  }
  return 0;
}
