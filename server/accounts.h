// The accounts the server accepts.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace jj::server {

class AccountBook {
 public:
  // False when the name is empty, longer than the wire field or the password does not fit.
  bool Add(std::string name, std::string password);

  // Lines NAME:PASSWORD; empty lines and lines starting with '#' are skipped. The error names the
  // file and line but never a password.
  bool LoadFile(const std::string& path, std::string* error);

  // Whether the account exists and the password matches, compared in constant time.
  bool Check(std::string_view name, std::string_view password) const;

  bool Contains(std::string_view name) const { return passwords_.find(std::string(name)) != passwords_.end(); }
  std::size_t size() const { return passwords_.size(); }

 private:
  std::map<std::string, std::string, std::less<>> passwords_;
};

// Compares without an early exit, so the time taken does not tell how many bytes matched.
bool ConstantTimeEqual(std::string_view a, std::string_view b);

}  // namespace jj::server
