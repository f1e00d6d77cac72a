// Where the program writes its own files: beside itself when it may, else in the user's data folder.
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

// Gives each test a new temporary folder with an empty "program" folder in it. The folders for
// data and home are only names below it until the tested code or a case creates them.
class DataFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "jj-data-XXXXXX").string();
    // mkdtemp creates the folder and writes its final name over the X's in the buffer, so base_
    // can be set only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    base_ = pattern;
    fs::create_directory(Program());
  }
  void TearDown() override {
    std::error_code ec;
    // The error code keeps a failed cleanup from throwing out of the teardown.
    fs::remove_all(base_, ec);
  }
  std::string Program() const { return base_ + "/program"; }
  std::string base_;
};

TEST_F(DataFolderTest, AWritableProgramFolderKeepsTheFiles) {
  // The second argument says that the program folder is writable; it then wins over both of the
  // user's folders.
  EXPECT_EQ(ChooseDataFolder(Program(), true, (base_ + "/data").c_str(), base_.c_str()), Program());
  EXPECT_FALSE(fs::exists(base_ + "/data")) << "nothing is made that is not needed";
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
  // "/xdg" becomes a path inside the test's folder, while "xdg" and "" stay as they are to serve
  // as relative and empty values.
  std::string Rooted(const char* path) const {
    if (path == nullptr) return {};
    return path[0] == '/' ? base_ + path : std::string(path);
  }
};

// The data folder is tried first and the home folder serves when the former is unset, empty or
// relative. With neither usable the answer is an empty string.
TEST_P(DataFolderCases, AnInstalledProgramWritesInTheUsersDataFolder) {
  const Case& c = GetParam();
  if (c.prepare) c.prepare(base_);
  const std::string xdg = Rooted(c.xdg), home = Rooted(c.home);
  const std::string got =
      ChooseDataFolder(Program(), false, c.xdg ? xdg.c_str() : nullptr, c.home ? home.c_str() : nullptr);
  const std::string want = *c.want ? base_ + c.want : std::string();
  EXPECT_EQ(got, want);
  // No folder was chosen, so there is none to look at.
  if (want.empty()) return;
  struct stat info {};
  ASSERT_EQ(::stat(want.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u) << "the user's data is the user's alone";
  EXPECT_TRUE(fs::is_empty(Program())) << "nothing lands in the program folder";
}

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
                           // The test demands mode 0700, which create_directories alone does not
                           // give.
                           fs::permissions(b + "/home/.local/share/jinjiu", fs::perms::owner_all);
                         }},
                    Case{"NoHomeAtAll", nullptr, nullptr, ""}, Case{"RelativeHome", nullptr, "home", ""},
                    Case{"AFileInTheWay", "/xdg", "/home", "",
                         [](const std::string& b) {
                           fs::create_directory(b + "/xdg");
                           // The name is taken by a plain file. The result is then empty, although
                           // a usable home is given: a failure does not lead on to the next
                           // choice.
                           std::ofstream(b + "/xdg/jinjiu") << "not a folder";
                         }}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace jj
