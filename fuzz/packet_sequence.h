// Inputs that are sequences of whole 272-byte packets after an optional fixed header, mutated so
// that they stay whole: one packet's bytes or one of its fields change, or packets are repeated,
// dropped or swapped. Byte-level mutation alone shifts every later packet by the bytes it inserts
// or erases, so a real packet from the corpus rarely reaches a handler intact.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>

#include "protocol/packet.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace jj::fuzz {

// Commands of both directions, so that a changed command byte is usually one somebody handles.
inline constexpr std::uint8_t kCommands[] = {1, 2, 3, 6, 7, 9, 16, 18, 19, 20, 21, 22, 23, 24, 28, 29, 44, 45, 46, 91, 92};
// Offsets of the small fields most handlers read: seat masks, counts, kinds, results, the stamp.
inline constexpr std::size_t kFieldOffsets[] = {6, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 255, 260, 261, 268};

inline std::size_t MutatePacketSequence(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                        unsigned int seed, std::size_t header = 0) {
  std::minstd_rand rng(seed);
  auto pick = [&rng](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  const std::size_t capacity = (maxSize - std::min(maxSize, header)) / kPacketSize;
  if (capacity == 0) return LLVMFuzzerMutate(data, size, maxSize);
  // Round to whole packets (at least one), padding with zeros.
  std::size_t count = std::clamp<std::size_t>((std::max(size, header) - header + kPacketSize - 1) / kPacketSize, 1, capacity);
  if (header + count * kPacketSize > size) std::memset(data + size, 0, header + count * kPacketSize - size);
  std::uint8_t* packets = data + header;
  auto at = [&](std::size_t i) { return packets + i * kPacketSize; };

  const std::size_t choice = pick(100);
  if (header > 0 && choice < 10) {
    LLVMFuzzerMutate(data, header, header);
  } else if (choice < 45) {
    // Any byte-level change inside one packet; its length stays.
    std::uint8_t* p = at(pick(count));
    const std::size_t n = LLVMFuzzerMutate(p, kPacketSize, kPacketSize);
    std::memset(p + n, 0, kPacketSize - n);
  } else if (choice < 60) {
    at(pick(count))[3] = kCommands[pick(std::size(kCommands))];
  } else if (choice < 80) {
    std::uint8_t* p = at(pick(count));
    const std::size_t offset = kFieldOffsets[pick(std::size(kFieldOffsets))];
    static constexpr std::uint8_t kValues[] = {0, 1, 2, 4, 8, 9, 10, 15, 16, 0x7F, 0x80, 0xFF};
    p[offset] = pick(2) != 0 ? kValues[pick(std::size(kValues))] : static_cast<std::uint8_t>(rng());
  } else if (choice < 88 && count < capacity) {
    const std::size_t from = pick(count);
    const std::size_t to = pick(count + 1);
    std::uint8_t copy[kPacketSize];
    std::memcpy(copy, at(from), kPacketSize);
    std::memmove(at(to + 1), at(to), (count - to) * kPacketSize);
    std::memcpy(at(to), copy, kPacketSize);
    ++count;
  } else if (choice < 94 && count > 1) {
    const std::size_t gone = pick(count);
    std::memmove(at(gone), at(gone + 1), (count - gone - 1) * kPacketSize);
    --count;
  } else if (count > 1) {
    const std::size_t a = pick(count);
    const std::size_t b = pick(count);
    if (a != b) std::swap_ranges(at(a), at(a) + kPacketSize, at(b));
  } else {
    std::uint8_t* p = at(0);
    const std::size_t n = LLVMFuzzerMutate(p, kPacketSize, kPacketSize);
    std::memset(p + n, 0, kPacketSize - n);
  }
  return header + count * kPacketSize;
}

}  // namespace jj::fuzz
