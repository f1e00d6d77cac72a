// Where the program writes its own files: in the user's data folder, never beside itself.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/data_folder.h"

namespace jj {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder of its own under the system's temporary directory, held in base_
// and removed afterwards, so the cases cannot see each other's files.
class DataFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the real name over the X's, so it needs a writable string, and base_ is taken
    // only after the call.
    std::string pattern = (fs::temp_directory_path() / "jj-data-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    base_ = pattern;
  }
  void TearDown() override {
    // With an error code, a failed clean-up does not throw out of TearDown.
    std::error_code ec;
    fs::remove_all(base_, ec);
  }
  std::string base_;
};

// A build tree is writable, and every user and table started from it would share its archive.
TEST_F(DataFolderTest, TheProcessUsesItsOwnDataFolder) {
  const char* was = std::getenv("XDG_DATA_HOME");
  // Copied before setenv, which may invalidate the pointer getenv returned; after that the pointer
  // only tells whether the variable was set.
  const std::string saved = was ? was : "";
  ::setenv("XDG_DATA_HOME", (base_ + "/xdg").c_str(), 1);
  // Kept in a variable so that the environment is restored before the result is checked.
  const std::string got = DataFolderOf();
  if (was) {
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
  EXPECT_EQ(got, base_ + "/xdg/jinjiu");
}

struct Case {
  const char* name;
  const char* xdg;   // relative to the test's folder when it starts with '/'; nullptr: unset
  const char* home;  // likewise
  const char* want;  // likewise; "" for none
  std::function<void(const std::string& base)> prepare = {};
};

class DataFolderCases : public DataFolderTest, public testing::WithParamInterface<Case> {
 protected:
  // "/xdg" becomes base_ + "/xdg", while "xdg" and "" stay as they are, so a case can hand over a
  // relative or an empty path.
  std::string Rooted(const char* path) const {
    if (path == nullptr) return {};
    return path[0] == '/' ? base_ + path : std::string(path);
  }
};

TEST_P(DataFolderCases, TheUsersDataFolder) {
  const Case& c = GetParam();
  if (c.prepare) c.prepare(base_);
  const std::string xdg = Rooted(c.xdg), home = Rooted(c.home);
  // Rooted turns nullptr into an empty string, so unset is told apart by the case's own pointer
  // and passed on as nullptr.
  const std::string got =
      ChooseDataFolder(c.xdg ? xdg.c_str() : nullptr, c.home ? home.c_str() : nullptr);
  const std::string want = *c.want ? base_ + c.want : std::string();
  EXPECT_EQ(got, want);
  if (want.empty()) return;
  struct stat info {};
  ASSERT_EQ(::stat(want.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // The mask drops the file type bits; 0700 leaves read, write and search to the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0700u) << "the user's data is the user's alone";
}

// The names become parts of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Folders, DataFolderCases,
    testing::Values(Case{"XdgDataHome", "/xdg", "/home", "/xdg/jinjiu"},
                    Case{"XdgDataHomeWithSlashes", "/xdg//", "/home", "/xdg/jinjiu"},
                    Case{"DefaultUnderHome", nullptr, "/home", "/home/.local/share/jinjiu"},
                    Case{"EmptyXdgDataHome", "", "/home", "/home/.local/share/jinjiu"},
                    Case{"RelativeXdgDataHomeIsIgnored", "xdg", "/home", "/home/.local/share/jinjiu"},
                    Case{"ExistingFolderIsTaken", nullptr, "/home", "/home/.local/share/jinjiu",
                         [](const std::string& b) {
                           fs::create_directories(b + "/home/.local/share/jinjiu");
                           // create_directories leaves the mode to the umask, so the case sets the
                           // 0700 that the test checks.
                           fs::permissions(b + "/home/.local/share/jinjiu", fs::perms::owner_all);
                         }},
                    Case{"NoHomeAtAll", nullptr, nullptr, ""}, Case{"RelativeHome", nullptr, "home", ""},
                    Case{"AFileInTheWay", "/xdg", "/home", "",
                         [](const std::string& b) {
                           // A plain file holds the folder's name, and the wanted result is none,
                           // not the folder under home.
                           fs::create_directory(b + "/xdg");
                           std::ofstream(b + "/xdg/jinjiu") << "not a folder";
                         }}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace jj
