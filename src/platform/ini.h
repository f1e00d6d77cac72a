// The private-profile calls: key=value settings files in [sections], stored as GBK.
//
// Names and values are UTF-8 here and converted at the file. Files are untrusted: only the first
// kMaxIniFileSize bytes are read, and everything after the first NUL byte is ignored.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace jj {

inline constexpr std::size_t kMaxIniFileSize = 1 << 20;

// The value of key in section, with surrounding whitespace and one pair of matching quotes
// ('...' or "...") removed. A missing file, section or key gives defaultValue. Section and key
// names match exactly (case-sensitive).
std::string GetPrivateProfileString(const std::string& path, std::string_view section, std::string_view key,
                                    std::string_view defaultValue = "");

// No key deletes the whole section; no value deletes the key; otherwise sets key=value, creating
// the section and the file as needed. Other sections and keys keep their content and order. The
// file is replaced atomically. False when the file cannot be read or written, when it is larger
// than kMaxIniFileSize (it is left alone rather than cut short), or when a name or value holds a
// line break or NUL, a key is empty or holds '=', or a section holds ']'.
bool WritePrivateProfileString(const std::string& path, std::string_view section, std::optional<std::string_view> key,
                               std::optional<std::string_view> value);

using ProfileEntries = std::vector<std::pair<std::string, std::string>>;

// Sets many keys of one section with one rewrite of the file; the same rules as above, and
// nothing is written when any entry is refused.
bool WritePrivateProfileKeys(const std::string& path, std::string_view section, const ProfileEntries& entries);

// The file read once for many lookups, each answered as GetPrivateProfileString would.
class ProfileSnapshot {
 public:
  explicit ProfileSnapshot(const std::string& path);
  ~ProfileSnapshot();
  ProfileSnapshot(const ProfileSnapshot&) = delete;
  ProfileSnapshot& operator=(const ProfileSnapshot&) = delete;
  std::string Get(std::string_view section, std::string_view key, std::string_view defaultValue = "") const;

 private:
  struct Parsed;
  std::unique_ptr<Parsed> parsed_;
};

}  // namespace jj
