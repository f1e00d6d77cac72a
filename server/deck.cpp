/*
 * Turns the server's seed and a game number into a numbered deck and four hands. ShuffledDeck
 * seeds an Rng through MixSeed, and DealHands cuts the resulting order into runs of ten. Since
 * equal inputs must give equal deals, any change to the number or order of draws changes the
 * deals.
 */
#include "deck.h"

namespace jj::server {

std::uint64_t Rng::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint32_t Rng::Below(std::uint32_t bound) {
  if (bound == 0) return 0;
  // Rejection keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
  std::uint64_t x = Next();
  while (x >= limit) x = Next();
  return static_cast<std::uint32_t>(x % bound);
}

std::uint64_t MixSeed(std::uint64_t seed, std::uint64_t gameNumber, std::uint64_t stream) {
  Rng mix(seed ^ (gameNumber * 0xD1B54A32D192ED03ull) ^ (stream * 0x8CB92BA72F3D8DD7ull));
  mix.Next();
  return mix.Next();
}

std::array<Card, kDeckSize> ShuffledDeck(std::uint64_t seed, std::uint32_t gameNumber) {
  auto deck = StandardDeck();
  Rng rng(MixSeed(seed, gameNumber, 0));
  // Fisher-Yates from the end: Below(i + 1) can return i itself, so a card may stay where it is,
  // which an even shuffle needs.
  for (std::uint32_t i = kDeckSize - 1; i > 0; --i) std::swap(deck[i], deck[rng.Below(i + 1)]);
  for (std::size_t i = 0; i < deck.size(); ++i) deck[i].id = static_cast<std::uint8_t>(i + 1);
  return deck;
}

std::array<std::vector<Card>, 4> DealHands(const std::array<Card, kDeckSize>& deck) {
  std::array<std::vector<Card>, 4> hands;
  for (std::size_t s = 0; s < hands.size(); ++s) {
    const auto first = deck.begin() + static_cast<std::ptrdiff_t>(s * kHandSize);
    hands[s].assign(first, first + kHandSize);
    SortHighFirst(hands[s]);
  }
  return hands;
}

}  // namespace jj::server
