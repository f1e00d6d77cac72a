#include "options.h"

#include <charconv>
#include <string_view>

#include "session/wire.h"

namespace jj::server {
namespace {

bool ParseInt(std::string_view text, long low, long high, long* out) {
  long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < low || value > high) return false;
  *out = value;
  return true;
}

bool IsPrintableAscii(std::string_view text) {
  for (const char c : text) {
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

}  // namespace

ParsedOptions ParseServerOptions(const std::vector<std::string>& args) {
  ParsedOptions result;
  ServerOptions& o = result.options;
  auto fail = [&result](std::string why) {
    result.error = std::move(why);
    return result;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    if (name == "--help" || name == "-h") {
      o.help = true;
      continue;
    }
    static const std::set<std::string> kValued = {"--port",         "--bind",         "--account",     "--accounts",
                                                  "--cannot-start", "--refuse-code",  "--auto-hide",   "--countdown",
                                                  "--ad",           "--idle-timeout", "--close-after", "--transcript"};
    if (!kValued.contains(name)) return fail("unknown option " + name + " (see --help)");
    const std::size_t needed = name == "--close-after" ? 2 : 1;
    if (args.size() - i - 1 < needed) return fail(name + " needs " + (needed == 2 ? "two values" : "a value"));
    const std::string& value = args[i + 1];
    long number = 0;
    auto integer = [&](long low, long high) {
      if (ParseInt(value, low, high, &number)) return true;
      result.error = name;
      result.error += " needs an integer from " + std::to_string(low) + " to " + std::to_string(high);
      result.error += ", not \"" + value + "\"";
      return false;
    };

    if (name == "--port") {
      if (!integer(0, 65535)) return result;
      o.port = static_cast<std::uint16_t>(number);
    } else if (name == "--bind") {
      o.bind = value;
    } else if (name == "--account") {
      const auto colon = value.find(':');
      if (colon == std::string::npos) return fail("--account needs NAME:PASSWORD");
      std::string account = value.substr(0, colon);
      if (account.empty() || account.size() > wire::login::kAccountWidth) {
        return fail("--account: the name must have 1 to 16 bytes");
      }
      if (value.size() - colon - 1 > wire::login::kPasswordWidth) return fail("--account: the password is too long");
      o.accounts.emplace_back(std::move(account), value.substr(colon + 1));
    } else if (name == "--accounts") {
      o.accountFiles.push_back(value);
    } else if (name == "--cannot-start") {
      o.cannotStart.insert(value);
    } else if (name == "--refuse-code") {
      if (!integer(0, 255)) return result;
      if (number == wire::login_reply::kAccepted) return fail("--refuse-code 1 would mean accepted");
      o.refuseCode = static_cast<std::uint8_t>(number);
    } else if (name == "--auto-hide") {
      if (!integer(0, 255)) return result;
      o.autoHide = static_cast<std::uint8_t>(number);
    } else if (name == "--countdown") {
      if (!integer(0, 255)) return result;
      o.countdown = static_cast<std::uint8_t>(number);
    } else if (name == "--ad") {
      if (value.size() > wire::login_reply::kAdAddressWidth || !IsPrintableAscii(value)) {
        return fail("--ad takes printable ASCII of at most 100 bytes");
      }
      o.ad = value;
    } else if (name == "--idle-timeout") {
      if (!integer(0, 86400)) return result;
      o.idleTimeoutSeconds = static_cast<int>(number);
    } else if (name == "--close-after") {
      if (!integer(0, 86400)) return result;
      o.closeAfter = CloseAfter{static_cast<int>(number), args[i + 2]};
    } else if (name == "--transcript") {
      o.transcript = value;
    }
    i += needed;
  }
  return result;
}

std::string ServerUsage() {
  return "usage: jinjiu-server [options]\n"
         "  --port N               listening port, 0 picks a free one (default 0)\n"
         "  --bind ADDRESS         listening address (default 127.0.0.1)\n"
         "  --account NAME:PASS    an account (repeatable)\n"
         "  --accounts FILE        accounts, one NAME:PASS a line\n"
         "  --cannot-start NAME    logins of NAME get reply code 2 (repeatable)\n"
         "  --refuse-code N        reply code of refused logins (default 3)\n"
         "  --auto-hide N          login reply byte 9 (default 0)\n"
         "  --countdown N          login reply byte 11, seconds (default 15)\n"
         "  --ad TEXT              advertisement address in the login reply (ASCII, <= 100 bytes)\n"
         "  --idle-timeout S       close connections silent for S seconds, 0 never (default 60)\n"
         "  --close-after S TEXT   send closing message TEXT S seconds after the first login\n"
         "  --transcript FILE      one line per packet in and out\n"
         "stdin: \"close TEXT\" sends the closing message to everybody logged in; \"quit\" exits.\n";
}

}  // namespace jj::server
