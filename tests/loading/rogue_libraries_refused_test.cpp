// The real loader against libraries named like the props plug-in: copies of a rogue library that
// marks every load wait in the working folder, in a folder on LD_LIBRARY_PATH (set by the test's
// environment, or by the test running itself again) and in spoiled program-folder layouts. None is ever loaded; the sample plug-in in a
// proper program folder is.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "sim/sim_platform.h"
#include "ui/plugin.h"
#include "ui/plugin_file.h"

namespace jj::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kName = "PropDll.so";

// The deterministic backend, but for loading: the product's own loader.
class RealLoading : public sim::SimPlatform {
 public:
  std::unique_ptr<Module> LoadModule(const std::string& absolutePath) override {
    return OpenSharedLibrary(absolutePath);
  }
};

std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A fresh folder tree for one case: the working folder moves into it, and the rogue library's
// mark goes to a file of its own.
class Scene {
 public:
  Scene() {
    std::string pattern = (fs::temp_directory_path() / "jinjiu-rogue-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    fs::permissions(root_, fs::perms(0755));
    marker_ = root_ / "marker";
    ::setenv("JJ_ROGUE_MARKER", marker_.c_str(), 1);
    previous_ = fs::current_path();
    fs::create_directories(root_ / "work");
    fs::current_path(root_ / "work");
  }
  ~Scene() {
    std::error_code ec;
    fs::current_path(previous_, ec);
    ::unsetenv("JJ_ROGUE_MARKER");
    fs::remove_all(root_, ec);
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const fs::path& root() const { return root_; }
  // What loaded the rogue library, one path a line; empty when nothing did.
  std::string marks() const { return fs::exists(marker_) ? Slurp(marker_) : std::string(); }

  // <folder>/plugin/tools/PropDll.so as a copy of the library, folders 0755 and the file 0755.
  fs::path Layout(const fs::path& folder, const char* library) const {
    const fs::path tools = folder / "plugin" / "tools";
    fs::create_directories(tools);
    for (const fs::path& p : {folder, folder / "plugin", tools}) fs::permissions(p, fs::perms(0755));
    return Place(tools, library);
  }
  static fs::path Place(const fs::path& folder, const char* library) {
    fs::create_directories(folder);
    const fs::path file = folder / kName;
    fs::copy_file(library, file, fs::copy_options::overwrite_existing);
    fs::permissions(file, fs::perms(0755));
    return file;
  }

 private:
  fs::path root_;
  fs::path marker_;
  fs::path previous_;
};

bool OnLibraryPath(const std::string& folder) {
  const char* path = std::getenv("LD_LIBRARY_PATH");
  if (!path) return false;
  std::stringstream parts(path);
  for (std::string part; std::getline(parts, part, ':');) {
    if (part == folder) return true;
  }
  return false;
}

// Rogue copies wait in the working folder (also as a whole layout) and on the library path
// (placed there by the build); these tables only add what each case spoils.
void PlantInWorkingFolder(const Scene& s) {
  Scene::Place(fs::current_path(), JJ_ROGUE_LIBRARY);
  s.Layout(fs::current_path(), JJ_ROGUE_LIBRARY);
}

TEST(RogueLibrariesRefused, TheTrapsAreSet) {
  // Without the rogue folder on the library path the library-path case would prove nothing.
  ASSERT_TRUE(OnLibraryPath(JJ_ROGUE_FOLDER)) << "LD_LIBRARY_PATH must hold " << JJ_ROGUE_FOLDER;
  EXPECT_TRUE(fs::exists(fs::path(JJ_ROGUE_FOLDER) / kName));
}

TEST(RogueLibrariesRefused, NoLayoutButTheProgramFoldersOwnIsLookedAt) {
  struct Case {
    const char* name;
    // Builds the scene and gives the program folder to load from.
    std::function<std::string(const Scene&)> arrange;
    const char* problem;  // part of the reason given
  };
  const Case cases[] = {
      {"no plug-in in the program folder; rogue copies in the working folder and on the library path",
       [](const Scene& s) {
         fs::create_directories(s.root() / "program");
         return (s.root() / "program").string();
       },
       "不存在"},
      {"the working folder as a relative program folder",
       [](const Scene&) { return std::string("."); }, "程序目录不是绝对路径"},
      {"an empty program folder", [](const Scene&) { return std::string(); }, "程序目录不是绝对路径"},
      {"a program folder that climbs into the working folder",
       [](const Scene& s) {
         fs::create_directories(s.root() / "program");
         return (s.root() / "program" / ".." / "work").string();
       },
       "程序目录不是绝对路径"},
      {"a world-writable copy in the program folder",
       [](const Scene& s) {
         fs::permissions(s.Layout(s.root() / "program", JJ_ROGUE_LIBRARY), fs::perms(0777));
         return (s.root() / "program").string();
       },
       "可被他人写入"},
      {"a group-writable copy in the program folder",
       [](const Scene& s) {
         fs::permissions(s.Layout(s.root() / "program", JJ_ROGUE_LIBRARY), fs::perms(0775));
         return (s.root() / "program").string();
       },
       "可被他人写入"},
      {"a copy in a world-writable tools folder",
       [](const Scene& s) {
         fs::permissions(s.Layout(s.root() / "program", JJ_ROGUE_LIBRARY).parent_path(), fs::perms(0777));
         return (s.root() / "program").string();
       },
       "可被他人写入"},
      {"a world-writable program folder",
       [](const Scene& s) {
         s.Layout(s.root() / "program", JJ_ROGUE_LIBRARY);
         fs::permissions(s.root() / "program", fs::perms(0777));
         return (s.root() / "program").string();
       },
       "可被他人写入"},
      {"a symbolic link to a rogue copy elsewhere",
       [](const Scene& s) {
         const fs::path file = s.Layout(s.root() / "program", JJ_SAMPLE_PLUGIN);
         fs::remove(file);
         fs::create_symlink(Scene::Place(s.root() / "elsewhere", JJ_ROGUE_LIBRARY), file);
         return (s.root() / "program").string();
       },
       "符号链接"},
      {"a tools folder that is a symbolic link to the working folder's",
       [](const Scene& s) {
         const fs::path tools = s.Layout(s.root() / "program", JJ_SAMPLE_PLUGIN).parent_path();
         fs::remove_all(tools);
         fs::create_directory_symlink(fs::current_path() / "plugin" / "tools", tools);
         return (s.root() / "program").string();
       },
       "符号链接"},
      {"a folder where the library should be",
       [](const Scene& s) {
         const fs::path file = s.Layout(s.root() / "program", JJ_ROGUE_LIBRARY);
         fs::remove(file);
         fs::create_directory(file);
         Scene::Place(file, JJ_ROGUE_LIBRARY);
         return (s.root() / "program").string();
       },
       "类型不对"},
  };
  ASSERT_TRUE(OnLibraryPath(JJ_ROGUE_FOLDER));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    PlantInWorkingFolder(scene);
    const std::string folder = c.arrange(scene);
    RealLoading platform;
    PluginHost host;
    const std::string problem = host.Load(platform, folder);
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    EXPECT_FALSE(host.Loaded());
    EXPECT_EQ(host.state, PluginState::kNone);
    EXPECT_EQ(scene.marks(), "") << "the rogue library was loaded";
  }
}

TEST(RogueLibrariesRefused, TheLoaderTakesNoNameThatASearchWouldResolve) {
  ASSERT_TRUE(OnLibraryPath(JJ_ROGUE_FOLDER));
  Scene scene;
  PlantInWorkingFolder(scene);
  const std::vector<std::string> names = {
      "PropDll.so", "./PropDll.so", "plugin/tools/PropDll.so", "work/../work/PropDll.so", "",
      (fs::current_path() / ".." / "work" / kName).string(), (fs::current_path() / "." / kName).string()};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(OpenSharedLibrary(name), nullptr);
  }
  EXPECT_EQ(scene.marks(), "") << "the rogue library was loaded";
}

