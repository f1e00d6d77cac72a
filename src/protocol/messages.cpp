/*
 * Converts between packets and typed messages. For nearly all messages a Fields overload pairs the
 * members with their places in the layout; Read runs it with a Reader, Write runs the same
 * overload with a Writer over a fresh packet, so both directions agree on the fields. PlayerLeft
 * is converted by hand, because a flag in the packet changes the bytes of its name. Texts pass as
 * UTF-8, as raw bytes or as raw bytes trimmed to whole characters, depending on which Reader or
 * Writer call the overload uses.
 */
#include "protocol/messages.h"

#include <algorithm>
#include <concepts>
#include <type_traits>

#include "platform/codepage.h"

namespace jj {

namespace wire {

std::string Text::Get(const Packet& p) const {
  const std::string raw = GetRaw(p);
  switch (encoding) {
    case Encoding::kSingleByte:
      return codepage::SingleByteToUtf8(raw);
    case Encoding::kDoubleByte:
      return codepage::DoubleByteToUtf8(raw);
    // Mixed text leaves the switch for the return below it, so the function returns a value even
    // for an encoding outside the enum.
    case Encoding::kMixed:
      break;
  }
  return codepage::ToUtf8(raw);
}

// GbkWithin returns at most field.width bytes, so PutRaw's error for an overlong text cannot arise
// here; the text is shortened instead.
void Text::Put(Packet& p, std::string_view utf8) const { PutRaw(p, GbkWithin(utf8, field.width)); }

std::string GbkWithin(std::string_view utf8, std::size_t maxBytes) {
  std::string out;
  for (const auto& c : codepage::Chars(utf8)) {
    // Stops at the first character that does not fit rather than skipping it, so the result is a
    // prefix of the text. Three two-byte characters within 5 bytes give 4 bytes, since 4 + 2
    // exceeds 5.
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
    // The cast matters where plain char is signed: a byte such as 0xC4 would be negative and never
    // reach 0x80. For the bytes 41 C4 E3 C4, n goes to 1, then 3; the last byte would need n = 5
    // of 4, so 3 bytes are kept.
    const std::size_t width = static_cast<unsigned char>(raw[n]) >= 0x80 ? 2 : 1;
    if (n + width > raw.size()) break;
    n += width;
  }
  return std::string(raw.substr(0, n));
}

// Each message names its fields once, in Fields below; reading and writing walk that one list.
struct Reader {
  // A reference, so the packet must outlive the Reader.
  const Packet& p;
  template <typename V, typename T, wire::Order O>
  void operator()(V& v, const wire::Scalar<T, O>& f, std::size_t i = 0) {
    // The cast lets a member's type differ from the field's; a member narrower than its field
    // would lose the high bits without an error.
    v = static_cast<V>(f.Get(p, i));
  }
  void operator()(std::string& v, const wire::Text& f) { v = f.Get(p); }
  void Raw(std::string& v, const wire::Text& f) { v = f.GetRaw(p); }
  void Whole(std::string& v, const wire::Text& f) { v = WholeCharacters(f.GetRaw(p)); }
  // Lets a Fields overload choose at compile time what happens in one direction only, as Login
  // does.
  static constexpr bool kWriting = false;
};

// Offers the same calls as Reader, so one Fields body compiles against either. A call added to one
// is needed in the other as soon as an overload uses it.
struct Writer {
  Packet& p;
  template <typename V, typename T, wire::Order O>
  void operator()(const V& v, const wire::Scalar<T, O>& f, std::size_t i = 0) {
    f.Put(p, static_cast<T>(v), i);
  }
  void operator()(const std::string& v, const wire::Text& f) { f.Put(p, v); }
  void Raw(const std::string& v, const wire::Text& f) { f.PutRaw(p, v); }
  void Whole(const std::string& v, const wire::Text& f) {
    // Cuts at the first zero or at the field's width, whichever comes first; find gives npos when
    // there is no zero, and min then picks the width. That cut may split a pair, so
    // WholeCharacters must run after it. The result never exceeds the width, so PutRaw accepts it.
    f.PutRaw(p, WholeCharacters(std::string_view(v).substr(0, std::min(v.find('\0'), f.field.width))));
  }
  static constexpr bool kWriting = true;
};

// The message's own type, whether it is being read into or written from.
template <typename M, typename T>
concept Is = std::same_as<std::remove_const_t<M>, T>;

// Every element of a row of values, each into its place of the field's row.
template <typename Io, typename Values, typename Field>
void Row(Io& io, Values& values, const Field& field) {
  // The bound is the size of the message's array, not the field's count. An array longer than the
  // field's row ends in a PacketRangeError from Scalar; a shorter one leaves the remaining places
  // untouched.
  for (std::size_t i = 0; i < values.size(); ++i) io(values[i], field, i);
}

template <typename Io, Is<Deal> M>
void Fields(Io& io, M& m) {
  using namespace wire::deal;
  io(m.seat, kSeat);
  io(m.count, kCount);
  // The whole row travels whatever count claims, so a large count cannot drive this loop past the
  // array. Code that loops up to count must limit it to cards.size() itself.
  Row(io, m.cards, kCards);
  io(m.gameNumber, kGameNumber);
}

template <typename Io, Is<DeclarePrompt> M>
void Fields(Io& io, M& m) {
  using namespace wire::declare_prompt;
  io(m.seat, kSeat);
  io(m.mask, kMask);
  io(m.seconds, kSeconds);
}

template <typename Io, Is<Declaration> M>
void Fields(Io& io, M& m) {
  using namespace wire::declaration;
  io(m.seat, kSeat);
  io(m.code, kCode);
  io(m.holderA, kHolderA);
  io(m.suitA, kSuitA);
  io(m.holderB, kHolderB);
  io(m.shown, kShown);
  for (std::size_t s = 0; s < m.flags.size(); ++s) {
    // The table is flattened seat by seat: seat 0 takes elements 0 to kColumns - 1, and seat 1
    // starts at element kColumns.
    for (std::size_t k = 0; k < decl::kColumns; ++k) io(m.flags[s][k], kFlags, s * decl::kColumns + k);
  }
}

template <typename Io, Is<DeclareChoice> M>
void Fields(Io& io, M& m) {
  using namespace wire::declare_choice;
  io(m.seat, kSeat);
  io(m.choice, kChoice);
}

template <typename Io, Is<Turn> M>
void Fields(Io& io, M& m) {
  using namespace wire::turn;
  io(m.seat, kSeat);
  io(m.next, kNext);
  io(m.state, kState);
  io(m.count, kCount);
  io(m.type, kType);
  io(m.pause, kPause);
  for (std::size_t i = 0; i < m.cards.size(); ++i) {
    // Suit and value are two separate rows of fields walked in step, so element i of both belongs
    // to the same card.
    io(m.cards[i].suit, kCardSuit, i);
    io(m.cards[i].value, kCardValue, i);
  }
  io(m.seconds, kSeconds);
}

template <typename Io, Is<Play> M>
void Fields(Io& io, M& m) {
  using namespace wire::play;
  io(m.seat, kSeat);
  io(m.action, kAction);
  io(m.count, kCount);
  io(m.type, kType);
  Row(io, m.ids, kIds);
}

template <typename Io, Is<RoundEnd> M>
void Fields(Io& io, M& m) {
  using namespace wire::round_end;
  io(m.seat, kSeat);
  io(m.baseStake, kBaseStake);
  io(m.purse, kPurse);
  io(m.cardsLeft, kCardsLeft);
  Row(io, m.cards, kCards);
  io(m.place, kPlace);
  io(m.multiplier, kMultiplier);
  io(m.sign, kSign);
  io(m.total, kTotal);
  io(m.result, kResult);
  io(m.level, kLevel);
  Row(io, m.flags, kFlags);
  io(m.subtotal, kSubtotal);
  io(m.subtotalSign, kSubtotalSign);
  io(m.capped, kCapped);
  io(m.note, kNote);
}

// A start and a coin check share the command and byte 11; the kind says which fields there are.
template <typename Io, Is<TableStatus> M>
void Fields(Io& io, M& m) {
  using namespace wire::status;
  // Must come before the branch: while reading, m.kind holds its default until this call. A kind
  // that fits neither branch moves nothing more, leaving the other members at zero on reading and
  // their bytes at zero on writing.
  io(m.kind, kKind);
  if (m.kind == kStart) {
    io(m.shuffleNext, kShuffleNext);
    io(m.shuffleNow, kShuffleNow);
    io(m.wealth, kWealth);
  } else if (m.kind >= kCoinCheck) {
    io(m.seats, kSeats);
    io(m.roomHint, kRoomHint);
  }
}

template <typename Io, Is<SeatAction> M>
void Fields(Io& io, M& m) {
  using namespace wire::seat_action;
  io(m.seat, kSeat);
  io(m.action, kAction);
}

template <typename Io, Is<Login> M>
void Fields(Io& io, M& m) {
  using namespace wire::login;
  // The two constants have no member, so reading neither stores nor checks them. It has to be if
  // constexpr, because Reader takes its value by non-const reference and could not compile with a
  // literal.
  if constexpr (Io::kWriting) {
    io(0, kZero);
    io(1, kOne);
  }
  io.Raw(m.account, kAccount);
  io.Raw(m.password, kPassword);
  io(m.gameNumber, kGameNumber);
}

template <typename Io, Is<LoginReply> M>
void Fields(Io& io, M& m) {
  using namespace wire::login_reply;
  io(m.result, kResult);
  io(m.autoHideAfter, kAutoHideAfter);
  io(m.countdown, kCountdown);
  io(m.adAddress, kAdAddress);
}

template <typename Io, Is<ChatLine> M>
void Fields(Io& io, M& m) {
  using namespace wire::chat;
  io(m.seat, kSeat);
  io(m.voice, kVoice);
  io(m.target, kTarget);
  io(m.voiceLetter, kVoiceLetter);
  io(m.voiceNumber, kVoiceNumber);
  // Trimming in both directions lets a decoded text encode to the same bytes again: it already has
  // no zero, no half character and no more than the field's width.
  io.Whole(m.text, kText);
}

template <typename Io, Is<PlayerInfo> M>
void Fields(Io& io, M& m) {
  using namespace wire::player_info;
  io(m.ownSeat, kOwnSeat);
  io(m.nickname, kNickname);
  io(m.portrait, kPortrait);
  io(m.sex, kSex);
  io(m.location, kLocation);
  io(m.points, kPoints);
  io(m.credit, kCredit);
  io(m.coins, kCoins);
  io(m.games, kGames);
  io(m.level, kLevel);
  io(m.draws, kDraws);
  io(m.leaves, kLeaves);
  io(m.experience, kExperience);
  io(m.logins, kLogins);
  io(m.drops, kDrops);
  io(m.wins, kWins);
  io(m.losses, kLosses);
  io(m.account, kAccount);
  io(m.tag, kTag);
  io(m.ready, kReady);
  io(m.voiceSet, kVoiceSet);
  io(m.voiceNo, kVoiceNo);
  io(m.seat, kSeat);
  io(m.wealth, kWealth);
  io(m.noPlugin, kNoPlugin);
}

template <typename Io, Is<ServerClose> M>
void Fields(Io& io, M& m) {
  io(m.text, wire::server_close::kText);
}

template <typename Io, Is<PlayerReady> M>
void Fields(Io& io, M& m) {
  using namespace wire::player_ready;
  io(m.ready, kReady);
  io(m.name, kName);
}

template <typename Io, Is<KeepAlive> M>
void Fields(Io& io, M& m) {
  io(m.seat, wire::keep_alive::kSeat);
}

template <typename Io, Is<ReconnectReply> M>
void Fields(Io& io, M& m) {
  io(m.result, wire::reconnect_reply::kResult);
}

template <typename Io, Is<CoinChange> M>
void Fields(Io& io, M& m) {
  using namespace wire::coins;
  io(m.sign, kSign);
  io(m.amount, kAmount);
  // Kept raw, whereas PlayerInfo's account goes through decoding to UTF-8, so the two members do
  // not hold the same representation.
  io.Raw(m.account, kAccount);
}

template <typename M>
M Read(const Packet& p) {
  // The members' default initializers give zero or empty values to whatever Fields does not read.
  M m;
  Reader reader{p};
  Fields(reader, m);
  return m;
}

template <typename M>
Packet Write(const M& m, std::uint8_t command) {
  // All bytes but the command start at zero, so a place that no field writes is sent as zero.
  Packet p(command);
  Writer writer{p};
  Fields(writer, m);
  return p;
}

}  // namespace

Deal Deal::Decode(const Packet& p) { return Read<Deal>(p); }
Packet Deal::Encode() const { return Write(*this, cmd::kDeal); }

DeclarePrompt DeclarePrompt::Decode(const Packet& p) { return Read<DeclarePrompt>(p); }
Packet DeclarePrompt::Encode() const { return Write(*this, cmd::kDeclarePrompt); }

Declaration Declaration::Decode(const Packet& p) { return Read<Declaration>(p); }
Packet Declaration::Encode() const { return Write(*this, cmd::kDeclare); }

DeclareChoice DeclareChoice::Decode(const Packet& p) { return Read<DeclareChoice>(p); }
// The same command number as Declaration, which travels the other way. The packet does not tell
// the two layouts apart, so a receiver must pick the Decode by direction.
Packet DeclareChoice::Encode() const { return Write(*this, cmd::kDeclare); }

Turn Turn::Decode(const Packet& p) { return Read<Turn>(p); }
Packet Turn::Encode() const { return Write(*this, cmd::kTurn); }

Play Play::Decode(const Packet& p) { return Read<Play>(p); }
Packet Play::Encode() const { return Write(*this, cmd::kPlay); }

RoundEnd RoundEnd::Decode(const Packet& p) { return Read<RoundEnd>(p); }
Packet RoundEnd::Encode() const { return Write(*this, cmd::kRoundEnd); }

TableStatus TableStatus::Decode(const Packet& p) { return Read<TableStatus>(p); }
Packet TableStatus::Encode() const { return Write(*this, cmd::kTableStatus); }

SeatAction SeatAction::Decode(const Packet& p) { return Read<SeatAction>(p); }
Packet SeatAction::Encode() const { return Write(*this, cmd::kTableStatus); }

Login Login::Decode(const Packet& p) {
  Login m = Read<Login>(p);
  // Fields does not carry the command, and a Login may come under more than one. Without this line
  // a decoded message would claim the default kLogin and encode under the wrong number.
  m.command = p.command();
  return m;
}
Packet Login::Encode() const { return Write(*this, command); }

LoginReply LoginReply::Decode(const Packet& p) { return Read<LoginReply>(p); }
Packet LoginReply::Encode() const { return Write(*this, cmd::kLogin); }

ChatLine ChatLine::Decode(const Packet& p) { return Read<ChatLine>(p); }
Packet ChatLine::Encode() const { return Write(*this, cmd::kChat); }

PlayerInfo PlayerInfo::Decode(const Packet& p) { return Read<PlayerInfo>(p); }
Packet PlayerInfo::Encode() const { return Write(*this, cmd::kPlayerInfo); }

// The name's first byte travels one above its code when the shift flag says so.
PlayerLeft PlayerLeft::Decode(const Packet& p) {
  using namespace wire::player_left;
  PlayerLeft m;
  m.shifted = kShifted.Get(p);
  m.countdownFlag = kCountdownFlag.Get(p);
  std::string raw = kName.GetRaw(p);
  // Undone on the raw bytes, before decoding, since the shift applies to a byte and not to a
  // character: a sent 0x42 becomes 0x41. Only the value 1 means shifted; other values are kept in
  // the member but leave the name alone.
  if (m.shifted == 1 && !raw.empty()) raw[0] = static_cast<char>(static_cast<std::uint8_t>(raw[0]) - 1);
  m.name = codepage::SingleByteToUtf8(raw);
  return m;
}

Packet PlayerLeft::Encode() const {
  using namespace wire::player_left;
  Packet p(cmd::kPlayerLeft);
  kShifted.Put(p, shifted);
  kCountdownFlag.Put(p, countdownFlag);
  // The name is cut to the field before the shift, which changes a byte without adding one, so
  // PutRaw still gets a text that fits.
  std::string raw = wire::GbkWithin(name, kName.field.width);
  if (shifted == 1 && !raw.empty()) raw[0] = static_cast<char>(static_cast<std::uint8_t>(raw[0]) + 1);
  kName.PutRaw(p, raw);
  return p;
}

ServerClose ServerClose::Decode(const Packet& p) { return Read<ServerClose>(p); }
Packet ServerClose::Encode() const { return Write(*this, cmd::kServerClose); }

PlayerReady PlayerReady::Decode(const Packet& p) { return Read<PlayerReady>(p); }
Packet PlayerReady::Encode() const { return Write(*this, cmd::kPlayerReady); }

KeepAlive KeepAlive::Decode(const Packet& p) { return Read<KeepAlive>(p); }
Packet KeepAlive::Encode() const { return Write(*this, cmd::kKeepAlive); }

ReconnectReply ReconnectReply::Decode(const Packet& p) { return Read<ReconnectReply>(p); }
Packet ReconnectReply::Encode() const { return Write(*this, cmd::kReconnectReply); }

CoinChange CoinChange::Decode(const Packet& p) {
  CoinChange m = Read<CoinChange>(p);
  // Own and other players' changes share this layout, so the command is what tells them apart
  // later and what Encode sends again.
  m.command = p.command();
  return m;
}
Packet CoinChange::Encode() const { return Write(*this, command); }

}  // namespace msg

}  // namespace jj
