// Byte chunks from a hostile SOCKS 5 proxy into a client connecting through it, on the
// deterministic backend. The first byte picks the launch line and whether the proxy closes at the
// end; the rest arrives in chunks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "flow/client.h"
#include "flow/table_load.h"
#include "fuzz_client.h"
#include "sim/sim_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const char* const kLines[] = {
      "alice$pw$10.1.2.3$9000$Room$5$127.0.0.1$1080$pu$pp$0$$$0$0$",
      "alice$pw$game.example$9000$Room$5$127.0.0.1$1080$$$0$$$0$0$",
  };
  const std::uint8_t mode = data[0];
  jj::fuzz::FuzzClient fuzzed(kLines[mode & 1]);
  auto& sim = fuzzed.sim;
  sim.RunFor(100);
  // Each chunk is a length byte and that many bytes, so that a reply can arrive whole or in parts.
  for (std::size_t at = 1; at < size && !sim.ended();) {
    const std::size_t chunk = std::min<std::size_t>(size - at - 1, 1 + data[at] % 64);
    ++at;
    sim.peer.SendBytes(std::vector<std::uint8_t>(data + at, data + at + chunk));
    sim.RunFor(60);
    sim.peer.TakeBytes();
    at += chunk;
  }
  if (mode & 2) sim.peer.Drop();
  sim.RunFor(12000);
  sim.peer.TakeBytes();
  return 0;
}
