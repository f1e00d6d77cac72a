// The plug-in is looked up by absolute path in the program folder only, after its file passed
// its checks, and loaded only whole and of our interface version.
#include <gtest/gtest.h>

#include "plugin_fake.h"
#include "sim/sim_platform.h"
#include "ui/plugin.h"
#include "ui/plugin_file.h"

#include <unistd.h>

namespace jj::test {
namespace {

namespace fs = std::filesystem;

TEST(PluginHost, LoadsFromTheProgramFolderByAbsolutePathOnly) {
  FakePlugin fake;
  gFake = &fake;
  sim::SimPlatform sim;
  const std::string path = PlacePluginFile(sim.ProgramFolder());
  // Modules are registered by exact path, so the symbols are found under this one absolute name.
  sim.modules[path] = FakeSymbols();
  PluginHost host;
  EXPECT_FALSE(host.Load(sim, "relative/folder").empty());
  EXPECT_FALSE(host.Load(sim, "").empty());
  // This path leads back to the same folder, yet it is refused because it goes through "..".
  EXPECT_FALSE(host.Load(sim, sim.ProgramFolder() + "/../" + fs::path(sim.ProgramFolder()).filename().string()).empty());
  EXPECT_TRUE(sim.moduleRequests.empty()) << "no lookup outside an absolute program folder";
  EXPECT_EQ(host.Load(sim, sim.ProgramFolder()), "");
  EXPECT_EQ(sim.moduleRequests, std::vector<std::string>{path});
  EXPECT_EQ(host.state, PluginState::kLoaded);
  EXPECT_TRUE(host.Loaded());
  // The fake is a local variable, so the pointer is cleared before it goes out of scope.
  gFake = nullptr;
}

// Each file the checks refuse never reaches the loader.
struct FileCase {
  const char* name;
  // Runs after the file and its symbols are in place, so what it changes is the one reason left
  // for a refusal.
  std::function<void(const std::string& folder, const std::string& file)> spoil;
};

class PluginFileChecks : public ::testing::TestWithParam<FileCase> {};

// gFake stays unset here, because a refused file must not get as far as a call into the plug-in.
TEST_P(PluginFileChecks, RefuseTheFileBeforeLoadingIt) {
  sim::SimPlatform sim;
  const std::string file = PlacePluginFile(sim.ProgramFolder());
  sim.modules[file] = FakeSymbols();
  GetParam().spoil(sim.ProgramFolder(), file);
  PluginHost host;
  EXPECT_NE(host.Load(sim, sim.ProgramFolder()), "");
  EXPECT_TRUE(sim.moduleRequests.empty());
  EXPECT_EQ(host.state, PluginState::kNone);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PluginFileChecks,
    ::testing::Values(
        FileCase{"WorldWritableFile", [](auto&, auto& f) { fs::permissions(f, fs::perms(0646)); }},
        FileCase{"GroupWritableFile", [](auto&, auto& f) { fs::permissions(f, fs::perms(0664)); }},
        FileCase{"WorldWritableTools", [](auto& d, auto&) { fs::permissions(d + "/plugin/tools", fs::perms(0777)); }},
        FileCase{"GroupWritablePluginFolder", [](auto& d, auto&) { fs::permissions(d + "/plugin", fs::perms(0775)); }},
        FileCase{"WorldWritableProgramFolder", [](auto& d, auto&) { fs::permissions(d, fs::perms(0777)); }},
        FileCase{"SymbolicLink",
                 [](auto& d, auto& f) {
                   // The moved file keeps its good mode and owner, so a check that followed the
                   // link would accept it.
                   fs::rename(f, d + "/elsewhere.so");
                   fs::create_symlink(d + "/elsewhere.so", f);
                 }},
        FileCase{"AFolderInItsPlace",
                 [](auto&, auto& f) {
                   // The name then exists but is no regular file, which a mere test for existence
                   // would miss.
                   fs::remove(f);
                   fs::create_directory(f);
                 }},
        FileCase{"Missing", [](auto&, auto& f) { fs::remove(f); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PluginFile, AFileOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
  sim::SimPlatform sim;
  const std::string file = PlacePluginFile(sim.ProgramFolder());
  ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
  // Asks the file check directly, without a host or registered symbols, since the owner alone
  // decides the answer.
  EXPECT_NE(PluginFileProblem(sim.ProgramFolder(), kPluginRelativePath), "");
}

TEST(PluginHost, AWrongVersionOrAMissingMemberLeavesItUnloaded) {
  FakePlugin fake;
  gFake = &fake;
#define JJ_MEMBER_NAME(type, name) #name,
  // A round that names a symbol removes it and keeps the right version. A round that names none
  // keeps the full set and reports a version one lower. Either way a single thing is wrong with
  // the plug-in.
  for (const char* missing : {"", "JjPluginInterfaceVersion", JJ_PLUGIN_REQUIRED_MEMBERS(JJ_MEMBER_NAME)}) {
#undef JJ_MEMBER_NAME
    sim::SimPlatform sim;
    auto symbols = FakeSymbols();
    symbols.erase(missing);
    sim.modules[PlacePluginFile(sim.ProgramFolder())] = symbols;
    fake.version = *missing ? JJ_PLUGIN_INTERFACE_VERSION : JJ_PLUGIN_INTERFACE_VERSION - 1;
    PluginHost host;
    EXPECT_NE(host.Load(sim, sim.ProgramFolder()), "") << missing;
    EXPECT_EQ(host.state, PluginState::kNone) << missing;
    EXPECT_FALSE(host.Loaded()) << missing;
  }
  gFake = nullptr;
}

// Just its address is compared below; the function itself is not called.
std::int32_t DrawsSeats() { return 1; }

// An optional member is bound under its exported name when the plug-in has it; without it the plug-in loads all
// the same.
TEST(PluginHost, AnOptionalMemberIsBoundWhenExportedAndNotNeeded) {
  FakePlugin fake;
  gFake = &fake;
  for (const bool exported : {true, false}) {
    sim::SimPlatform sim;
    auto symbols = FakeSymbols();
    if (exported) symbols["JjPluginDrawsSeats"] = reinterpret_cast<void*>(&DrawsSeats);
    sim.modules[PlacePluginFile(sim.ProgramFolder())] = symbols;
    PluginHost host;
    EXPECT_EQ(host.Load(sim, sim.ProgramFolder()), "") << exported;
    // Without the export the pointer is null, so code that uses an optional member has to test it
    // first.
    EXPECT_EQ(host.api().DrawsSeats, exported ? &DrawsSeats : nullptr) << exported;
  }
  gFake = nullptr;
}

TEST(PluginHost, CallsAreSkippedUnlessLoadedAndShutDownUnloads) {
  // Static, because the lambdas below must convert to plain function pointers and so cannot
  // capture a local variable.
  static int calls = 0;
  PluginHost host;
  host.RecState(3, true);  // nothing loaded: nothing called, nothing crashes
  PluginApi api;
  // Kind 3 switched on adds 3 * 10 + 1 = 31, so both arguments show in the sum.
  api.rec_state = [](std::int32_t kind, std::int32_t on) { calls += kind * 10 + on; };
  // Flag 1 adds 100 * (1 + 1) = 200, which takes the sum from 31 to 231. Flag 0 would still add
  // 100, so a wrong flag differs from a missing call.
  api.InitExit = [](std::int16_t* flag) { calls += 100 * (*flag + 1); };
  // Attach puts a ready table of functions in place, with no file and no loader involved.
  host.Attach(api);
  host.RecState(3, true);
  EXPECT_EQ(calls, 31);
  host.ShutDown(1);
  EXPECT_EQ(calls, 231);
  EXPECT_FALSE(host.Loaded());
  // The same call that counted before must now leave the sum at 231, since ShutDown has let go of
  // the functions.
  host.RecState(3, false);
  EXPECT_EQ(calls, 231);
}

TEST(PluginHost, PicturesOfImpossibleSizesAreNotKept) {
  PluginHost host;
  auto picture = std::make_unique<JjPluginPicture>();
  // In turn a zero width, a negative height, a width one past the limit, and a height so large
  // that it must be turned down before any pixel is copied.
  for (auto [w, h] : {std::pair{0, 5}, {5, -1}, {JJ_PLUGIN_PICTURE_SIDE + 1, 1}, {1, 1 << 30}}) {
    picture->width = w, picture->height = h;
    EXPECT_EQ(host.AddPicture(*picture), -1) << w << "x" << h;
  }
  // The limit itself is still accepted. This picture gets the first number, which shows that the
  // refused ones used up none.
  picture->width = picture->height = JJ_PLUGIN_PICTURE_SIDE;
  const int number = host.AddPicture(*picture);
  ASSERT_EQ(number, kPluginPictureBase);
  EXPECT_EQ(host.Picture(number)->pixels.size(), std::size_t{JJ_PLUGIN_PICTURE_SIDE * JJ_PLUGIN_PICTURE_SIDE});
  // The number after the last picture and a negative number both give null instead of a read
  // outside the list.
  EXPECT_EQ(host.Picture(number + 1), nullptr);
  EXPECT_EQ(host.Picture(-5), nullptr);
}

}  // namespace
}  // namespace jj::test
