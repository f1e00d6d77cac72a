/*
 * Turns the command line into a ServerOptions, or into one error text at the first argument that
 * does not fit. A single pass walks the arguments: plain switches set a flag and move on, while
 * the others must be in a table of known names, have their values present and pass the check of
 * their own branch. Numbers go through one range check whose bounds also make the later narrowing
 * casts lossless. Rules that join two options wait until the pass is over. The usage text is kept
 * by hand beside the parser.
 */
#include "options.h"

#include <charconv>
#include <string_view>

#include "protocol/wire.h"

namespace jj::server {
namespace {

// Accepts a whole decimal number within low..high, both included, and leaves out untouched
// otherwise. from_chars takes no leading blank or plus sign and reports overflow through ec. For
// "12x" it stops at the x, so ptr is not the end and the text is refused.
bool ParseInt(std::string_view text, long long low, long long high, long long* out) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < low || value > high) return false;
  *out = value;
  return true;
}

bool IsPrintableAscii(std::string_view text) {
  for (const char c : text) {
    // Bytes above 0x7f are refused whether char is signed or not: as negative values they fall
    // below 0x20, as positive ones they exceed 0x7e.
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

}  // namespace

// When error is set, the options hold whatever was read before the failure and are not meant for
// use. A repeated option that holds one value keeps the last one given, while accounts, account
// files and the name sets collect every value.
ParsedOptions ParseServerOptions(const std::vector<std::string>& args) {
  ParsedOptions result;
  ServerOptions& o = result.options;
  // A table a person sits at gets the bots worth partnering; the room itself keeps the first bot, whose
  // seeded games its tests pin.
  o.game.botLevel = BotLevel::kNormal;
  // Returns a copy of result with the error filled in, so a branch can refuse its value in one
  // statement.
  auto fail = [&result](std::string why) {
    result.error = std::move(why);
    return result;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    if (name == "--help" || name == "-h") {
      // Parsing goes on after this, so a bad argument later in the line still produces an error,
      // which the caller checks before it looks at help.
      o.help = true;
      continue;
    }
    if (name == "--version") {
      o.version = true;
      continue;
    }
    if (name == "--describe-protocol") {
      o.describeProtocol = true;
      continue;
    }
    if (name == "--split-deal") {
      o.game.splitDeal = true;
      continue;
    }
    if (name == "--gold-bars") {
      o.game.goldBars = true;
      continue;
    }
    if (name == "--props") {
      o.game.props.on = true;
      continue;
    }
    // Each option that takes a value needs its name here and a branch below. With only the branch
    // it would be refused as unknown; with only the name its value would be skipped without
    // effect.
    static const std::set<std::string> kValued = {
        "--port",        "--bind",         "--account",      "--accounts",     "--cannot-start", "--refuse-code",
        "--spectator",
        "--auto-hide",   "--countdown",    "--ad",           "--idle-timeout", "--close-after",  "--transcript",
        "--seed",        "--bots",         "--bot-wait",     "--bot-delay",    "--bot-chat",    "--turn-seconds", "--bid-seconds",
        "--bot-level",
        "--stake",       "--fee",          "--cap",          "--wealth",       "--table-charge", "--min-coins",
        "--start-coins", "--seat-shuffle", "--ready-seconds", "--box-every",  "--games"};
    if (!kValued.contains(name)) return fail("unknown option " + name + " (see --help)");
    const std::size_t needed = name == "--close-after" ? 2 : 1;
    // i is below args.size(), so the unsigned subtraction cannot wrap. For "--close-after 5"
    // alone, 2 - 0 - 1 leaves 1, which is less than 2. What follows is taken as the value even if
    // it starts with dashes.
    if (args.size() - i - 1 < needed) return fail(name + " needs " + (needed == 2 ? "two values" : "a value"));
    const std::string& value = args[i + 1];
    long long number = 0;
    // Leaves the parsed value in number, or writes the error itself, so callers just return result
    // when it fails. "--port 70000" gives: --port needs an integer from 0 to 65535, not "70000".
    auto integer = [&](long long low, long long high) {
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
      // Splits at the first colon, so a password may contain colons but a name may not: "ann:a:b"
      // is account ann with password a:b. The messages of this branch do not quote the value,
      // since it carries the password.
      const auto colon = value.find(':');
      if (colon == std::string::npos) return fail("--account needs NAME:PASSWORD");
      std::string account = value.substr(0, colon);
      if (account.empty() || account.size() > wire::login::kAccount.field.width) {
        return fail("--account: the name must have 1 to 16 bytes");
      }
      // The 1 stands for the colon. "ann:" gives 4 - 3 - 1 = 0, so an empty password passes.
      if (value.size() - colon - 1 > wire::login::kPassword.field.width) return fail("--account: the password is too long");
      o.accounts.emplace_back(std::move(account), value.substr(colon + 1));
    } else if (name == "--accounts") {
      o.accountFiles.push_back(value);
    } else if (name == "--cannot-start") {
      o.cannotStart.insert(value);
    } else if (name == "--spectator") {
      o.spectators.insert(value);
    } else if (name == "--refuse-code") {
      if (!integer(0, 255)) return result;
      // The code goes into replies to refused logins, and with the accepted value a client would
      // take the refusal for a success.
      if (number == wire::login_reply::kAccepted) return fail("--refuse-code 1 would mean accepted");
      o.refuseCode = static_cast<std::uint8_t>(number);
    } else if (name == "--auto-hide") {
      if (!integer(0, 255)) return result;
      o.autoHide = static_cast<std::uint8_t>(number);
    } else if (name == "--countdown") {
      if (!integer(0, 255)) return result;
      o.countdown = static_cast<std::uint8_t>(number);
    } else if (name == "--ad") {
      // The width is counted in bytes, which equals characters here because only ASCII passes. An
      // empty text is accepted.
      if (value.size() > wire::login_reply::kAdAddress.field.width || !IsPrintableAscii(value)) {
        return fail("--ad takes printable ASCII of at most 100 bytes");
      }
      o.ad = value;
    } else if (name == "--idle-timeout") {
      if (!integer(0, 86400)) return result;
      o.idleTimeoutSeconds = static_cast<int>(number);
    } else if (name == "--close-after") {
      if (!integer(0, 86400)) return result;
      // The one option with two values. The second is read straight from args, which the count
      // check above has already shown to be there.
      o.closeAfter = CloseAfter{static_cast<int>(number), args[i + 2]};
    } else if (name == "--transcript") {
      o.transcript = value;
    } else if (name == "--seed") {
      // The top is the largest signed 64-bit number, because ParseInt works in long long. A given
      // 0 is a real seed, distinct from the unset optional that asks for a random one.
      if (!integer(0, 0x7FFFFFFFFFFFFFFFll)) return result;
      o.seed = static_cast<std::uint64_t>(number);
    } else if (name == "--bots") {
      if (!integer(0, 4)) return result;
      o.game.bots = static_cast<int>(number);
    } else if (name == "--bot-wait") {
      if (!integer(0, 86400)) return result;
      o.game.botWaitSeconds = static_cast<int>(number);
    } else if (name == "--bot-chat") {
      if (!integer(0, 100)) return result;
      o.game.botChatPercent = static_cast<int>(number);
    } else if (name == "--bot-level") {
      // Parsed by name or number outside this function, so an unknown level arrives as an empty
      // result and not as a number out of range.
      const auto level = ParseBotLevel(value);
      // The oracle sees every hand: it is for measuring, never for a table.
      if (!level || *level == BotLevel::kOracle) {
        return fail("--bot-level needs 1 (easy), 2 (normal) or 3 (strong), not \"" + value + "\"");
      }
      o.game.botLevel = *level;
    } else if (name == "--bot-delay") {
      if (!integer(0, 60000)) return result;
      o.game.botDelayMs = static_cast<int>(number);
    } else if (name == "--turn-seconds") {
      // The client shows 20 for a value below 2.
      if (!integer(2, 255)) return result;
      o.game.turnSeconds = static_cast<int>(number);
    } else if (name == "--bid-seconds") {
      if (!integer(1, 255)) return result;
      o.game.bidSeconds = static_cast<int>(number);
    } else if (name == "--stake") {
      if (!integer(1, 1000000)) return result;
      o.game.score.stake = static_cast<std::uint32_t>(number);
    } else if (name == "--fee") {
      if (!integer(0, 100)) return result;
      o.game.score.feePercent = static_cast<int>(number);
    } else if (name == "--cap") {
      // Coin amounts reach a million million, beyond 32 bits, so this and the coin limits below
      // stay in 64-bit types.
      if (!integer(0, 1000000000000ll)) return result;
      o.game.score.cap = static_cast<std::uint64_t>(number);
    } else if (name == "--wealth") {
      if (!integer(0, 100)) return result;
      o.game.score.wealth = static_cast<int>(number);
    } else if (name == "--table-charge") {
      if (!integer(0, 1000000)) return result;
      o.game.tableCharge = number;
    } else if (name == "--min-coins") {
      if (!integer(0, 1000000000000ll)) return result;
      o.game.minCoins = number;
    } else if (name == "--start-coins") {
      if (!integer(0, 1000000000000ll)) return result;
      o.game.startCoins = number;
    } else if (name == "--seat-shuffle") {
      if (!integer(0, 1000000)) return result;
      o.game.seatShuffleEvery = static_cast<int>(number);
    } else if (name == "--ready-seconds") {
      if (!integer(1, 86400)) return result;
      o.game.readySeconds = static_cast<int>(number);
    } else if (name == "--games") {
      if (!integer(0, 1000000000)) return result;
      o.game.games = static_cast<int>(number);
    } else if (name == "--box-every") {
      if (!integer(0, 1000000)) return result;
      o.game.props.boxEvery = static_cast<int>(number);
    }
    // Skips the values, and the loop's own step then skips the name. "--close-after 5 bye" at
    // index 0 moves i to 2 and then to 3. The plain switches bypass this with continue.
    i += needed;
  }
  // Only the plug-in shows a box round.
  if (o.game.props.boxEvery > 0 && !o.game.props.on) return fail("--box-every needs --props");
  return result;
}

// The defaults and ranges in this text are literals, tied to nothing in the code. A change to a
// default in ServerOptions or to a bound in the parser has to be repeated here, for instance the
// 15 of --countdown or the 2..255 of --turn-seconds.
std::string ServerUsage() {
  return "usage: jinjiu-server [options]\n"
         "  --port N               listening port, 0 picks a free one (default 0)\n"
         "  --bind ADDRESS         listening address (default 127.0.0.1)\n"
         "  --account NAME:PASS    an account (repeatable)\n"
         "  --accounts FILE        accounts, one NAME:PASS a line\n"
         "  --spectator NAME       the account watches the table instead of sitting (repeatable)\n"
         "  --cannot-start NAME    logins of NAME get reply code 2 (repeatable)\n"
         "  --refuse-code N        reply code of refused logins (default 3)\n"
         "  --auto-hide N          login reply byte 9 (default 0)\n"
         "  --countdown N          login reply byte 11, seconds (default 15)\n"
         "  --ad TEXT              advertisement address in the login reply (ASCII, <= 100 bytes)\n"
         "  --idle-timeout S       close connections silent for S seconds, 0 never (default 60)\n"
         "  --close-after S TEXT   send closing message TEXT S seconds after the first login\n"
         "  --transcript FILE      one line per packet in and out, with its fields by name\n"
         "  --describe-protocol    print the packet layouts, card codes and seat masks as JSON and exit\n"
         "  --version              print the version and exit\n"
         "game:\n"
         "  --seed N               seed of the shuffles and the bots (default: random, printed)\n"
         "  --bots N               seats kept filled with bots, 0..4 (default 0)\n"
         "  --bot-wait S           with a human waiting S seconds, bots fill the table\n"
         "  --bot-level N          how the bots play (default 2):\n"
         "                           1 easy: leads its lowest cards, follows low, knows no partner\n"
         "                           2 normal: knows its side, counts the cards, plays for its partner\n"
         "                           3 strong: plays each move out over sampled hidden hands (up to 150 ms)\n"
         "  --bot-delay MS         how long a bot thinks (default 1000)\n"
         "  --bot-chat PERCENT     chance of a bot's quick phrase after an ordinary play (default 2)\n"
         "  --turn-seconds N       play clock, 2..255 (default 20)\n"
         "  --bid-seconds N        declaration clock (default 8)\n"
         "  --split-deal           deal each hand in two packets of five\n"
         "  --stake N              base stake (default 100)\n"
         "  --fee PERCENT          the table's cut of each gain (default 0)\n"
         "  --cap N                most coins one player wins or loses per game, 0 none (default 0)\n"
         "  --wealth N             wealth doubling factor, 0 off (default 0)\n"
         "  --gold-bars            purses are counted in gold bars\n"
         "  --table-charge N       coins each player pays after each game (default 10)\n"
         "  --min-coins N          players below N coins after a game leave, 0 never (default 0)\n"
         "  --start-coins N        coins of a new account (default 10000)\n"
         "  --seat-shuffle N       every N-th game the bots change seats, 0 never (default 0)\n"
         "  --ready-seconds S      after a game a human is made ready after S seconds (default 30)\n"
         "  --games N              the table deals N games and then no more, 0 no limit (default 0)\n"
         "  --props                the clients use their props plug-in: props at each deal, score information\n"
         "  --box-every N          with --props, every N-th game ends with a treasure-box round, 0 never (default 0)\n"
         "stdin: \"close TEXT\" sends the closing message to everybody logged in; \"quit\" exits.\n";
}

}  // namespace jj::server
