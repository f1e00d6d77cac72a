// The single-instance lock: a locked file in the runtime folder.
#include "qt/qt_platform.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/window_link.h"

namespace jj::qt {

namespace {

// Keeps the lock file name inside the runtime folder and within NAME_MAX.
constexpr std::size_t kMaxLockNameBytes = 200;

}  // namespace

bool QtPlatform::AcquireSingleInstance(std::string_view name) {
  std::string key(name.substr(0, kMaxLockNameBytes));
  for (char& c : key) {
    if (c == '/' || c == '\0') c = '_';
  }
  if (locks_.contains(key)) return true;
  const std::string folder = winlink::RuntimeFolder();
  if (folder.empty()) return true;
  const std::string path = folder + "/" + key + ".lock";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return true;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    return error != EWOULDBLOCK;
  }
  locks_.emplace(std::move(key), fd);
  return true;
}

}  // namespace jj::qt
