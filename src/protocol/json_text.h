// A text as a JSON string, for the programs' descriptions of themselves: quotes and backslashes
// escaped, control bytes as \u escapes, every other byte as it is (the texts are UTF-8).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace jj {

inline void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace jj
