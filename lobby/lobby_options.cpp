#include "lobby_options.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string_view>

namespace jj::lobby {
namespace {

constexpr std::size_t kMaxPasswordFileBytes = 4096;

void Wipe(char* text) {
  // Volatile so the stores survive optimisation even though argv is not read again.
  volatile char* p = text;
  while (*p != '\0') *p++ = '\0';
}

// Accepts the text only if the whole of it is one decimal integer within the range, both ends
// included. "80x" fails because parsing stops before the end, and *out is left untouched on
// failure.
template <typename Int>
bool ParseInt(std::string_view text, long low, long high, Int* out) {
  long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < low || value > high) return false;
  *out = static_cast<Int>(value);
  return true;
}

}  // namespace

ParseResult ParseOptions(int argc, char** argv) {
  ParseResult result;
  Options& o = result.options;
  auto fail = [&result](std::string why) {
    result.error = std::move(why);
    return result;
  };

  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string name(arg);
    char* inlineValue = nullptr;
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = std::string(arg.substr(0, eq));
      inlineValue = argv[i] + eq + 1;
    }

    if (name == "--auto-launch" || name == "--no-launch" || name == "--stay" || name == "--help" || name == "-h" ||
        name == "--version") {
      if (inlineValue != nullptr) return fail(name + " takes no value");
      if (name == "--auto-launch") o.autoLaunch = true;
      if (name == "--no-launch") o.noLaunch = true;
      if (name == "--stay") o.stay = true;
      if (name == "--help" || name == "-h") o.help = true;
      if (name == "--version") o.version = true;
      continue;
    }
    static const std::set<std::string, std::less<>> kValued = {
        "--title",      "--client",     "--account",    "--password",       "--password-file", "--host",
        "--port",       "--room",       "--mode",       "--proxy-host",     "--proxy-port",    "--proxy-user",
        "--proxy-password", "--caption", "--plugin",    "--plugin-param",   "--spectate"};
    if (!kValued.contains(name)) return fail("unknown option " + name + " (see --help)");

    char* raw = inlineValue;
    if (raw == nullptr) {
      if (i + 1 >= argc) return fail(name + " needs a value");
      raw = argv[++i];
    }
    const std::string value(raw);
    if (name == "--password" || name == "--proxy-password") Wipe(raw);

    auto number = [&](long low, long high, auto* out) -> bool {
      if (ParseInt(value, low, high, out)) return true;
      result.error = name;
      result.error += " needs an integer from " + std::to_string(low) + " to " + std::to_string(high);
      result.error += ", not \"" + value + "\"";
      return false;
    };

    if (name == "--title") {
      o.title = value;
    } else if (name == "--client") {
      o.client = value;
    } else if (name == "--account") {
      o.account = value;
    } else if (name == "--password") {
      o.password = value;
    } else if (name == "--password-file") {
      o.passwordFile = value;
    } else if (name == "--host") {
      o.host = value;
    } else if (name == "--port") {
      if (!number(0, 65535, &o.port)) return result;
    } else if (name == "--room") {
      o.room = value;
    } else if (name == "--mode") {
      if (value != "0" && value != "5") return fail("--mode is 0 (direct) or 5 (SOCKS5 proxy), not \"" + value + "\"");
      o.mode = value == "5" ? 5 : 0;
    } else if (name == "--proxy-host") {
      o.proxyHost = value;
    } else if (name == "--proxy-port") {
      if (!number(0, 65535, &o.proxyPort)) return result;
    } else if (name == "--proxy-user") {
      o.proxyUser = value;
    } else if (name == "--proxy-password") {
      o.proxyPassword = value;
    } else if (name == "--caption") {
      o.caption = value;
    } else if (name == "--plugin") {
      if (!number(0, 1, &o.plugin)) return result;
    } else if (name == "--plugin-param") {
      if (!number(-32768, 65535, &o.pluginParam)) return result;
    } else if (name == "--spectate") {
      long n = 0;
      if (!number(0, 2147483647L, &n)) return result;
      o.spectate = n;
    }
  }
  return result;
}

