// A whole client on the deterministic backend fed the server's byte stream cut at arbitrary places,
// so that packets arrive split and merged, with time passing between arrivals. The first 8 bytes
// seed the cuts and the pauses; the rest is the stream, mutated as whole packets.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "flow/client.h"
#include "flow/table_load.h"
#include "fuzz_client.h"
#include "packet_sequence.h"
#include "sim/sim_platform.h"

namespace {
constexpr std::size_t kHeader = 8;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
  return jj::fuzz::MutatePacketSequence(data, size, maxSize, seed, kHeader);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  std::uint64_t seed = 0;
  std::memcpy(&seed, data, kHeader);
  std::mt19937_64 cuts(seed);
  data += kHeader;
  size -= kHeader;

  jj::fuzz::FuzzClient fuzzed;
  auto& sim = fuzzed.sim;
  sim.RunFor(300);
  for (std::size_t at = 0; at < size && !sim.ended();) {
    // Mostly less than a packet, sometimes several at once.
    const std::size_t most = cuts() % 4 == 0 ? 3 * jj::kPacketSize : jj::kPacketSize;
    const std::size_t chunk = std::min<std::size_t>(size - at, 1 + cuts() % most);
    sim.peer.SendBytes(std::vector<std::uint8_t>(data + at, data + at + chunk));
    sim.RunFor(static_cast<int>(cuts() % 120));
    at += chunk;
  }
  sim.RunFor(30000);
  sim.peer.TakePackets();
  return 0;
}
