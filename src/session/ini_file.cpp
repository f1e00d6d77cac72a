/*
 * Reads and writes settings by section and key, where the per-call reader and the snapshot pass
 * their values through the same cleaning and so follow the same rules.
 */
#include "session/ini_file.h"

#include <optional>

#include "platform/codepage.h"
#include "platform/ini.h"

namespace jj {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

void TrimSpaces(std::string& text) {
  const auto first = text.find_first_not_of(' ');
  // Text of nothing but spaces has no first character to keep and becomes empty.
  if (first == std::string::npos) {
    text.clear();
    return;
  }
  // The end is cut before the front, so the position found above still holds.
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, first);
}

// What GetIniKey gives for a raw value.
std::string Cleaned(std::string value) {
  // NULs go first, so that spaces hidden behind them are trimmed too.
  std::erase(value, '\0');
  TrimSpaces(value);
  if (codepage::Length(value) > classIniFile::kMaxValueLength) {
    value = codepage::Left(value, classIniFile::kMaxValueLength);
    // The cut may leave a space at the new end.
    TrimSpaces(value);
  }
  return value;
}

}  // namespace

std::string classIniFile::JoinPath(std::string_view folder, std::string_view fileName) {
  while (!folder.empty() && IsSeparator(folder.back())) folder.remove_suffix(1);
  while (!fileName.empty() && IsSeparator(fileName.front())) fileName.remove_prefix(1);
  std::string path;
  path.reserve(folder.size() + 1 + fileName.size());
  // An empty folder, or one of separators only, gives "/name".
  path.append(folder).append("/").append(fileName);
  return path;
}

std::string classIniFile::GetIniKey(std::string_view section, std::string_view key) const {
  return Cleaned(GetPrivateProfileString(fileName_, section, key, ""));
}

std::string IniSnapshot::GetIniKey(std::string_view section, std::string_view key) const {
  return Cleaned(profile_.Get(section, key, ""));
}

void classIniFile::WriteIniKeys(std::string_view section, const ProfileEntries& entries) {
  WritePrivateProfileKeys(fileName_, section, entries);
}

void classIniFile::WriteIniKey(std::string_view section, std::string_view key, std::string_view value) {
  WritePrivateProfileString(fileName_, section, key, value);
}

void classIniFile::DelIniKey(std::string_view section, std::string_view key) {
  // A missing value, unlike an empty one, asks for the key's removal.
  WritePrivateProfileString(fileName_, section, key, std::nullopt);
}

void classIniFile::DelIniSec(std::string_view section) {
  // With the key missing as well, the whole section goes.
  WritePrivateProfileString(fileName_, section, std::nullopt, std::nullopt);
}

}  // namespace jj
