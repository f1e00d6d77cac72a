/*
 * Judges a plug-in path on disk and wraps the library once it is open. Checking and opening are
 * separate steps: PluginFileProblem walks the real entries and answers with a message, while
 * OpenSharedLibrary looks only at the form of the path, so the walk belongs before the load.
 */
#include "ui/plugin_file.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <vector>

namespace jj {

namespace {

// Owns the dlopen handle and closes it on destruction, so pointers from Symbol must not outlive
// the object. A copy would close the handle twice.
class SharedLibrary final : public Module {
 public:
  explicit SharedLibrary(void* handle) : handle_(handle) {}
  ~SharedLibrary() override { ::dlclose(handle_); }
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;
  void* Symbol(const char* name) override { return name ? ::dlsym(handle_, name) : nullptr; }

 private:
  void* handle_;
};

bool PlainAbsolutePath(std::string_view path) {
  // The system calls stop at a null character, so a path holding one would be checked and opened
  // as different strings.
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string_view::npos) return false;
  std::size_t start = 1;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

// One step of the walk: what is wrong with this entry, or empty.
std::string EntryProblem(const std::string& path, bool wantFolder) {
  struct stat st {};
  // lstat describes the link itself, where stat would follow it.
  if (::lstat(path.c_str(), &st) != 0) return path + " 不存在";
  if (S_ISLNK(st.st_mode)) return path + " 是符号链接";
  if (wantFolder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) return path + " 类型不对";
  if (st.st_uid != ::geteuid() && st.st_uid != 0) return path + " 属于其他用户";
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return path + " 可被他人写入";
  return {};
}

}  // namespace

std::string PluginFileProblem(const std::string& programFolder, const std::string& relativePath) {
  if (!PlainAbsolutePath(programFolder)) return "程序目录不是绝对路径";
  if (relativePath.empty() || relativePath.front() == '/' || !PlainAbsolutePath("/" + relativePath)) {
    return "插件路径无效";
  }
  std::string path = programFolder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (std::string problem = EntryProblem(path, true); !problem.empty()) return problem;
  std::string_view rest = relativePath;
  // With "/opt/jj" and "plugins/a.so" this checks "/opt/jj/plugins" as a folder, then
  // "/opt/jj/plugins/a.so" as a file.
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const bool last = slash == std::string_view::npos;
    path += "/";
    path += rest.substr(0, slash);
    if (std::string problem = EntryProblem(path, !last); !problem.empty()) return problem;
    rest = last ? std::string_view() : rest.substr(slash + 1);
  }
  return {};
}

std::unique_ptr<Module> OpenSharedLibrary(const std::string& absolutePath) {
  if (!PlainAbsolutePath(absolutePath)) return nullptr;
  // RTLD_NOW makes unresolved functions fail here rather than at their first call.
  void* handle = ::dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  return std::make_unique<SharedLibrary>(handle);
}

}  // namespace jj
