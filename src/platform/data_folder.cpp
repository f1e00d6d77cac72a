/*
 * Works out folders from path text and asks the disk only to test or make them. InstalledPrefix
 * judges by the end of the program folder's path whether the tree is an installed one;
 * ReadFoldersOf adds the disk check and passes the answer to ChooseReadFolders, which touches no
 * disk itself. DataFolderOf feeds two environment variables to ChooseDataFolder, which makes the
 * folder before returning it.
 */
#include "platform/data_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace jj {
namespace {

std::string Absolute(const char* path) {
  // Null, empty and relative paths all give an empty string, which the caller takes as not set.
  if (path == nullptr || path[0] != '/') return {};
  std::string folder(path);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// Makes each missing folder of the path; true when the path ends as a folder this user can write in.
bool MakeFolders(const std::string& path) {
  // mkdir makes one level at a time, so parents come first: /a/b gives /a, then the whole path
  // once find returns npos. Starting at 1 skips the root slash.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  // EEXIST also comes back for a plain file, so the end of the path is checked here, with the
  // effective user's rights.
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         ::faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

constexpr std::string_view kInstalledProgramFolder = "/lib/jinjiu/bin";

// <prefix> of <prefix>/lib/jinjiu/bin, or nothing for a program folder of another shape.
std::optional<std::string> InstalledPrefix(const std::string& programFolder) {
  const std::string folder = WithoutTrailingSlashes(programFolder);
  // An equal length would leave an empty prefix, so /lib/jinjiu/bin itself does not count as
  // installed.
  if (folder.size() <= kInstalledProgramFolder.size() || !folder.ends_with(kInstalledProgramFolder)) return {};
  return folder.substr(0, folder.size() - kInstalledProgramFolder.size());
}

std::string ShareFolder(const std::string& prefix) { return prefix + "/share/jinjiu"; }

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

ReadFolders ChooseReadFolders(const std::string& programFolder, bool shareFolderExists) {
  const std::optional<std::string> prefix = InstalledPrefix(programFolder);
  if (!prefix || !shareFolderExists) return {programFolder, programFolder + "/../common", programFolder, false};
  const std::string share = ShareFolder(*prefix);
  // The system's settings live in /etc, beside /usr, not in /usr/etc; any other prefix keeps its own etc/.
  std::string settingsRoot = *prefix;
  // Cuts the four characters of "/usr": /opt/x/usr leads to /opt/x/etc/jinjiu, and /usr to
  // /etc/jinjiu.
  if (settingsRoot == "/usr" || settingsRoot.ends_with("/usr")) settingsRoot.resize(settingsRoot.size() - 4);
  return {share, share + "/common", settingsRoot + "/etc/jinjiu", true};
}

ReadFolders ReadFoldersOf(const std::string& programFolder) {
  const std::optional<std::string> prefix = InstalledPrefix(programFolder);
  // Without a prefix the && stops before *prefix is read.
  return ChooseReadFolders(programFolder, prefix && IsFolder(ShareFolder(*prefix)));
}

std::string ChooseDataFolder(const char* xdgDataHome, const char* home) {
  std::string base = Absolute(xdgDataHome);
  if (base.empty()) {
    base = Absolute(home);
    if (base.empty()) return {};
    if (base != "/") base += '/';
    base += ".local/share";
  }
  // A base of "/" is dropped, giving /jinjiu and not //jinjiu.
  const std::string folder = (base == "/" ? "" : base) + "/jinjiu";
  return MakeFolders(folder) ? folder : std::string();
}

std::string DataFolderOf() { return ChooseDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")); }

}  // namespace jj
