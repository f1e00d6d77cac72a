/*
 * Checks reading, writing and deleting in the ini files, through both the free profile functions
 * and the classIniFile wrapper. Fixture tests work on one settings.ini in a folder of their own:
 * they put raw bytes there or let the code write them, then compare what the getters return with
 * the bytes left on disk. The wrapper's getter is stricter than the free one: it trims again after
 * unquoting, limits the length and answers a missing key with an empty string. Refused writes are
 * checked by the stored bytes as well as by the returned false.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/codepage.h"
#include "platform/ini.h"
#include "session/ini_file.h"

namespace jj {
namespace {

namespace fs = std::filesystem;

// The folder starts empty, so a test that calls neither Store nor a write runs against a missing
// file.
class IniTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in the buffer it is given, so the pattern must be a modifiable
    // string; afterwards it holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "jj-ini-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    file_.SetPath(folder_, "settings.ini");
  }
  void TearDown() override {
    // With an error code, remove_all reports a failure there instead of throwing out of the
    // teardown.
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  std::string Path() const { return file_.INIFileName(); }

  // Replaces the whole file with exactly these bytes, so line breaks, NUL bytes and a UTF-8
  // signature arrive as the test spells them.
  void Store(std::string_view bytes) const {
    std::ofstream out(Path(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // Returns the raw bytes without decoding; a file that can't be opened gives an empty string.
  std::string Stored() const {
    std::ifstream in(Path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string folder_;
  classIniFile file_;
};

TEST(IniPath, JoinsWithExactlyOneSeparator) {
  // Slashes and backslashes are stripped where the two parts meet, however many there are, and one
  // '/' is put in. Separators elsewhere stay as they were, so "C:\game\" and "\settings.ini" give
  // "C:\game/settings.ini".
  const struct {
    std::string_view folder;
    std::string_view name;
    std::string_view joined;
  } cases[] = {
      {"/opt/game/", "/settings.ini", "/opt/game/settings.ini"},
      {"/opt/game", "settings.ini", "/opt/game/settings.ini"},
      {"/opt/game//\\", "\\/settings.ini", "/opt/game/settings.ini"},
      {"C:\\game\\", "\\settings.ini", "C:\\game/settings.ini"},
      {"game", "sub/settings.ini", "game/sub/settings.ini"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(classIniFile::JoinPath(c.folder, c.name), c.joined);
    classIniFile file;
    file.SetPath(c.folder, c.name);
    EXPECT_EQ(file.INIFileName(), c.joined);
  }
}

TEST_F(IniTest, ReadsTrimmedUnquotedValues) {
  Store(
      "[main]\r\n"
      "padded=  abc  \r\n"
      "  spaced key  =  v  \r\n"
      "dq=\"  quoted \"\r\n"
      "sq='x'\r\n"
      "mixed=\"x'\r\n"
      "lone=\"\r\n"
      "empty=\r\n"
      "eq=a=b\r\n"
      "; comment=no\r\n"
      "[ other ]\n"
      "k=1\n");
  // The default "-" tells a missing key from an empty one: "empty" gives "" but "none" gives "-".
  // Blanks are trimmed before one matching pair of quotes is removed, so blanks inside quotes
  // survive; a lone or mismatched quote stays in the value. Section names are case-sensitive, and
  // a value runs on past a second '='.
  const struct {
    std::string_view section;
    std::string_view key;
    std::string_view value;
  } cases[] = {
      {"main", "padded", "abc"},  {"main", "spaced key", "v"}, {"main", "dq", "  quoted "}, {"main", "sq", "x"},
      {"main", "mixed", "\"x'"},  {"main", "lone", "\""},      {"main", "empty", ""},       {"main", "eq", "a=b"},
      {"main", "; comment", "-"}, {"other", "k", "1"},         {"Main", "padded", "-"},     {"main", "none", "-"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetPrivateProfileString(Path(), c.section, c.key, "-"), c.value) << c.section << '/' << c.key;
  }
  // GetIniKey trims once more after unquoting, so the blanks that the free function kept are lost
  // here.
  EXPECT_EQ(file_.GetIniKey("main", "dq"), "quoted");
  EXPECT_EQ(file_.GetIniKey("main", "none"), "");
}

TEST_F(IniTest, PaddedValueReadsBackTrimmed) {
  file_.WriteIniKey("s", "k", "  abc  ");
  EXPECT_EQ(file_.GetIniKey("s", "k"), "abc");
  // The blanks do reach the disk; it is the reading that drops them.
  EXPECT_EQ(Stored(), "[s]\nk=  abc  \n");
}

TEST_F(IniTest, MissingFileReadsAsEmpty) {
  EXPECT_EQ(file_.GetIniKey("s", "k"), "");
  EXPECT_EQ(GetPrivateProfileString(Path(), "s", "k", "fallback"), "fallback");
  // Deleting from a missing file must not create an empty one.
  file_.DelIniKey("s", "k");
  file_.DelIniSec("s");
  EXPECT_FALSE(fs::exists(Path()));
}

TEST_F(IniTest, WritesAndDeletesKeepTheRest) {
  Store("; settings\n\n[z]\nb=1\na=2\n\n[a]\nx=1\n");
  // An existing key keeps its place, so "a" stays below "b" and the comment and blank lines are
  // untouched.
  file_.WriteIniKey("z", "a", "5");
  EXPECT_EQ(Stored(), "; settings\n\n[z]\nb=1\na=5\n\n[a]\nx=1\n");
  // A new key goes below the last key of its section, and a new section goes to the end of the
  // file after one blank line.
  file_.WriteIniKey("a", "y", "2");
  file_.WriteIniKey("new", "k", "v");
  EXPECT_EQ(Stored(), "; settings\n\n[z]\nb=1\na=5\n\n[a]\nx=1\ny=2\n\n[new]\nk=v\n");
  file_.DelIniKey("z", "b");
  // The section's blank line goes with it, leaving a single one between [z] and [new].
  file_.DelIniSec("a");
  EXPECT_EQ(Stored(), "; settings\n\n[z]\na=5\n\n[new]\nk=v\n");
  EXPECT_EQ(file_.GetIniKey("z", "a"), "5");
  EXPECT_EQ(file_.GetIniKey("a", "x"), "");
  // The temporary file of each write is gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(IniTest, ChineseIsStoredAsGbk) {
  file_.WriteIniKey("玩家", "昵称", "锦九 A");
  EXPECT_EQ(file_.GetIniKey("玩家", "昵称"), "锦九 A");
  EXPECT_EQ(Stored(), codepage::FromUtf8("[玩家]\n昵称=锦九 A\n"));
  // Fixed bytes for 锦九, so that an error in codepage shared by the writer and the expectation
  // above would still show.
  EXPECT_NE(Stored().find("\xBD\xF5\xBE\xC5"), std::string::npos);
}

TEST_F(IniTest, FileWithUtf8SignatureStaysUtf8) {
  // The three signature bytes decide the encoding: with them the file is read and rewritten as
  // UTF-8, without them new text is stored as GBK.
  Store("\xEF\xBB\xBF[s]\nk=锦九\n");
  EXPECT_EQ(file_.GetIniKey("s", "k"), "锦九");
  file_.WriteIniKey("s", "j", "斗");
  EXPECT_EQ(Stored(), "\xEF\xBB\xBF[s]\nk=锦九\nj=斗\n");
}

TEST_F(IniTest, KeepsAtMost1023Characters) {
  const auto repeat = [](std::string_view unit, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += unit;
    return s;
  };
  // The limit counts characters, not bytes: 1023 of 锦 take 3069 bytes in UTF-8. In the last case
  // the value has 1024 characters; the cut to 1023 leaves a blank at the end, which is then
  // trimmed, so 1022 remain.
  const struct {
    std::string value;
    std::string expected;
  } cases[] = {
      {repeat("a", 1023), repeat("a", 1023)},
      {repeat("a", 1024), repeat("a", 1023)},
      {repeat("锦", 1500), repeat("锦", 1023)},
      {repeat("a", 1022) + " b", repeat("a", 1022)},
  };
  for (const auto& c : cases) {
    file_.WriteIniKey("s", "k", c.value);
    EXPECT_EQ(file_.GetIniKey("s", "k"), c.expected) << c.value.size();
  }
}

TEST_F(IniTest, RefusesWritesThatWouldNotReadBack) {
  Store("[s]\nk=v\n");
  // A line break in a value would start another line, here a key "b" of its own. The names are
  // refused when blank or when they hold characters that the format uses for headers, comments or
  // the split between key and value.
  const struct {
    std::string_view section;
    std::string_view key;
    std::string_view value;
  } cases[] = {
      {"s", "k", "a\nb=c"}, {"s", "k", "a\rb"}, {"s", "", "v"},   {"s", " ", "v"},
      {"s", "a=b", "v"},    {"s", "[x]", "v"},  {"s", ";c", "v"}, {"s]x", "k", "v"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(WritePrivateProfileString(Path(), c.section, c.key, c.value)) << c.section << '/' << c.key;
  }
  // The length is given because a string_view made from the bare literal would end at the NUL and
  // pass a harmless "k".
  EXPECT_FALSE(WritePrivateProfileString(Path(), "s", std::string_view("k\0x", 3), "v"));
  EXPECT_EQ(Stored(), "[s]\nk=v\n");
}

TEST_F(IniTest, KeepsPermissionsAndSymbolicLinks) {
  Store("[s]\nk=v\n");
  ASSERT_EQ(chmod(Path().c_str(), 0600), 0);
  const std::string link = folder_ + "/link.ini";
  fs::create_symlink(Path(), link);
  // Writing through the link must change the file it points to; replacing the path itself would
  // turn the link into a plain file and leave the target old.
  EXPECT_TRUE(WritePrivateProfileString(link, "s", "k", "w"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Stored(), "[s]\nk=w\n");
  EXPECT_EQ(fs::status(Path()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(IniTest, GarbageFilesDoNotBreakReading) {
  std::string binary;
  // A fixed seed gives the same bytes on each run. The unsigned arithmetic wraps at 32 bits, and
  // the top byte is taken because the low bits of such a generator repeat after short periods.
  std::uint32_t state = 12345;
  for (int i = 0; i < 200000; ++i) {
    state = state * 1664525u + 1013904223u;
    binary += static_cast<char>(state >> 24);
  }
  // The explicit 17 carries the bytes past the NUL into the string. The long line comes back whole
  // from the free function, while the oversized file still yields a key near its start.
  const struct {
    std::string name;
    std::string bytes;
    std::string expected;  // value of [s] k
  } cases[] = {
      {"binary", binary, "-"},
      {"no sections", "k=v\nj=w\n", "-"},
      {"nul inside", std::string("[s]\nk=v\0\n[s]\nj=w\n", 17), "v"},
      {"long line", "[s]\nk=" + std::string(500000, 'x') + "\n", std::string(500000, 'x')},
      {"too large", "[s]\nk=v\n" + std::string(kMaxIniFileSize, '\n'), "v"},
      {"unclosed section", "[s\nk=v\n", "-"},
  };
  for (const auto& c : cases) {
    Store(c.bytes);
    EXPECT_EQ(GetPrivateProfileString(Path(), "s", "k", "-"), c.expected) << c.name;
    // The wrapper's limit has to hold whatever the file contains, including the value of 500000
    // characters.
    EXPECT_LE(codepage::Length(file_.GetIniKey("s", "k")), classIniFile::kMaxValueLength) << c.name;
  }
}

TEST_F(IniTest, IgnoresEverythingAfterANulByte) {
  Store(std::string("[s]\nk=v\0\n[s]\nj=w\n", 17));
  EXPECT_EQ(GetPrivateProfileString(Path(), "s", "j", "-"), "-");
}

TEST_F(IniTest, LeavesAnOversizedFileAlone) {
  // Eight bytes over the limit: reading still finds the key, but a write is refused and the file
  // stays byte for byte the same.
  const std::string bytes = "[s]\nk=v\n" + std::string(kMaxIniFileSize, '\n');
  Store(bytes);
  EXPECT_FALSE(WritePrivateProfileString(Path(), "s", "k", "w"));
  EXPECT_EQ(Stored(), bytes);
}

TEST_F(IniTest, AFullFileTakesNoNewSectionButChangesTheOnesItHolds) {
  std::string bytes = "[s]\nk=v\n";
  // Comment lines of 64 bytes fill the file until 17 to 80 bytes of room are left. The
  // 200-character value can't fit, while changing "v" to "w" needs no extra room.
  const std::string comment = std::string(63, ';') + "\n";
  while (bytes.size() + comment.size() + 16 < kMaxIniFileSize) bytes += comment;
  Store(bytes);
  EXPECT_FALSE(WritePrivateProfileKeys(Path(), "t", {{"a", std::string(200, 'x')}}));
  EXPECT_TRUE(Stored() == bytes);  // not printed whole when it fails
  EXPECT_TRUE(WritePrivateProfileKeys(Path(), "s", {{"k", "w"}}));
  EXPECT_EQ(GetPrivateProfileString(Path(), "s", "k", "-"), "w");
}

TEST_F(IniTest, FolderInPlaceOfTheFileReadsAsMissing) {
  fs::create_directory(Path());
  EXPECT_EQ(GetPrivateProfileString(Path(), "s", "k", "-"), "-");
  EXPECT_FALSE(WritePrivateProfileString(Path(), "s", "k", "v"));
}

TEST_F(IniTest, ManyKeysGoInOneWriteOrNotAtAll) {
  Store("[s]\nold=1\n\n[t]\nx=1\n");
  file_.WriteIniKeys("s", {{"old", "2"}, {"名字( 0 )", "  张三 "}, {"new", ""}});
  EXPECT_EQ(file_.GetIniKey("s", "old"), "2");
  EXPECT_EQ(file_.GetIniKey("s", "名字( 0 )"), "张三");
  EXPECT_EQ(file_.GetIniKey("t", "x"), "1");
  const std::string before = Stored();
  // One value that would spill onto another line refuses the whole batch.
  EXPECT_FALSE(WritePrivateProfileKeys(Path(), "s", {{"old", "3"}, {"bad", "a\nb"}}));
  EXPECT_EQ(Stored(), before);
  // Settings.ini is the sole entry, so neither the accepted batch nor the refused one left a
  // temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

// A new section is appended rather than the file rewritten; the file must read and look as if
// it had been rewritten whole.
TEST_F(IniTest, ANewSectionAtTheEndLooksAsARewriteWouldLeaveIt) {
  const struct {
    const char* name;
    const char* start;
  } cases[] = {
      {"plain", "[a]\nx=1\n"},
      {"no final line break", "[a]\nx=1"},
      {"blank lines at the end", "[a]\nx=1\n\n\n"},
      {"utf-8 signature", "\xEF\xBB\xBF[a]\nx=1\n"},
      {"a value that names the section", "[a]\nx=[juNum:2 is next]\n"},
  };
  // "count( 0 )" comes twice, and the later value has to win, as it does when the keys are written
  // one after another. The padded value checks that both ways treat blanks alike.
  const ProfileEntries round = {{"name( 0 )", "张三"}, {"count( 0 )", "2"}, {"count( 0 )( 0 )", "  +10 "},
                                {"count( 0 )", "1"}};
  const std::string other = folder_ + "/rewritten.ini";
  for (const auto& c : cases) {
    // The same writes one key at a time, each of which rewrites the file.
    Store(c.start);
    // The comparison file is left over from the previous case, and copy_file fails on an existing
    // target unless told to overwrite it.
    fs::copy_file(Path(), other, fs::copy_options::overwrite_existing);
    for (const char* section : {"juNum:1", "juNum:2"}) {
      for (const auto& [key, value] : round) ASSERT_TRUE(WritePrivateProfileString(other, section, key, value));
      ASSERT_TRUE(WritePrivateProfileKeys(Path(), section, round));
    }
    for (const char* section : {"a", "juNum:1", "juNum:2"}) {
      for (const char* key : {"x", "name( 0 )", "count( 0 )", "count( 0 )( 0 )"}) {
        EXPECT_EQ(GetPrivateProfileString(Path(), section, key, "?"), GetPrivateProfileString(other, section, key, "?"))
            << c.name << ": " << section << " " << key;
      }
    }
    EXPECT_EQ(file_.GetIniKey("juNum:2", "count( 0 )"), "1") << c.name;
    const std::string stored = Stored();
    // The first and last match coincide when the header occurs once; a section appended a second
    // time would separate them.
    EXPECT_EQ(stored.find("[juNum:2]"), stored.rfind("[juNum:2]")) << c.name;
    EXPECT_NE(stored.find("\n\n[juNum:1]\nname( 0 )="), std::string::npos) << c.name << ": a blank line before it";
  }
}

TEST_F(IniTest, ASectionAlreadyThereIsOverwrittenInPlace) {
  // The second start has blanks inside the brackets. A search for the exact text "[juNum:1]" would
  // miss that header and append a duplicate, leaving "old=1" behind.
  for (const char* start : {"[juNum:1]\nold=1\n\n[b]\ny=2\n", "[ juNum:1 ]\nold=1\n\n[b]\ny=2\n"}) {
    Store(start);
    ASSERT_TRUE(WritePrivateProfileKeys(Path(), "juNum:1", {{"old", "3"}}));
    EXPECT_EQ(file_.GetIniKey("juNum:1", "old"), "3") << start;
    EXPECT_EQ(Stored().find("old=1"), std::string::npos) << start;
    EXPECT_EQ(file_.GetIniKey("b", "y"), "2") << start;
  }
}

TEST_F(IniTest, AFirstSectionIsWrittenAsTheParserWritesIt) {
  // Section and key names are stored trimmed, but values keep their blanks. The repeated "b" holds
  // its first position with its last value, so "b=3" comes before "a= x ".
  ASSERT_TRUE(WritePrivateProfileKeys(Path(), " juNum:1 ", {{"b", "2"}, {" a ", " x "}, {"b", "3"}, {"名", "张"}}));
  EXPECT_EQ(Stored(), "[juNum:1]\nb=3\na= x \n\xC3\xFB=\xD5\xC5\n");
  EXPECT_EQ(file_.GetIniKey("juNum:1", "a"), "x");
  EXPECT_EQ(file_.GetIniKey("juNum:1", "名"), "张");
}

// The check for the section reads a long file in pieces; a header across the pieces' edge is
// still found, whichever bytes of it fall on which side.
TEST_F(IniTest, ASectionAcrossTheReadingPiecesIsStillFound) {
  // The cuts say how many bytes of the header lie before the 64 KiB offset: none at 0, "[juN" at
  // 4, the complete header at 9. At 200 it lies well before that offset.
  for (std::size_t cut : {0u, 1u, 4u, 9u, 200u}) {
    std::string file = "[a]\n";
    const std::size_t header = 64 * 1024 - cut;  // where "[juNum:9]" begins
    while (file.size() + 12 < header) file += "k" + std::to_string(file.size()) + "=v\n";
    // Key lines are at most 9 bytes long, so the loop stops 4 to 12 bytes short of the header.
    // This comment line and the line break after it fill the gap exactly, and the subtraction
    // can't go below zero.
    file.append(header - file.size() - 1, ';');
    file += "\n[juNum:9]\nold=1\n";
    Store(file);
    ASSERT_TRUE(WritePrivateProfileKeys(Path(), "juNum:9", {{"old", "2"}})) << cut;
    const std::string stored = Stored();
    EXPECT_EQ(stored.find("[juNum:9]"), stored.rfind("[juNum:9]")) << cut;
    EXPECT_EQ(file_.GetIniKey("juNum:9", "old"), "2") << cut;
  }
}

TEST_F(IniTest, ASnapshotAnswersAsSingleReadsDo) {
  Store("[s]\nk=  v  \nq=\"quoted\"\n中=文\n");
  const IniSnapshot snapshot(file_);
  for (const char* key : {"k", "q", "中", "missing"}) EXPECT_EQ(snapshot.GetIniKey("s", key), file_.GetIniKey("s", key)) << key;
  // With the file gone, the old snapshot must still answer from memory, while one built afterwards
  // finds nothing.
  fs::remove(Path());
  EXPECT_EQ(snapshot.GetIniKey("s", "k"), "v") << "read once, at construction";
  EXPECT_EQ(IniSnapshot(file_).GetIniKey("s", "k"), "");
}

}  // namespace
}  // namespace jj