TEST(RogueLibrariesRefused, TheSamplePlugInInAProperProgramFolderIsLoaded) {
  ASSERT_TRUE(OnLibraryPath(JJ_ROGUE_FOLDER));
  Scene scene;
  PlantInWorkingFolder(scene);
  const fs::path program = scene.root() / "program";
  const fs::path file = scene.Layout(program, JJ_SAMPLE_PLUGIN);
  RealLoading platform;
  PluginHost host;
  ASSERT_EQ(host.Load(platform, program.string()), "");
  EXPECT_TRUE(host.Loaded());
  EXPECT_EQ(host.state, PluginState::kLoaded);

  // It is the sample plug-in that answers, through the members the loader resolved.
  JjPluginText user{}, password{};
  std::snprintf(user.text, sizeof user.text, "alice");
  void* object = nullptr;
  std::int32_t sizeMode = 1, parameter = 0;
  EXPECT_EQ(host.api().Initdll(&user, &password, "DLL", 0, "nfourgame", &object, &sizeMode, &parameter), 1);
  EXPECT_EQ(host.api().CheckSendBuff(), 0);
  std::int16_t flag = 0;
  host.api().InitExit(&flag);

  // Loaded by the file's absolute path, nothing else.
  Dl_info info{};
  ASSERT_NE(::dladdr(reinterpret_cast<void*>(host.api().Initdll), &info), 0);
  EXPECT_EQ(fs::path(info.dli_fname), file);
  EXPECT_EQ(scene.marks(), "") << "the rogue library was loaded";
}

// Last, as it loads the rogue library into this process: a careless loader would have been caught.
TEST(RogueLibrariesRefused, ACarelessLoaderWouldHaveBeenCaught) {
  ASSERT_TRUE(OnLibraryPath(JJ_ROGUE_FOLDER));
  Scene scene;
  PlantInWorkingFolder(scene);
  void* bySearch = ::dlopen(kName, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(bySearch, nullptr) << ::dlerror();
  EXPECT_EQ(scene.marks(), (fs::path(JJ_ROGUE_FOLDER) / kName).string() + "\n");
  void* fromHere = ::dlopen("./PropDll.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(fromHere, nullptr) << ::dlerror();
  const std::string marks = scene.marks();
  EXPECT_EQ(std::count(marks.begin(), marks.end(), '\n'), 2) << marks;
  ::dlclose(fromHere);
  ::dlclose(bySearch);
}

}  // namespace
}  // namespace jj::test

// The loader reads LD_LIBRARY_PATH once, as the process starts: without the rogue folder on it,
// the program starts again with it.
int main(int argc, char** argv) {
  if (!jj::test::OnLibraryPath(JJ_ROGUE_FOLDER)) {
    const char* old = std::getenv("LD_LIBRARY_PATH");
    const std::string path = std::string(JJ_ROGUE_FOLDER) + (old && *old ? ":" + std::string(old) : "");
    ::setenv("LD_LIBRARY_PATH", path.c_str(), 1);
    ::execv("/proc/self/exe", argv);
    std::perror("execv");
    return 1;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
