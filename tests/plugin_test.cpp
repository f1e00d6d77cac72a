// The plug-in is looked up by absolute path in the program folder only, and loaded only whole.
#include <gtest/gtest.h>

#include "sim/sim_platform.h"
#include "ui/plugin.h"

namespace jj::test {
namespace {

std::map<std::string, void*> AllMembers() {
  static int dummy;
  std::map<std::string, void*> m;
  for (const char* name : {"Initdll", "GetBaoInfo", "CheckSendBuff", "GetSendBuff", "Rec_MSG", "InitShowEnd",
                           "GetScoreInfo", "InitShowNext", "SetUserinfo", "ClearUser", "SetKeyDown", "FixBuffPos",
                           "ShowMvVideo", "ShowGif", "setbankstate", "rec_state", "UpdataMyProp", "InitExit"}) {
    m[name] = &dummy;
  }
  return m;
}

TEST(PluginHost, LoadsFromTheProgramFolderByAbsolutePathOnly) {
  sim::SimPlatform sim;
  const std::string path = sim.ProgramFolder() + "/plugin/tools/PropDll.so";
  sim.modules[path] = AllMembers();
  PluginHost host;
  EXPECT_FALSE(host.Load(sim, "relative/folder"));
  EXPECT_FALSE(host.Load(sim, ""));
  EXPECT_TRUE(sim.moduleRequests.empty()) << "no lookup outside an absolute program folder";
  EXPECT_TRUE(host.Load(sim, sim.ProgramFolder()));
  EXPECT_EQ(sim.moduleRequests, std::vector<std::string>{path});
  EXPECT_EQ(host.state, PluginState::kLoaded);
  EXPECT_TRUE(host.Loaded());
}

TEST(PluginHost, AMissingMemberLeavesItUnloaded) {
  sim::SimPlatform sim;
  auto members = AllMembers();
  members.erase("rec_state");
  sim.modules[sim.ProgramFolder() + "/plugin/tools/PropDll.so"] = members;
  PluginHost host;
  EXPECT_FALSE(host.Load(sim, sim.ProgramFolder()));
  EXPECT_EQ(host.state, PluginState::kNone);
  EXPECT_FALSE(host.Loaded());
}

TEST(PluginHost, CallsAreSkippedUnlessLoadedAndShutDownUnloads) {
  static int calls = 0;
  PluginHost host;
  host.RecState(3, true);  // nothing loaded: nothing called, nothing crashes
  PluginApi api;
  api.rec_state = [](std::int32_t kind, std::int32_t on) { calls += kind * 10 + on; };
  api.InitExit = [](std::int16_t*) { calls += 100; };
  host.Attach(api);
  host.RecState(3, true);
  EXPECT_EQ(calls, 31);
  host.ShutDown();
  EXPECT_EQ(calls, 131);
  EXPECT_FALSE(host.Loaded());
  host.RecState(3, false);
  EXPECT_EQ(calls, 131);
}

}  // namespace
}  // namespace jj::test
