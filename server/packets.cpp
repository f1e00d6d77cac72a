#include "packets.h"

#include <algorithm>

#include "platform/codepage.h"
#include "protocol/wire.h"
#include "table.h"
#include "text.h"

namespace jj::server {

Packet DealPacket(int ownSeat, std::span<const Card> cards, std::uint32_t gameNumber) {
  Packet p(cmd::kDeal);
  p.Put(off::kSeat, SeatMask(ownSeat));
  const std::size_t n = std::min<std::size_t>(cards.size(), kHandSize);
  p.Put(layout::deal::kCount, static_cast<std::uint8_t>(n));
  for (std::size_t i = 0; i < n; ++i) p.PutU32Le(layout::deal::kCards + layout::deal::kCardWidth * i, cards[i].Code());
  p.PutU32Le(off::kGameNumber, gameNumber & 0x7FFFFFFFu);
  return p;
}

Packet PromptPacket(int seat, std::uint16_t mask, std::uint8_t seconds) {
  Packet p(cmd::kDeclarePrompt);
  p.Put(off::kSeat, SeatMask(seat));
  p.PutU16Be(layout::prompt::kMask, mask);
  p.Put(layout::prompt::kSeconds, seconds);
  return p;
}

Packet DeclarationPacket(const Announcement& a, const FlagTable& flags) {
  Packet p(cmd::kDeclare);
  p.Put(off::kSeat, SeatMask(a.seat));
  p.PutU16Be(layout::declaration::kCode, a.code);
  p.Put(layout::declaration::kHolderA, a.byte12);
  p.Put(layout::declaration::kSuitA, a.byte13);
  p.Put(layout::declaration::kHolderB, a.byte14);
  p.Put(layout::declaration::kByte15, a.byte15);
  for (std::size_t s = 0; s < 4; ++s) {
    for (std::size_t k = 0; k < kDeclarationColumns; ++k) {
      p.Put(layout::declaration::kFlags + layout::declaration::kFlagsPerSeat * s + k, flags[s][k]);
    }
  }
  return p;
}

Packet TurnPacket(const TurnEvent& turn, std::uint8_t seconds) {
  Packet p(cmd::kTurn);
  p.Put(off::kSeat, SeatMask(turn.reported));
  p.Put(layout::turn::kNext, SeatMask(turn.next));
  p.Put(layout::turn::kState, turn.state);
  p.Put(layout::turn::kCount, static_cast<std::uint8_t>(turn.play.cards.size()));
  p.Put(layout::turn::kType, static_cast<std::uint8_t>(turn.play.type));
  p.Put(layout::turn::kPause, turn.pause ? 1 : 0);
  for (std::size_t i = 0; i < turn.play.cards.size(); ++i) {
    p.Put(layout::turn::kCards + layout::turn::kCardWidth * i, turn.play.cards[i].suit);
    p.Put(layout::turn::kCards + layout::turn::kCardWidth * i + 1, turn.play.cards[i].value);
  }
  p.Put(layout::turn::kSeconds, seconds);
  return p;
}

Packet RoundEndPacket(const RoundEndRecord& r) {
  using namespace layout::round_end;
  Packet p(cmd::kRoundEnd);
  p.Put(off::kSeat, SeatMask(r.seat));
  p.PutU32Be(kStake, r.stake);
  p.Put(kPurse, r.goldBars ? 1 : 0);
  const std::size_t n = std::min<std::size_t>(r.cardsLeft.size(), kHandSize);
  p.Put(kCardsLeft, static_cast<std::uint8_t>(n));
  for (std::size_t i = 0; i < n; ++i) p.PutU32Le(kCards + 4 * i, r.cardsLeft[i].Code());
  p.Put(kPlace, r.place);
  p.Put(kMultiplier, r.multiplier);
  p.Put(kSign, r.sign);
  p.PutU64Le(kTotal, r.total);
  p.PutU64Le(kAfter, r.after);
  p.Put(kLevel, r.level);
  for (std::size_t k = 0; k < kDeclarationColumns; ++k) p.Put(kFlags + k, r.flags[k]);
  p.PutU64Le(kSubtotal, r.subtotal);
  p.Put(kSubtotalSign, r.subtotalSign);
  p.Put(kCapped, r.capped ? 1 : 0);
  p.PutBytes(kNote, kNoteWidth, GbkWithin(r.note, kNoteWidth));
  return p;
}

Packet StatusPacket(std::uint8_t kind) {
  Packet p(cmd::kTableStatus);
  p.Put(layout::status::kKind, kind);
  return p;
}

Packet StartPacket(bool shuffleNext, bool shuffleNow, std::int32_t wealth) {
  Packet p = StatusPacket(layout::status::kStart);
  p.Put(layout::status::kShuffleNext, shuffleNext ? 1 : 0);
  p.Put(layout::status::kShuffleNow, shuffleNow ? 1 : 0);
  p.PutU32Le(layout::status::kWealth, static_cast<std::uint32_t>(wealth));
  return p;
}

Packet CoinCheckPacket(std::uint8_t seats, std::uint8_t roomHint) {
  Packet p = StatusPacket(layout::status::kCoinCheck);
  p.Put(layout::status::kSeats, seats);
  p.Put(layout::status::kRoomHint, roomHint);
  return p;
}

Packet PlayerInfoPacket(const PlayerInfo& info, int ownSeat) {
  using namespace layout::info;
  auto clamp32 = [](std::int64_t v) { return static_cast<std::uint32_t>(std::clamp<std::int64_t>(v, 0, 0x7FFFFFFF)); };
  auto nonNegative = [](std::int64_t v) { return static_cast<std::uint64_t>(std::max<std::int64_t>(v, 0)); };
  const Profile& pr = info.profile;
  const PlayerStats& st = info.stats;
  Packet p(cmd::kPlayerInfo);
  p.Put(off::kSeat, SeatMask(ownSeat));
  p.PutBytes(kNickname, kNicknameWidth, GbkWithin(pr.nickname, kNicknameWidth));
  p.PutBytes(kPortrait, kPortraitWidth, pr.portrait.substr(0, kPortraitWidth));
  p.Put(kSex, pr.sex);
  p.PutBytes(kLocation, kLocationWidth, GbkWithin(pr.location, kLocationWidth));
  p.PutU64Le(kPoints, st.points);
  p.PutU64Le(kCredit, pr.credit);
  p.PutU64Le(kCoins, nonNegative(st.coins));
  p.PutU64Le(kGames, static_cast<std::uint64_t>(std::max(st.games, 0)));
  p.PutBytes(kLevel, kLevelWidth, GbkWithin(LevelTitle(LevelOf(st.points)), kLevelWidth));
  p.PutU64Le(kDraws, static_cast<std::uint64_t>(std::max(st.draws, 0)));
  p.PutU64Le(kLeaves, static_cast<std::uint64_t>(std::max(st.leaves, 0)));
  p.PutU64Le(kExperience, st.points * 10);
  p.PutU32Le(kLogins, clamp32(st.logins));
  p.PutU32Le(kDrops, clamp32(st.drops));
  p.PutU32Le(kWins, clamp32(st.wins));
  p.PutU32Le(kLosses, clamp32(st.losses));
  p.PutBytes(kAccount, kAccountWidth, pr.account.substr(0, kAccountWidth));
  p.PutBytes(kTag, kTagWidth, GbkWithin(pr.tag, kTagWidth));
  p.Put(kReady, info.ready ? 1 : 0);
  p.PutBytes(kVoiceSet, kVoiceWidth, pr.voiceSet.substr(0, kVoiceWidth));
  p.PutBytes(kVoiceNo, kVoiceWidth, pr.voiceNo.substr(0, kVoiceWidth));
  p.Put(kSeat, SeatMask(info.seat));
  p.PutU32Le(kWealth, clamp32(info.wealth));
  p.Put(kNoPlugin, 1);
  return p;
}

namespace {

Packet NamePacket(std::uint8_t command, const std::string& account) {
  Packet p(command);
  p.PutBytes(wire::name::kText, wire::name::kWidth, account.substr(0, wire::name::kWidth));
  return p;
}

Packet CoinPacket(std::uint8_t command, std::int64_t change) {
  Packet p(command);
  p.Put(layout::coins::kSign, change < 0 ? 1 : 0);
  const std::uint64_t magnitude =
      change < 0 ? static_cast<std::uint64_t>(-(change + 1)) + 1 : static_cast<std::uint64_t>(change);
  p.PutU64Le(layout::coins::kAmount, magnitude);
  return p;
}

}  // namespace

Packet PlayerLeftPacket(const std::string& account) { return NamePacket(cmd::kPlayerLeft, account); }

Packet PlayerReadyPacket(const std::string& account) {
  Packet p = NamePacket(cmd::kPlayerReady, account);
  p.Put(off::kResult, 1);
  return p;
}

Packet OwnCoinsPacket(std::int64_t change) { return CoinPacket(cmd::kOwnCoins, change); }

Packet PlayerCoinsPacket(const std::string& account, std::int64_t change) {
  Packet p = CoinPacket(cmd::kPlayerCoins, change);
  p.PutBytes(layout::coins::kAccount, layout::coins::kAccountWidth, account.substr(0, layout::coins::kAccountWidth));
  return p;
}

Packet ReconnectReplyPacket(std::uint8_t code) {
  Packet p(cmd::kReconnectReply);
  p.Put(off::kResult, code);
  return p;
}

Packet ChatPacket(int fromSeat, std::string_view gbkText, std::uint8_t target, char voiceLetter,
                  std::uint8_t voiceNumber) {
  Packet p(cmd::kChat);
  p.Put(off::kSeat, SeatMask(fromSeat));
  p.Put(layout::chat::kTarget, target);
  if (voiceLetter != 0) {
    p.Put(layout::chat::kVoice, 1);
    p.Put(layout::chat::kVoiceLetter, static_cast<std::uint8_t>(voiceLetter));
    p.Put(layout::chat::kVoiceNumber, voiceNumber);
  }
  // Cut at a character boundary: a lead byte is never left without its trail byte.
  std::size_t n = 0;
  while (n < gbkText.size() && gbkText[n] != '\0') {
    const std::size_t width = static_cast<unsigned char>(gbkText[n]) >= 0x80 ? 2 : 1;
    if (n + width > layout::chat::kTextWidth || n + width > gbkText.size()) break;
    n += width;
  }
  p.PutBytes(layout::chat::kText, layout::chat::kTextWidth, gbkText.substr(0, n));
  return p;
}

std::optional<PlayAction> ReadPlayAction(const Packet& packet) {
  const std::uint8_t action = packet.Get(layout::play::kAction);
  if (action == layout::play::kPass) return PlayAction{true, {}};
  if (action != layout::play::kPlay) return std::nullopt;
  const std::uint8_t n = packet.Get(layout::play::kCount);
  if (n == 0 || n > kHandSize) return std::nullopt;
  PlayAction a;
  for (std::size_t i = 0; i < n; ++i) a.ids.push_back(packet.Get(layout::play::kIds + i));
  return a;
}

std::string ReadChatText(const Packet& packet) {
  const std::string raw = packet.GetZeroTerminated(layout::chat::kText, layout::chat::kTextWidth);
  std::size_t n = 0;
  while (n < raw.size()) {
    const std::size_t width = static_cast<unsigned char>(raw[n]) >= 0x80 ? 2 : 1;
    if (n + width > raw.size()) break;
    n += width;
  }
  return raw.substr(0, n);
}

bool IsPluginMessage(const Packet& packet) {
  const std::uint32_t length = packet.GetU32Be(off::kPayloadLength);
  return length == wire::chat::kPluginLength || length == wire::chat::kPluginLengthShort;
}

}  // namespace jj::server
