// Shared libraries loaded by absolute path.
#include "qt/qt_platform.h"

#include <string_view>

#include "ui/plugin_file.h"

namespace jj::qt {

namespace {

bool IsSafeAbsolutePath(const std::string& path) {
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (std::string_view(path).substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

std::unique_ptr<Module> QtPlatform::LoadModule(const std::string& absolutePath) {
  // The same loader the plug-in tests run, so that what they prove holds for the program.
  if (!IsSafeAbsolutePath(absolutePath)) return nullptr;
  return OpenSharedLibrary(absolutePath);
}

}  // namespace jj::qt
