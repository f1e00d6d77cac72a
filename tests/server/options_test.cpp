// The reference server's --version and --help, beside its other options.
#include <gtest/gtest.h>

#include "options.h"

namespace jj::server {
namespace {

TEST(ServerOptions, VersionIsASwitchThatHelpLists) {
  const ParsedOptions parsed = ParseServerOptions({"--port", "0", "--version"});
  EXPECT_EQ(parsed.error, "");
  EXPECT_TRUE(parsed.options.version);
  EXPECT_FALSE(ParseServerOptions({"--help"}).options.version);
  EXPECT_NE(ServerUsage().find("--version"), std::string::npos);
}

}  // namespace
}  // namespace jj::server
