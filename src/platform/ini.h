// The private-profile calls: key=value settings files in [sections], stored as GBK.
//
// Names and values are UTF-8 here and converted at the file. Files are untrusted: only the first
// kMaxIniFileSize bytes are read, and everything after the first NUL byte is ignored.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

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

}  // namespace jj
