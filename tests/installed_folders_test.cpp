// An installed table finds what it reads from its own folder: the pictures, help, phrases and sounds in
// share/jinjiu, the settings in /etc/jinjiu; and it never writes into an installed tree, not even as root.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "client_fixture.h"
#include "flow/chat.h"
#include "flow/toolbar.h"
#include "platform/codepage.h"
#include "platform/data_folder.h"
#include "ui/sound.h"

namespace jj {
namespace {

namespace fs = std::filesystem;

struct FolderCase {
  const char* name;
  const char* program;
  bool shareExists;
  const char* files;
  const char* sounds;
  const char* settings;
};

TEST(ReadFolders, FoundFromTheProgramFolderAlone) {
  const FolderCase cases[] = {
      {"a build", "/home/u/jinjiu/build/bin", false, "/home/u/jinjiu/build/bin", "/home/u/jinjiu/build/bin/../common",
       "/home/u/jinjiu/build/bin"},
      {"installed", "/usr/lib/jinjiu/bin", true, "/usr/share/jinjiu", "/usr/share/jinjiu/common", "/etc/jinjiu"},
      {"installed, with a slash", "/usr/lib/jinjiu/bin/", true, "/usr/share/jinjiu", "/usr/share/jinjiu/common",
       "/etc/jinjiu"},
      {"unpacked below a root", "/tmp/root/usr/lib/jinjiu/bin", true, "/tmp/root/usr/share/jinjiu",
       "/tmp/root/usr/share/jinjiu/common", "/tmp/root/etc/jinjiu"},
      {"installed in /usr/local", "/usr/local/lib/jinjiu/bin", true, "/usr/local/share/jinjiu",
       "/usr/local/share/jinjiu/common", "/usr/local/etc/jinjiu"},
      {"installed in /opt", "/opt/jinjiu/lib/jinjiu/bin", true, "/opt/jinjiu/share/jinjiu",
       "/opt/jinjiu/share/jinjiu/common", "/opt/jinjiu/etc/jinjiu"},
      {"a prefix that only ends in usr", "/home/busr/lib/jinjiu/bin", true, "/home/busr/share/jinjiu",
       "/home/busr/share/jinjiu/common", "/home/busr/etc/jinjiu"},
      // A build copied to where an installation would be keeps its files beside it.
      {"the installed shape without share/jinjiu", "/usr/lib/jinjiu/bin", false, "/usr/lib/jinjiu/bin",
       "/usr/lib/jinjiu/bin/../common", "/usr/lib/jinjiu/bin"},
      {"a folder only named alike", "/home/u/mylib/jinjiu/bin", true, "/home/u/mylib/jinjiu/bin",
       "/home/u/mylib/jinjiu/bin/../common", "/home/u/mylib/jinjiu/bin"},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadFolders got = ChooseReadFolders(c.program, c.shareExists);
    EXPECT_EQ(got.files, c.files);
    EXPECT_EQ(got.sounds, c.sounds);
    EXPECT_EQ(got.settings, c.settings);
    EXPECT_EQ(got.installed, std::string(c.files) != c.program);
  }
}

// A tree on disk in the installed shape, and the user's data folder beside it.
class InstalledTree : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "jj-installed-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    base_ = pattern;
    fs::create_directories(Program());
    fs::create_directories(base_ + "/usr/share/jinjiu");
    if (const char* xdg = std::getenv("XDG_DATA_HOME")) savedXdg_ = xdg;
    ::setenv("XDG_DATA_HOME", (base_ + "/data").c_str(), 1);
  }
  void TearDown() override {
    if (savedXdg_) {
      ::setenv("XDG_DATA_HOME", savedXdg_->c_str(), 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
    std::error_code ec;
    fs::remove_all(base_, ec);
  }
  std::string Program() const { return base_ + "/usr/lib/jinjiu/bin"; }
  std::string base_;
  std::optional<std::string> savedXdg_;
};

TEST_F(InstalledTree, IsFoundAsInstalledOnlyWithItsShareFolder) {
  EXPECT_TRUE(ReadFoldersOf(Program()).installed);
  EXPECT_EQ(ReadFoldersOf(Program()).settings, base_ + "/etc/jinjiu");
  fs::remove(base_ + "/usr/share/jinjiu");
  EXPECT_FALSE(ReadFoldersOf(Program()).installed);
}

// Root may write in /usr/lib/jinjiu/bin; the archive of a session must not land there all the same, where a
// crash would leave it behind.
TEST_F(InstalledTree, ItsArchiveGoesToTheDataFolderEvenWhenTheProgramFolderIsWritable) {
  fs::permissions(Program(), fs::perms::owner_all);
  EXPECT_EQ(DataFolderOf(), base_ + "/data/jinjiu");
  EXPECT_TRUE(fs::is_empty(Program()));
}

// A whole table whose read folders lie apart, as installed, and apart from its program folder.
class InstalledTable : public test::Table, public testing::Test {
 protected:
  void SetUp() override {
    const std::string base = sim.ProgramFolder() + "/root";
    folders_ = {base + "/share", base + "/share/common", base + "/etc", true};
    for (const std::string& folder : {folders_.files + "/help", folders_.sounds, folders_.settings}) {
      fs::create_directories(folder);
    }
    sim.readFolders = folders_;
  }
  ReadFolders folders_;
};

TEST_F(InstalledTable, ReadsItsSettingsPhrasesRulesAndSoundsFromTheirFolders) {
  Launch();
  EXPECT_EQ(InformationPageAddress(client), "file://" + folders_.files + "/help/rules.html");
  std::ofstream(folders_.settings + "/" + kSettingsFileName) << "[web]\nInfoPage=https://jinjiu.example/rules\n";
  // The program folder's own settings are not the installed table's.
  std::ofstream(sim.ProgramFolder() + "/" + kSettingsFileName) << "[web]\nInfoPage=https://elsewhere.example/\n";
  EXPECT_EQ(InformationPageAddress(client), "https://jinjiu.example/rules");

  std::ofstream(folders_.files + "/chat.txt", std::ios::binary) << codepage::FromUtf8("[chat]\nnum=1\n1=快点吧\n");
  sim.Invoke([&] { LoadQuickPhrases(client); });
  ASSERT_EQ(client.huifu.List[0]->items().size(), 1u);
  EXPECT_EQ(client.huifu.List[0]->items()[0], "快点吧");

  EXPECT_EQ(SoundPath(client, "pk/sys020.wav"), folders_.sounds + "/pk/sys020.wav");
}

}  // namespace
}  // namespace jj
