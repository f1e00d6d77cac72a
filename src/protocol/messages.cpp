#include "protocol/messages.h"

#include "platform/codepage.h"

namespace jj {

namespace wire {

std::string Text::Get(const Packet& p) const {
  const std::string raw = GetRaw(p);
  switch (encoding) {
    case Encoding::kSingleByte: return codepage::SingleByteToUtf8(raw);
    case Encoding::kDoubleByte: return codepage::DoubleByteToUtf8(raw);
    case Encoding::kMixed: break;
  }
  return codepage::ToUtf8(raw);
}

void Text::Put(Packet& p, std::string_view utf8) const { PutRaw(p, GbkWithin(utf8, field.width)); }

std::string GbkWithin(std::string_view utf8, std::size_t maxBytes) {
  std::string out;
  for (const auto& c : codepage::Chars(utf8)) {
    if (out.size() + c.gbk.size() > maxBytes) break;
    out += c.gbk;
  }
  return out;
}

}  // namespace wire

namespace msg {

namespace {

// Code-page bytes cut to whole characters: a lead byte (0x80 and above) takes the byte after it,
// and a pair that the end cuts is dropped.
std::string WholeCharacters(std::string_view raw) {
  std::size_t n = 0;
  while (n < raw.size()) {
    const std::size_t width = static_cast<unsigned char>(raw[n]) >= 0x80 ? 2 : 1;
    if (n + width > raw.size()) break;
    n += width;
  }
  return std::string(raw.substr(0, n));
}

}  // namespace

Deal Deal::Decode(const Packet& p) {
  using namespace wire::deal;
  Deal m;
  m.seat = kSeat.Get(p);
  m.count = kCount.Get(p);
  for (std::size_t i = 0; i < m.cards.size(); ++i) m.cards[i] = kCards.Get(p, i);
  m.gameNumber = kGameNumber.Get(p);
  return m;
}

Packet Deal::Encode() const {
  using namespace wire::deal;
  Packet p(cmd::kDeal);
  kSeat.Put(p, seat);
  kCount.Put(p, count);
  for (std::size_t i = 0; i < cards.size(); ++i) kCards.Put(p, cards[i], i);
  kGameNumber.Put(p, gameNumber);
  return p;
}

DeclarePrompt DeclarePrompt::Decode(const Packet& p) {
  using namespace wire::declare_prompt;
  return {kSeat.Get(p), kMask.Get(p), kSeconds.Get(p)};
}

Packet DeclarePrompt::Encode() const {
  using namespace wire::declare_prompt;
  Packet p(cmd::kDeclarePrompt);
  kSeat.Put(p, seat);
  kMask.Put(p, mask);
  kSeconds.Put(p, seconds);
  return p;
}

Declaration Declaration::Decode(const Packet& p) {
  using namespace wire::declaration;
  Declaration m;
  m.seat = kSeat.Get(p);
  m.code = kCode.Get(p);
  m.holderA = kHolderA.Get(p);
  m.suitA = kSuitA.Get(p);
  m.holderB = kHolderB.Get(p);
  m.shown = kShown.Get(p);
  for (std::size_t s = 0; s < 4; ++s) {
    for (std::size_t k = 0; k < decl::kColumns; ++k) m.flags[s][k] = kFlags.Get(p, s * decl::kColumns + k);
  }
  return m;
}

Packet Declaration::Encode() const {
  using namespace wire::declaration;
  Packet p(cmd::kDeclare);
  kSeat.Put(p, seat);
  kCode.Put(p, code);
  kHolderA.Put(p, holderA);
  kSuitA.Put(p, suitA);
  kHolderB.Put(p, holderB);
  kShown.Put(p, shown);
  for (std::size_t s = 0; s < 4; ++s) {
    for (std::size_t k = 0; k < decl::kColumns; ++k) kFlags.Put(p, flags[s][k], s * decl::kColumns + k);
  }
  return p;
}

DeclareChoice DeclareChoice::Decode(const Packet& p) {
  using namespace wire::declare_choice;
  return {kSeat.Get(p), kChoice.Get(p)};
}

Packet DeclareChoice::Encode() const {
  using namespace wire::declare_choice;
  Packet p(cmd::kDeclare);
  kSeat.Put(p, seat);
  kChoice.Put(p, choice);
  return p;
}

Turn Turn::Decode(const Packet& p) {
  using namespace wire::turn;
  Turn m;
  m.seat = kSeat.Get(p);
  m.next = kNext.Get(p);
  m.state = kState.Get(p);
  m.count = kCount.Get(p);
  m.type = kType.Get(p);
  m.pause = kPause.Get(p);
  for (std::size_t i = 0; i < m.cards.size(); ++i) m.cards[i] = {kCardSuit.Get(p, i), kCardValue.Get(p, i)};
  m.seconds = kSeconds.Get(p);
  return m;
}

Packet Turn::Encode() const {
  using namespace wire::turn;
  Packet p(cmd::kTurn);
  kSeat.Put(p, seat);
  kNext.Put(p, next);
  kState.Put(p, state);
  kCount.Put(p, count);
  kType.Put(p, type);
  kPause.Put(p, pause);
  for (std::size_t i = 0; i < cards.size(); ++i) {
    kCardSuit.Put(p, cards[i].suit, i);
    kCardValue.Put(p, cards[i].value, i);
  }
  kSeconds.Put(p, seconds);
  return p;
}

Play Play::Decode(const Packet& p) {
  using namespace wire::play;
  Play m;
  m.seat = kSeat.Get(p);
  m.action = kAction.Get(p);
  m.count = kCount.Get(p);
  m.type = kType.Get(p);
  for (std::size_t i = 0; i < m.ids.size(); ++i) m.ids[i] = kIds.Get(p, i);
  return m;
}

Packet Play::Encode() const {
  using namespace wire::play;
  Packet p(cmd::kPlay);
  kSeat.Put(p, seat);
  kAction.Put(p, action);
  kCount.Put(p, count);
  kType.Put(p, type);
  for (std::size_t i = 0; i < ids.size(); ++i) kIds.Put(p, ids[i], i);
  return p;
}

RoundEnd RoundEnd::Decode(const Packet& p) {
  using namespace wire::round_end;
  RoundEnd m;
  m.seat = kSeat.Get(p);
  m.baseStake = kBaseStake.Get(p);
  m.purse = kPurse.Get(p);
  m.cardsLeft = kCardsLeft.Get(p);
  for (std::size_t i = 0; i < m.cards.size(); ++i) m.cards[i] = kCards.Get(p, i);
  m.place = kPlace.Get(p);
  m.multiplier = kMultiplier.Get(p);
  m.sign = kSign.Get(p);
  m.total = kTotal.Get(p);
  m.result = kResult.Get(p);
  m.level = kLevel.Get(p);
  for (std::size_t k = 0; k < m.flags.size(); ++k) m.flags[k] = kFlags.Get(p, k);
  m.subtotal = kSubtotal.Get(p);
  m.subtotalSign = kSubtotalSign.Get(p);
  m.capped = kCapped.Get(p);
  m.note = kNote.Get(p);
  return m;
}

Packet RoundEnd::Encode() const {
  using namespace wire::round_end;
  Packet p(cmd::kRoundEnd);
  kSeat.Put(p, seat);
  kBaseStake.Put(p, baseStake);
  kPurse.Put(p, purse);
  kCardsLeft.Put(p, cardsLeft);
  for (std::size_t i = 0; i < cards.size(); ++i) kCards.Put(p, cards[i], i);
  kPlace.Put(p, place);
  kMultiplier.Put(p, multiplier);
  kSign.Put(p, sign);
  kTotal.Put(p, total);
  kResult.Put(p, result);
  kLevel.Put(p, level);
  for (std::size_t k = 0; k < flags.size(); ++k) kFlags.Put(p, flags[k], k);
  kSubtotal.Put(p, subtotal);
  kSubtotalSign.Put(p, subtotalSign);
  kCapped.Put(p, capped);
  kNote.Put(p, note);
  return p;
}

TableStatus TableStatus::Decode(const Packet& p) {
  using namespace wire::status;
  TableStatus m;
  m.kind = kKind.Get(p);
  if (m.kind == kStart) {
    m.shuffleNext = kShuffleNext.Get(p);
    m.shuffleNow = kShuffleNow.Get(p);
    m.wealth = static_cast<std::int32_t>(kWealth.Get(p));
  } else if (m.kind >= kCoinCheck) {
    m.seats = kSeats.Get(p);
    m.roomHint = kRoomHint.Get(p);
  }
  return m;
}

Packet TableStatus::Encode() const {
  using namespace wire::status;
  Packet p(cmd::kTableStatus);
  kKind.Put(p, kind);
  if (kind == kStart) {
    kShuffleNext.Put(p, shuffleNext);
    kShuffleNow.Put(p, shuffleNow);
    kWealth.Put(p, static_cast<std::uint32_t>(wealth));
  } else if (kind >= kCoinCheck) {
    kSeats.Put(p, seats);
    kRoomHint.Put(p, roomHint);
  }
  return p;
}

SeatAction SeatAction::Decode(const Packet& p) {
  using namespace wire::seat_action;
  return {kSeat.Get(p), kAction.Get(p)};
}

Packet SeatAction::Encode() const {
  using namespace wire::seat_action;
  Packet p(cmd::kTableStatus);
  kSeat.Put(p, seat);
  kAction.Put(p, action);
  return p;
}

Login Login::Decode(const Packet& p) {
  using namespace wire::login;
  Login m;
  m.command = p.command();
  m.account = kAccount.GetRaw(p);
  m.password = kPassword.GetRaw(p);
  m.gameNumber = kGameNumber.Get(p);
  return m;
}

Packet Login::Encode() const {
  using namespace wire::login;
  Packet p(command);
  kZero.Put(p, 0);
  kOne.Put(p, 1);
  kAccount.PutRaw(p, account);
  kPassword.PutRaw(p, password);
  kGameNumber.Put(p, gameNumber);
  return p;
}

LoginReply LoginReply::Decode(const Packet& p) {
  using namespace wire::login_reply;
  return {kResult.Get(p), kAutoHideAfter.Get(p), kCountdown.Get(p), kAdAddress.Get(p)};
}

Packet LoginReply::Encode() const {
  using namespace wire::login_reply;
  Packet p(cmd::kLogin);
  kResult.Put(p, result);
  kAutoHideAfter.Put(p, autoHideAfter);
  kCountdown.Put(p, countdown);
  kAdAddress.Put(p, adAddress);
  return p;
}

ChatLine ChatLine::Decode(const Packet& p) {
  using namespace wire::chat;
  ChatLine m;
  m.seat = kSeat.Get(p);
  m.voice = kVoice.Get(p);
  m.target = kTarget.Get(p);
  m.voiceLetter = kVoiceLetter.Get(p);
  m.voiceNumber = kVoiceNumber.Get(p);
  m.text = WholeCharacters(kText.GetRaw(p));
  return m;
}

Packet ChatLine::Encode() const {
  using namespace wire::chat;
  Packet p(cmd::kChat);
  kSeat.Put(p, seat);
  kVoice.Put(p, voice);
  kTarget.Put(p, target);
  kVoiceLetter.Put(p, voiceLetter);
  kVoiceNumber.Put(p, voiceNumber);
  const std::string within = text.substr(0, std::min(text.find('\0'), kText.field.width));
  kText.PutRaw(p, WholeCharacters(within));
  return p;
}

PlayerInfo PlayerInfo::Decode(const Packet& p) {
  using namespace wire::player_info;
  PlayerInfo m;
  m.ownSeat = kOwnSeat.Get(p);
  m.nickname = kNickname.Get(p);
  m.portrait = kPortrait.Get(p);
  m.sex = kSex.Get(p);
  m.location = kLocation.Get(p);
  m.points = kPoints.Get(p);
  m.credit = kCredit.Get(p);
  m.coins = kCoins.Get(p);
  m.games = kGames.Get(p);
  m.level = kLevel.Get(p);
  m.draws = kDraws.Get(p);
  m.leaves = kLeaves.Get(p);
  m.experience = kExperience.Get(p);
  m.logins = kLogins.Get(p);
  m.drops = kDrops.Get(p);
  m.wins = kWins.Get(p);
  m.losses = kLosses.Get(p);
  m.account = kAccount.Get(p);
  m.tag = kTag.Get(p);
  m.ready = kReady.Get(p);
  m.voiceSet = kVoiceSet.Get(p);
  m.voiceNo = kVoiceNo.Get(p);
  m.seat = kSeat.Get(p);
  m.wealth = kWealth.Get(p);
  m.noPlugin = kNoPlugin.Get(p);
  return m;
}

Packet PlayerInfo::Encode() const {
  using namespace wire::player_info;
  Packet p(cmd::kPlayerInfo);
  kOwnSeat.Put(p, ownSeat);
  kNickname.Put(p, nickname);
  kPortrait.Put(p, portrait);
  kSex.Put(p, sex);
  kLocation.Put(p, location);
  kPoints.Put(p, points);
  kCredit.Put(p, credit);
  kCoins.Put(p, coins);
  kGames.Put(p, games);
  kLevel.Put(p, level);
  kDraws.Put(p, draws);
  kLeaves.Put(p, leaves);
  kExperience.Put(p, experience);
  kLogins.Put(p, logins);
  kDrops.Put(p, drops);
  kWins.Put(p, wins);
  kLosses.Put(p, losses);
  kAccount.Put(p, account);
  kTag.Put(p, tag);
  kReady.Put(p, ready);
  kVoiceSet.Put(p, voiceSet);
  kVoiceNo.Put(p, voiceNo);
  kSeat.Put(p, seat);
  kWealth.Put(p, wealth);
  kNoPlugin.Put(p, noPlugin);
  return p;
}

PlayerLeft PlayerLeft::Decode(const Packet& p) {
  using namespace wire::player_left;
  PlayerLeft m;
  m.shifted = kShifted.Get(p);
  m.countdownFlag = kCountdownFlag.Get(p);
  std::string raw = kName.GetRaw(p);
  if (m.shifted == 1 && !raw.empty()) raw[0] = static_cast<char>(static_cast<std::uint8_t>(raw[0]) - 1);
  m.name = codepage::SingleByteToUtf8(raw);
  return m;
}

Packet PlayerLeft::Encode() const {
  using namespace wire::player_left;
  Packet p(cmd::kPlayerLeft);
  kShifted.Put(p, shifted);
  kCountdownFlag.Put(p, countdownFlag);
  std::string raw = wire::GbkWithin(name, kName.field.width);
  if (shifted == 1 && !raw.empty()) raw[0] = static_cast<char>(static_cast<std::uint8_t>(raw[0]) + 1);
  kName.PutRaw(p, raw);
  return p;
}

ServerClose ServerClose::Decode(const Packet& p) { return {wire::server_close::kText.Get(p)}; }

Packet ServerClose::Encode() const {
  Packet p(cmd::kServerClose);
  wire::server_close::kText.Put(p, text);
  return p;
}

PlayerReady PlayerReady::Decode(const Packet& p) {
  using namespace wire::player_ready;
  return {kReady.Get(p), kName.Get(p)};
}

Packet PlayerReady::Encode() const {
  using namespace wire::player_ready;
  Packet p(cmd::kPlayerReady);
  kReady.Put(p, ready);
  kName.Put(p, name);
  return p;
}

KeepAlive KeepAlive::Decode(const Packet& p) { return {wire::keep_alive::kSeat.Get(p)}; }

Packet KeepAlive::Encode() const {
  Packet p(cmd::kKeepAlive);
  wire::keep_alive::kSeat.Put(p, seat);
  return p;
}

ReconnectReply ReconnectReply::Decode(const Packet& p) { return {wire::reconnect_reply::kResult.Get(p)}; }

Packet ReconnectReply::Encode() const {
  Packet p(cmd::kReconnectReply);
  wire::reconnect_reply::kResult.Put(p, result);
  return p;
}

CoinChange CoinChange::Decode(const Packet& p) {
  using namespace wire::coins;
  CoinChange m;
  m.command = p.command();
  m.sign = kSign.Get(p);
  m.amount = kAmount.Get(p);
  m.account = kAccount.GetRaw(p);
  return m;
}

Packet CoinChange::Encode() const {
  using namespace wire::coins;
  Packet p(command);
  kSign.Put(p, sign);
  kAmount.Put(p, amount);
  kAccount.PutRaw(p, account.substr(0, std::min(account.find('\0'), kAccount.field.width)));
  return p;
}

}  // namespace msg

}  // namespace jj