bool ResolvePassword(Options* options, std::string* error) {
  if (options->passwordFile && options->password) {
    *error = "give either --password or --password-file, not both";
    return false;
  }
  if (options->passwordFile) {
    std::ifstream in(*options->passwordFile, std::ios::binary);
    if (!in) {
      *error = "cannot read the password file " + *options->passwordFile;
      return false;
    }
    // One byte more than the limit is requested, so a file of exactly 4096 bytes can be told from
    // a longer one.
    std::string text(kMaxPasswordFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A short file ends the read early, and gcount still tells how many bytes arrived.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxPasswordFileBytes) {
      *error = "the password file " + *options->passwordFile + " is too large";
      return false;
    }
    // Without a newline, find gives npos and the whole text is kept. With "pw\r\n" the cut leaves
    // "pw\r", and the next step drops the "\r".
    text = text.substr(0, text.find('\n'));
    if (!text.empty() && text.back() == '\r') text.pop_back();
    options->password = std::move(text);
  } else if (!options->password) {
    const char* env = std::getenv("JINJIU_PASSWORD");
    options->password = env != nullptr ? env : "";
  }
  // The client must not inherit it through its environment.
  ::unsetenv("JINJIU_PASSWORD");
  return true;
}

std::string Validate(const Options& o) {
  struct Field {
    const char* what;
    const std::string* text;
  };
  // Named locals, because the table below holds pointers to them until the loop ends.
  const std::string caption = ClientCaption(o);
  const std::string password = o.password.value_or("");
  const Field fields[] = {
      {"--account", &o.account},
      {"the password", &password},
      {"--host", &o.host},
      {"--room", &o.room},
      {"--proxy-host", &o.proxyHost},
      {"--proxy-user", &o.proxyUser},
      {"the proxy password", &o.proxyPassword},
      {"--title", &o.title},
      {"--caption", &caption},
  };
  // A "$" inside a field would shift all later fields by one place. The numeric fields are absent
  // from the table because they are formatted from integers.
  for (const auto& f : fields) {
    if (f.text->find('$') != std::string::npos) return std::string(f.what) + " must not contain \"$\"";
  }
  if (o.title.empty()) return "--title must not be empty";
  if (caption.empty()) return "--caption must not be empty";
  return {};
}

// A caption given without AutoLaunch is ignored.
std::string ClientCaption(const Options& o) {
  return o.autoLaunch ? o.caption.value_or(kDefaultCaption) : std::string(kDefaultCaption);
}

std::vector<std::string> Fields(const Options& o, bool masked) {
  // An empty secret stays empty, so the masked line still shows that no password was given.
  auto hide = [masked](const std::string& secret) { return masked && !secret.empty() ? std::string(kMask) : secret; };
  return {
      o.account,
      hide(o.password.value_or("")),
      o.host,
      std::to_string(o.port),
      o.room,
      std::to_string(o.mode),
      o.proxyHost,
      std::to_string(o.proxyPort),
      o.proxyUser,
      hide(o.proxyPassword),
      o.autoLaunch ? "1" : "0",
      o.autoLaunch ? o.title : "",
      o.autoLaunch ? ClientCaption(o) : "",
      std::to_string(o.plugin),
      std::to_string(o.pluginParam),
  };
}

std::string BuildLine(const Options& o, bool masked) {
  std::string line;
  for (const auto& field : Fields(o, masked)) {
    line += field;
    line += '$';
  }
  if (o.spectate) line += std::to_string(*o.spectate);
  return line;
}

std::string Usage() {
  return "usage: jinjiu-lobby [options]\n"
         "  --title T            lobby window title (default 墨瓦棋苑)\n"
         "  --client PATH        table client program (default: jinjiu beside this program)\n"
         "  --account A          account name\n"
         "  --password P         password (wiped from the process listing at once)\n"
         "  --password-file F    password from the first line of F (or set JINJIU_PASSWORD)\n"
         "  --host H             game server host (default 127.0.0.1)\n"
         "  --port N             game server port\n"
         "  --room R             room caption (default 锦九一号房)\n"
         "  --mode 0|5           0 direct, 5 SOCKS5 proxy\n"
         "  --proxy-host H  --proxy-port N  --proxy-user U  --proxy-password P\n"
         "  --auto-launch        AutoLaunch on: the client gets the lobby title and its caption\n"
         "  --caption C          client window caption with --auto-launch (default 锦九)\n"
         "  --plugin 0|1         plug-in switch\n"
         "  --plugin-param N     plug-in parameter (16-bit)\n"
         "  --spectate N         spectator form of the line\n"
         "  --no-launch          register and print the command line, start nothing\n"
         "  --stay               keep running after the client exits\n"
         "  --version            print the version and exit\n"
         "stdin: 1125, 771, 1024, 22 (or any message number) send to the client window; quit exits.\n";
}

}  // namespace jj::lobby
