/*
 * Keeps the accounts in memory and checks logins against them. LoadFile feeds each NAME:PASSWORD
 * line through Add, so accounts from a file and those added directly obey the same limits. Check
 * looks the name up and leaves the password to ConstantTimeEqual.
 */
#include "accounts.h"

#include <fstream>

#include "protocol/wire.h"

namespace jj::server {
namespace {
constexpr std::size_t kMaxLineBytes = 1024;
}

bool ConstantTimeEqual(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() > b.size() ? a.size() : b.size();
  // A length difference counts as a mismatch of its own; without it the zero padding below would
  // make "a" equal to "a" followed by a zero byte.
  unsigned diff = a.size() == b.size() ? 0u : 1u;
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : 0);
    const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : 0);
    diff |= static_cast<unsigned>(x ^ y);
  }
  // Volatile keeps the compiler from turning the loop into an early-exit comparison.
  volatile unsigned result = diff;
  return result == 0;
}

bool AccountBook::Add(std::string name, std::string password) {
  if (name.empty() || name.size() > wire::login::kAccount.field.width || password.size() > wire::login::kPassword.field.width ||
      name.find('\0') != std::string::npos || password.find('\0') != std::string::npos) {
    return false;
  }
  // A repeated name replaces the earlier password. An empty password is accepted.
  passwords_[std::move(name)] = std::move(password);
  return true;
}

bool AccountBook::LoadFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  std::string line;
  int number = 0;
  // Loading stops at the first bad line, and accounts from the lines before it stay in the book.
  while (std::getline(in, line)) {
    ++number;
    const std::string where = path + ":" + std::to_string(number);
    if (line.size() > kMaxLineBytes) {
      *error = where + ": line too long";
      return false;
    }
    // The file is opened in binary mode, so the carriage return of a Windows line ending would
    // otherwise become part of the password.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // The first colon splits the line: "ann:a:b" gives the name ann and the password a:b, so a
    // name from a file cannot contain a colon.
    const auto colon = line.find(':');
    if (colon == std::string::npos) {
      *error = where + ": expected NAME:PASSWORD";
      return false;
    }
    if (!Add(line.substr(0, colon), line.substr(colon + 1))) {
      *error = where + ": the name must have 1 to 16 bytes and the password at most 228";
      return false;
    }
  }
  return true;
}

bool AccountBook::Check(std::string_view name, std::string_view password) const {
  const auto it = passwords_.find(name);
  // An unknown name still costs one comparison, so timing does not reveal which names exist.
  static const std::string kNobody(wire::login::kPassword.field.width, '\x01');
  const bool match = ConstantTimeEqual(it != passwords_.end() ? std::string_view(it->second) : kNobody, password);
  return it != passwords_.end() && match;
}

}  // namespace jj::server
