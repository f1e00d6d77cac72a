/*
 * Splits the lobby's command line at its '$' signs and turns account and password into the login
 * packet. Ports, modes and plug-in values are parsed strictly, the auto-launch field leniently,
 * and the first field that does not fit ends the reading with a LaunchError. The password travels
 * beside the parameters, not in them, so the caller can build the packet and then wipe it.
 */
#include "session/launch.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/codepage.h"
#include "protocol/messages.h"

namespace jj {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// The number passed in counts from one and serves only the error text, so fields[3] is reported as
// field 4.
std::int16_t Int16Field(std::string_view text, int field) {
  auto v = ParseInt16(text);
  if (!v) throw LaunchError("field " + std::to_string(field) + " is not a 16-bit integer");
  return *v;
}

// A character fits one byte when its code-page form is a single byte that stands for it.
bool FitsOneByte(const codepage::Char& c) { return c.gbk.size() == 1 && (c.utf8.size() == 1 || c.gbk != "?"); }

std::optional<std::int64_t> ParseInt64(std::string_view text) {
  text = Trim(text);
  // from_chars takes a minus sign but not a plus, so the plus is removed by hand.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be the number: "12a" stops before the end and gives no value, and neither
  // does one too large for 64 bits.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

}  // namespace

std::string SingleByteCodes(std::string_view text, const char* what) {
  std::string out;
  for (const auto& c : codepage::Chars(text)) {
    // A typed '?' passes because its UTF-8 form is one byte, while a '?' put in place of a longer
    // character is refused.
    if (!FitsOneByte(c)) throw LaunchError(std::string(what) + " holds a character that does not fit one byte");
    out += c.gbk;
  }
  return out;
}

std::optional<std::int16_t> ParseInt16(std::string_view text) {
  auto v = ParseInt64(text);
  // Out of range means no value, not a wrapped one: "32768" does not turn into -32768.
  if (!v || *v < -32768 || *v > 32767) return std::nullopt;
  return static_cast<std::int16_t>(*v);
}

// Reads as much of a number as the text begins with and never fails: " 1.0abc" gives 1, ".5" gives
// 0.5 and "abc" gives 0.
double LenientNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return 0;
  // strtod needs a terminating NUL, which a string_view does not promise.
  std::string number(text.substr(start, i - start));
  double v = std::strtod(number.c_str(), nullptr);
  // A very long run of digits overflows to infinity and counts as 0.
  return std::isfinite(v) ? v : 0;
}

ParsedLaunch ReadCommandLine(std::string_view commandLine) {
  std::string_view text = Trim(commandLine);
  if (text.empty()) throw LaunchError("empty command line");
  ParsedLaunch out;
  LaunchParams& p = out.params;
  // Must be read before the loop eats the text. A line ending in '$' is a player's; otherwise the
  // rest after the last field is the spectator's number.
  p.spectator = text.back() != '$';

  std::string_view fields[kLaunchFields];
  for (int i = 0; i < kLaunchFields; ++i) {
    auto j = text.find('$');
    // Every field, the last included, must be closed by its own '$'.
    if (j == std::string_view::npos) throw LaunchError("fewer than fifteen fields");
    fields[i] = text.substr(0, j);
    text.remove_prefix(j + 1);
  }

  p.account = std::string(fields[0]);
  out.password = std::string(fields[1]);
  p.host = std::string(fields[2]);
  p.port = Int16Field(fields[3], 4);
  p.room = std::string(fields[4]);
  p.connectMode = Int16Field(fields[5], 6);
  p.proxyHost = std::string(fields[6]);
  p.proxyPort = Int16Field(fields[7], 8);
  p.proxyUser = std::string(fields[8]);
  p.proxyPassword = std::string(fields[9]);
  if (codepage::Length(p.proxyUser) > 255) throw LaunchError("proxy user longer than 255 characters");
  if (codepage::Length(p.proxyPassword) > 255) throw LaunchError("proxy password longer than 255 characters");
  p.autoLaunch = LenientNumber(fields[10]) == 1;
  p.lobbyTitle = std::string(fields[11]);
  p.caption = std::string(fields[12]);
  p.pluginSwitch = Int16Field(fields[13], 14);
  p.pluginParam = Int16Field(fields[14], 15);

  if (p.spectator) {
    auto number = ParseInt64(text);
    if (!number) throw LaunchError("spectator number is not a number");
    p.spectatorNumber = *number;
  }
  return out;
}

Packet BuildLoginPacket(std::string_view account, std::string_view password) {
  // Converted before the length checks, because the packet's widths count single bytes, not UTF-8
  // ones.
  std::string name = SingleByteCodes(account, "account name");
  std::string secret = SingleByteCodes(password, "password");
  // A longer name would run into the password's bytes and log in as somebody else.
  if (name.size() > wire::login::kAccount.field.width) throw LaunchError("account name longer than 16 characters");
  // The reconnect request carries the stamp and the game number behind the password.
  if (secret.size() > wire::login::kPassword.field.width) throw LaunchError("password longer than 228 characters");
  msg::Login login;
  login.account = std::move(name);
  login.password = std::move(secret);
  Packet p = login.Encode();
  // Wipe the local copy; the packet is the only place the password lives from now on.
  for (auto& ch : login.password) const_cast<volatile char&>(ch) = 0;
  return p;
}

// Gives start and length within the line as passed, untrimmed: "ab$xyz$" yields 3 and 3. An empty
// password yields length 0; only a missing '$' yields nothing.
std::optional<std::pair<std::size_t, std::size_t>> PasswordField(std::string_view commandLine) {
  auto first = commandLine.find('$');
  if (first == std::string_view::npos) return std::nullopt;
  auto second = commandLine.find('$', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  return std::make_pair(first + 1, second - first - 1);
}

}  // namespace jj
