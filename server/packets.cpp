/*
 * Translates between the game's own types and the wire. Each builder fills one message struct,
 * leaves untouched fields at their defaults and returns the encoded packet. Seats become masks on
 * the way out, and card lists are cut to what the message can hold. The two readers go the other
 * way and return nothing when a client's bytes do not form a known action. No state is kept
 * between calls.
 */
#include "packets.h"

#include <algorithm>

#include "platform/codepage.h"
#include "protocol/props.h"
#include "table.h"
#include "text.h"

namespace jj::server {

Packet DealPacket(int ownSeat, std::span<const Card> cards, std::uint32_t gameNumber) {
  msg::Deal m;
  m.seat = SeatMask(ownSeat);
  // One bound serves both the count and the copy, so the count never promises a card that was not
  // filled in.
  const std::size_t n = std::min<std::size_t>({cards.size(), kHandSize, m.cards.size()});
  m.count = static_cast<std::uint8_t>(n);
  for (std::size_t i = 0; i < n; ++i) m.cards[i] = cards[i].Code();
  // Clears the top bit, so the number stays non-negative even when read as signed: 0x80000005 goes
  // out as 5.
  m.gameNumber = gameNumber & 0x7FFFFFFFu;
  return m.Encode();
}

Packet PromptPacket(int seat, std::uint16_t mask, std::uint8_t seconds) {
  return msg::DeclarePrompt{SeatMask(seat), mask, seconds}.Encode();
}

Packet DeclarationPacket(const Announcement& a, const FlagTable& flags) {
  msg::Declaration m;
  m.seat = SeatMask(a.seat);
  m.code = a.code;
  m.holderA = a.byte12;
  m.suitA = a.byte13;
  m.holderB = a.byte14;
  m.shown = a.byte15;
  m.flags = flags;
  return m.Encode();
}

Packet TurnPacket(const TurnEvent& turn, std::uint8_t seconds) {
  msg::Turn m;
  m.seat = SeatMask(turn.reported);
  m.next = SeatMask(turn.next);
  m.state = turn.state;
  // A pass or an opening notice carries an empty play, which gives a count of 0 and no cards.
  const std::size_t n = std::min(turn.play.cards.size(), m.cards.size());
  m.count = static_cast<std::uint8_t>(n);
  m.type = static_cast<std::uint8_t>(turn.play.type);
  m.pause = turn.pause ? 1 : 0;
  for (std::size_t i = 0; i < n; ++i) m.cards[i] = {turn.play.cards[i].suit, turn.play.cards[i].value};
  m.seconds = seconds;
  return m.Encode();
}

// The record comes by value, so a caller can fill in the common part once and pass it for each
// seat.
Packet RoundEndPacket(int seat, std::span<const Card> cardsLeft, msg::RoundEnd m) {
  m.seat = SeatMask(seat);
  const std::size_t n = std::min<std::size_t>({cardsLeft.size(), kHandSize, m.cards.size()});
  m.cardsLeft = static_cast<std::uint8_t>(n);
  for (std::size_t i = 0; i < n; ++i) m.cards[i] = cardsLeft[i].Code();
  return m.Encode();
}

Packet StatusPacket(std::uint8_t kind) {
  msg::TableStatus m;
  m.kind = kind;
  return m.Encode();
}

Packet StartPacket(bool shuffleNext, bool shuffleNow, std::int32_t wealth) {
  msg::TableStatus m;
  m.kind = wire::status::kStart;
  m.shuffleNext = shuffleNext ? 1 : 0;
  m.shuffleNow = shuffleNow ? 1 : 0;
  m.wealth = wealth;
  return m.Encode();
}

Packet CoinCheckPacket(std::uint8_t seats, std::uint8_t roomHint) {
  msg::TableStatus m;
  m.kind = wire::status::kCoinCheck;
  m.seats = seats;
  m.roomHint = roomHint;
  return m.Encode();
}

Packet PlayerInfoPacket(const PlayerInfo& info, int ownSeat) {
  // Limits to what a signed 32-bit reader can hold: -5 becomes 0 and 3000000000 becomes
  // 2147483647.
  auto clamp32 = [](std::int64_t v) { return static_cast<std::uint32_t>(std::clamp<std::int64_t>(v, 0, 0x7FFFFFFF)); };
  auto nonNegative = [](std::int64_t v) { return static_cast<std::uint64_t>(std::max<std::int64_t>(v, 0)); };
  const Profile& pr = info.profile;
  const PlayerStats& st = info.stats;
  msg::PlayerInfo m;
  m.ownSeat = SeatMask(ownSeat);
  m.nickname = pr.nickname;
  m.portrait = pr.portrait;
  m.sex = pr.sex;
  m.location = pr.location;
  m.points = st.points;
  m.credit = pr.credit;
  m.coins = nonNegative(st.coins);
  m.games = nonNegative(st.games);
  m.level = LevelTitle(LevelOf(st.points));
  m.draws = nonNegative(st.draws);
  m.leaves = nonNegative(st.leaves);
  // Experience and level are both derived from the points: 250 points give 2500.
  m.experience = st.points * 10;
  m.logins = clamp32(st.logins);
  m.drops = clamp32(st.drops);
  m.wins = clamp32(st.wins);
  m.losses = clamp32(st.losses);
  m.account = pr.account;
  m.tag = pr.tag;
  m.ready = info.ready ? 1 : 0;
  m.voiceSet = pr.voiceSet;
  m.voiceNo = pr.voiceNo;
  m.seat = SeatMask(info.seat);
  m.wealth = clamp32(info.wealth);
  // The wire flag is the reverse of ours: 1 means no plug-in.
  m.noPlugin = info.plugin ? 0 : 1;
  return m.Encode();
}

namespace {

msg::CoinChange Coins(std::uint8_t command, std::int64_t change) {
  msg::CoinChange m;
  m.command = command;
  m.sign = change < 0 ? 1 : 0;
  // The sign travels apart from the amount. Adding 1 before negating avoids overflow at the lowest
  // int64: -7 gives 6 + 1 = 7, and the minimum gives 2^63, which only the unsigned type holds.
  m.amount = change < 0 ? static_cast<std::uint64_t>(-(change + 1)) + 1 : static_cast<std::uint64_t>(change);
  return m;
}

}  // namespace

Packet PlayerLeftPacket(const std::string& account) {
  msg::PlayerLeft m;
  m.name = account;
  return m.Encode();
}

Packet PlayerReadyPacket(const std::string& account) { return msg::PlayerReady{1, account}.Encode(); }

Packet OwnCoinsPacket(std::int64_t change) { return Coins(cmd::kOwnCoins, change).Encode(); }

Packet PlayerCoinsPacket(const std::string& account, std::int64_t change) {
  msg::CoinChange m = Coins(cmd::kPlayerCoins, change);
  m.account = account;
  return m.Encode();
}

Packet ReconnectReplyPacket(std::uint8_t code) { return msg::ReconnectReply{code}.Encode(); }

Packet ChatPacket(int fromSeat, std::string_view gbkText, std::uint8_t target, char voiceLetter,
                  std::uint8_t voiceNumber) {
  msg::ChatLine m;
  m.seat = SeatMask(fromSeat);
  m.target = target;
  // Without a letter the voice number is ignored and the voice fields keep their defaults.
  if (voiceLetter != 0) {
    m.voice = 1;
    m.voiceLetter = static_cast<std::uint8_t>(voiceLetter);
    m.voiceNumber = voiceNumber;
  }
  m.text = std::string(gbkText);
  return m.Encode();
}

std::optional<PlayAction> ReadPlayAction(const Packet& packet) {
  const msg::Play play = msg::Play::Decode(packet);
  // A pass returns before the count is looked at, so whatever ids came with it are dropped.
  if (play.action == wire::play::kPass) return PlayAction{true, {}};
  if (play.action != wire::play::kPlayCards) return std::nullopt;
  // The count is the client's own claim and must be bounded before it is used as an iterator
  // offset below.
  if (play.count == 0 || play.count > kHandSize || play.count > play.ids.size()) return std::nullopt;
  PlayAction a;
  a.ids.assign(play.ids.begin(), play.ids.begin() + play.count);
  return a;
}

std::optional<PropUse> ReadPropUse(const Packet& packet) {
  // The command is compared first, because the kind only has its meaning in a plug-in packet.
  if (packet.command() != cmd::kPluginB || props::KindOf(packet) != props::kUse) return std::nullopt;
  const int prop = packet.Get(props::kProp);
  if (prop >= props::kPropKinds) return std::nullopt;
  // The target mask is passed on as received; only the prop number is checked here.
  return PropUse{prop, packet.Get(props::kTarget)};
}


}  // namespace jj::server
