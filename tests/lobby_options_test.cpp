// The lobby stand-in's command line: what it refuses, and why it says so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby_options.h"

namespace jj::lobby {
namespace {

// The pointers in argv lead into args, the function's own copy, so they hold only until it
// returns. The program name goes in before they are gathered, as inserting later could move the
// strings. The count passed includes the name but not the closing null.
ParseResult Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "jinjiu-lobby");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return ParseOptions(static_cast<int>(args.size()), argv.data());
}

// Whole messages are compared, so any change of wording in the parser shows here. For
// "--no-such=1" the message names the option without its "=1".
TEST(LobbyOptions, EachRefusalNamesItsReason) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const Case cases[] = {
      // An unknown option is unknown wherever it stands, not short of a value.
      {{"--no-such-option"}, "unknown option --no-such-option (see --help)"},
      {{"--port", "1", "--no-such-option"}, "unknown option --no-such-option (see --help)"},
      {{"--no-such-option", "1"}, "unknown option --no-such-option (see --help)"},
      {{"--no-such=1"}, "unknown option --no-such (see --help)"},
      {{"--port"}, "--port needs a value"},
      {{"--version=1"}, "--version takes no value"},
      {{"--port", "x"}, "--port needs an integer from 0 to 65535, not \"x\""},
  };
  for (const Case& c : cases) {
    // The trace shows the first argument, so a row needs at least one.
    SCOPED_TRACE(c.args.front());
    EXPECT_EQ(Parse(c.args).error, c.error);
  }
}

TEST(LobbyOptions, HelpAndVersionAreSwitches) {
  // A switch must set its own flag alone: --version leaves help false and gives no error.
  const ParseResult version = Parse({"--version"});
  EXPECT_EQ(version.error, "");
  EXPECT_TRUE(version.options.version);
  EXPECT_FALSE(version.options.help);
  EXPECT_TRUE(Parse({"--help"}).options.help);
  EXPECT_NE(Usage().find("--version"), std::string::npos);
}

}  // namespace
}  // namespace jj::lobby
