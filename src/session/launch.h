// The lobby's command line: fifteen "$"-terminated fields, and the login packet built from it.
//
// A spectator line is the same fifteen fields followed by the spectated number, with no "$"
// after it: "alice$pw$127.0.0.1$9000$Room$0$$0$$$0$$$0$0$12345".
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "protocol/packet.h"

namespace jj {

// What the lobby's command line says. The password is not kept: it lives only in LoginPacket.
struct LaunchParams {
  std::string account;
  std::string host;
  std::int16_t port = 0;
  std::string room;
  std::int16_t connectMode = 0;
  std::string proxyHost;
  std::int16_t proxyPort = 0;
  std::string proxyUser;
  std::string proxyPassword;
  bool autoLaunch = false;
  std::string lobbyTitle;  // field 12
  std::string caption;     // field 13
  std::int16_t pluginSwitch = 0;
  std::int16_t pluginParam = 0;
  bool spectator = false;
  std::int64_t spectatorNumber = 0;
};

inline constexpr std::int16_t kConnectDirect = 0;
inline constexpr std::int16_t kConnectProxy = 5;

class LaunchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr int kLaunchFields = 15;

struct ParsedLaunch {
  LaunchParams params;
  std::string password;  // handed to the login packet, then dropped
};

// Reads the line; throws LaunchError for anything start-up must refuse.
ParsedLaunch ReadCommandLine(std::string_view commandLine);

// The one-byte codes of a text; LaunchError names what when a character does not fit one byte.
std::string SingleByteCodes(std::string_view text, const char* what);

// The login packet (command 18): account at 16, password at 32, byte 14 = 1.
// Throws LaunchError when a character does not fit one byte or a field is too long.
Packet BuildLoginPacket(std::string_view account, std::string_view password);

// Byte offset and length of the password (field 2) inside the raw line, for scrubbing it from
// the process's argument memory. Empty when the line has fewer than two "$".
std::optional<std::pair<std::size_t, std::size_t>> PasswordField(std::string_view commandLine);

// Strict 16-bit decimal: optional surrounding spaces and sign, digits only.
std::optional<std::int16_t> ParseInt16(std::string_view text);

// Lenient number: the leading numeric part, 0 when there is none.
double LenientNumber(std::string_view text);

}  // namespace jj
