#include "text.h"

#include "platform/codepage.h"

namespace jj::server {

std::string GbkWithin(std::string_view utf8, std::size_t maxBytes) {
  std::string out;
  for (const auto& c : codepage::Chars(utf8)) {
    if (out.size() + c.gbk.size() > maxBytes) break;
    out += c.gbk;
  }
  return out;
}

std::string Printable(std::string_view raw) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const char c : raw) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7f && b != '\\') {
      out.push_back(c);
    } else {
      out += "\\x";
      out.push_back(kDigits[b >> 4]);
      out.push_back(kDigits[b & 15]);
    }
  }
  return out;
}

}  // namespace jj::server
