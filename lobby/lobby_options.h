// Command-line options of the lobby stand-in and the fifteen-field line it hands to the table client.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace jj::lobby {

inline constexpr char kDefaultTitle[] = "墨瓦棋苑";
inline constexpr char kDefaultRoom[] = "锦九一号房";
// The client's window caption when it is not started with AutoLaunch.
inline constexpr char kDefaultCaption[] = "锦九";
inline constexpr char kMask[] = "***";

struct Options {
  std::string title = kDefaultTitle;
  std::string client;  // empty: "jinjiu" beside the lobby program
  std::string account;
  std::optional<std::string> password;
  std::optional<std::string> passwordFile;
  std::string host = "127.0.0.1";
  int port = 0;
  std::string room = kDefaultRoom;
  int mode = 0;
  std::string proxyHost;
  int proxyPort = 0;
  std::string proxyUser;
  std::string proxyPassword;
  bool autoLaunch = false;
  std::optional<std::string> caption;
  int plugin = 0;
  int pluginParam = 0;
  std::optional<long> spectate;
  bool noLaunch = false;
  bool stay = false;
  bool help = false;
  bool version = false;
};

struct ParseResult {
  Options options;
  std::string error;  // empty on success
};

// Parses argv[1..]. The bytes of a --password or --proxy-password value are wiped in argv right
// after they are copied, so the process listing never shows them.
ParseResult ParseOptions(int argc, char** argv);

// The password from --password-file (first line), --password or JINJIU_PASSWORD, in that order of
// preference; an empty string when none is given. Error text never contains the password.
bool ResolvePassword(Options* options, std::string* error);

// Refuses fields that would break the "$"-separated line. Error text never contains a password.
std::string Validate(const Options& options);

// The fifteen fields in order, with both passwords replaced by kMask when masked is set.
std::vector<std::string> Fields(const Options& options, bool masked);

// Each field followed by "$", then the spectated number without a "$" when spectating.
std::string BuildLine(const Options& options, bool masked);

// The title of the client's window, where the lobby sends its messages.
std::string ClientCaption(const Options& options);

std::string Usage();

}  // namespace jj::lobby
