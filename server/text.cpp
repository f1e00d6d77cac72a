/*
 * Builds one-line log text from raw bytes, four characters for each escaped one.
 */
#include "text.h"

namespace jj::server {

std::string Printable(std::string_view raw) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const char c : raw) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7f && b != '\\') {
      out.push_back(c);
    } else {
      out += "\\x";
      // High nibble first, so a newline becomes \x0a.
      out.push_back(kDigits[b >> 4]);
      out.push_back(kDigits[b & 15]);
    }
  }
  return out;
}

}  // namespace jj::server
