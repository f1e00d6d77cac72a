// Packet sequences from a hostile server into a logged-in client on the deterministic backend.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "client.h"
#include "startup.h"
#include "sim/sim_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  jj::sim::SimPlatform sim;
  sim.windowLink.windows.insert(jj::kDefaultLobbyTitle);
  jj::Client client(sim);
  sim.Invoke([&] { jj::MainForm_Load(client, "alice$pw$127.0.0.1$9000$Room$0$$0$$$0$$$0$0$"); });
  sim.RunFor(300);
  // Delivered in reads of odd sizes, so packets straddle arrivals.
  for (std::size_t at = 0; at < size && !sim.ended();) {
    std::size_t chunk = std::min<std::size_t>(size - at, 1 + data[at] % 300);
    sim.peer.SendBytes(std::vector<std::uint8_t>(data + at, data + at + chunk));
    sim.RunFor(60);
    at += chunk;
  }
  sim.RunFor(30000);
  sim.peer.TakePackets();
  return 0;
}
