// The program's settings file: one INI file, read and written a key at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ini.h"

namespace jj {

class classIniFile {
 public:
  static constexpr std::size_t kMaxValueLength = 1023;

  const std::string& INIFileName() const { return fileName_; }
  void SetINIFileName(std::string path) { fileName_ = std::move(path); }

  // Binds to fileName inside folder (see JoinPath).
  void SetPath(std::string_view folder, std::string_view fileName) { fileName_ = JoinPath(folder, fileName); }

  // Folder and file name joined by exactly one '/': separators ('/' or '\') at the end of the
  // folder and at the start of the name are dropped first.
  static std::string JoinPath(std::string_view folder, std::string_view fileName);

  // The value with NULs and leading and trailing spaces removed, at most kMaxValueLength
  // characters; "" when the file, section or key is missing.
  std::string GetIniKey(std::string_view section, std::string_view key) const;

  // Write failures are not reported: a setting that cannot be saved keeps its old value.
  void WriteIniKey(std::string_view section, std::string_view key, std::string_view value);
  // Many keys of one section in one write of the file.
  void WriteIniKeys(std::string_view section, const ProfileEntries& entries);
  void DelIniKey(std::string_view section, std::string_view key);
  void DelIniSec(std::string_view section);

 private:
  std::string fileName_;
};

// The file read once, for many lookups with GetIniKey's rules.
class IniSnapshot {
 public:
  explicit IniSnapshot(const classIniFile& file) : profile_(file.INIFileName()) {}
  std::string GetIniKey(std::string_view section, std::string_view key) const;

 private:
  ProfileSnapshot profile_;
};

}  // namespace jj
