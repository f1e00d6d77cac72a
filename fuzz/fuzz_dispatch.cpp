// Packet sequences from a hostile server into a logged-in client on the deterministic backend. The
// input is whole packets, kept whole by the mutator, so that each reaches its handler with
// mutated fields; fuzz_stream cuts the same kind of input at arbitrary places.
#include <cstddef>
#include <cstdint>
#include <span>

#include "flow/client.h"
#include "flow/table_load.h"
#include "fuzz_client.h"
#include "packet_sequence.h"
#include "sim/sim_platform.h"

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
  return jj::fuzz::MutatePacketSequence(data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  jj::fuzz::FuzzClient fuzzed;
  auto& sim = fuzzed.sim;
  sim.RunFor(300);
  for (std::size_t at = 0; at + jj::kPacketSize <= size && !sim.ended(); at += jj::kPacketSize) {
    sim.peer.Send(jj::Packet::FromBytes(std::span(data + at, jj::kPacketSize)));
    sim.RunFor(60);
  }
  sim.RunFor(30000);
  sim.peer.TakePackets();
  return 0;
}
