// The props messages between the reference server and the sample props plug-in. The table passes
// them whole (commands 44, 45, 46); only these two ends read them. Bytes 8-9 hold the kind, kept
// small so that no hold after a round ever takes a command 45 of ours.
#pragma once

#include <array>
#include <cstdint>

#include "protocol/packet.h"
#include "protocol/wire.h"

namespace jj::props {

inline constexpr int kPropKinds = 4;
inline constexpr const char* kPropNames[kPropKinds] = {"鲜花", "鸡蛋", "喇叭", "幸运星"};

inline constexpr std::size_t kKind = 8;      // U16Be
inline constexpr std::size_t kSeat = 16;     // seat mask the message is about
inline constexpr std::size_t kProp = 17;     // 45: the prop used
inline constexpr std::size_t kTarget = 18;   // 45: seat mask it was used on, 0 = the table
inline constexpr std::size_t kBoxRound = 17; // 46: 1 when a box round follows
inline constexpr std::size_t kCounts = 20;   // 44, 45 S->C: U16Be per prop kind
inline constexpr std::size_t kPrizes = 20;   // 46: U32Be per seat index (mask bit)
inline constexpr std::size_t kTakesPart = 36;// 46: one byte per seat index

enum Kind : std::uint16_t {
  kHeld = 1,   // 44 S->C: the props a seat holds, sent as its game starts
  kUse = 2,    // 45 C->S: the own player uses a prop
  kUsed = 3,   // 45 S->C: a seat used a prop; its count after
  kScore = 4,  // 46 S->C: the game's box round, prize per seat
};

struct Held {
  std::uint8_t seat = 0;
  std::array<std::uint16_t, kPropKinds> counts{};
};

struct Used {
  std::uint8_t seat = 0;
  std::uint8_t prop = 0;
  std::uint8_t target = 0;
  std::uint16_t left = 0;
};

struct Score {
  bool boxRound = false;
  std::array<std::uint32_t, 4> prizes{};  // by seat index
  std::array<bool, 4> takesPart{};
};

inline std::uint16_t KindOf(const Packet& p) { return p.GetU16Be(kKind); }

inline Packet EncodeHeld(const Held& h) {
  Packet p(cmd::kPluginA);
  p.PutU16Be(kKind, kHeld);
  p.Put(kSeat, h.seat);
  for (int i = 0; i < kPropKinds; ++i) p.PutU16Be(kCounts + 2 * i, h.counts[i]);
  return p;
}

inline Held DecodeHeld(const Packet& p) {
  Held h;
  h.seat = p.Get(kSeat);
  for (int i = 0; i < kPropKinds; ++i) h.counts[i] = p.GetU16Be(kCounts + 2 * i);
  return h;
}

inline Packet EncodeUse(std::uint8_t prop, std::uint8_t target) {
  Packet p(cmd::kPluginB);
  p.PutU16Be(kKind, kUse);
  p.Put(kProp, prop);
  p.Put(kTarget, target);
  return p;
}

inline Packet EncodeUsed(const Used& u) {
  Packet p(cmd::kPluginB);
  p.PutU16Be(kKind, kUsed);
  p.Put(kSeat, u.seat);
  p.Put(kProp, u.prop);
  p.Put(kTarget, u.target);
  p.PutU16Be(kCounts, u.left);
  return p;
}

inline Used DecodeUsed(const Packet& p) {
  return Used{p.Get(kSeat), p.Get(kProp), p.Get(kTarget), p.GetU16Be(kCounts)};
}

inline Packet EncodeScore(const Score& s) {
  Packet p(cmd::kPluginScore);
  p.PutU16Be(kKind, kScore);
  p.Put(kBoxRound, s.boxRound ? 1 : 0);
  for (int i = 0; i < 4; ++i) {
    p.PutU32Be(kPrizes + 4 * i, s.prizes[i]);
    p.Put(kTakesPart + i, s.takesPart[i] ? 1 : 0);
  }
  return p;
}

inline Score DecodeScore(const Packet& p) {
  Score s;
  s.boxRound = p.Get(kBoxRound) == 1;
  for (int i = 0; i < 4; ++i) {
    s.prizes[i] = p.GetU32Be(kPrizes + 4 * i);
    s.takesPart[i] = p.Get(kTakesPart + i) == 1;
  }
  return s;
}

}  // namespace jj::props
