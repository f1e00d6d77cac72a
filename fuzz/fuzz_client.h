// A whole client on the deterministic backend, started the way the lobby starts it.
#pragma once

#include "flow/client.h"
#include "flow/table_load.h"
#include "sim/sim_platform.h"

namespace jj::fuzz {

inline constexpr const char* kLaunchLine = "alice$pw$127.0.0.1$9000$Room$0$$0$$$0$$$0$0$";

struct FuzzClient {
  explicit FuzzClient(const char* launchLine = kLaunchLine) {
    sim.windowLink.windows.insert(kDefaultLobbyTitle);
    sim.Invoke([&] { MainForm_Load(client, launchLine); });
  }
  sim::SimPlatform sim;
  Client client{sim};
};

}  // namespace jj::fuzz
