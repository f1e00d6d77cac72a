// The seeded shuffle: a pure function of the server's seed and the game number.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "cards.h"

namespace jj::server {

// SplitMix64: small, fast and the same on every platform, unlike the standard distributions.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  // Uniform in [0, bound); bound 0 gives 0.
  std::uint32_t Below(std::uint32_t bound);
  // True with the given chance in percent.
  bool Chance(int percent) { return static_cast<int>(Below(100)) < percent; }

 private:
  std::uint64_t state_;
};

// A seed for one purpose of one game, derived from the server's seed.
std::uint64_t MixSeed(std::uint64_t seed, std::uint64_t gameNumber, std::uint64_t stream);

// The shuffled deck of a game; identifiers 1..40 follow the dealt order.
std::array<Card, kDeckSize> ShuffledDeck(std::uint64_t seed, std::uint32_t gameNumber);

// Seat s gets deck cards 10s .. 10s+9, each hand sorted highest first.
std::array<std::vector<Card>, 4> DealHands(const std::array<Card, kDeckSize>& deck);

}  // namespace jj::server
