// Typed messages over the layouts of wire.h: Decode reads every field of a packet, Encode writes
// them into a fresh one. Decoding judges nothing and never fails: a value out of its range reaches
// the handler as it was sent, and the handler decides how far it gets with it. Texts are UTF-8,
// decoded by their fields' encodings, unless a member says it holds raw bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "protocol/card_code.h"
#include "protocol/packet.h"
#include "protocol/wire.h"

namespace jj::msg {

// S->C 1.
struct Deal {
  std::uint8_t seat = 0;
  std::uint8_t count = 0;  // as sent: may claim more cards than the row holds
  std::array<CardCode, 10> cards{};
  std::uint32_t gameNumber = 0;
  static Deal Decode(const Packet& p);
  Packet Encode() const;
  bool operator==(const Deal&) const = default;
};

// S->C 2.
struct DeclarePrompt {
  std::uint8_t seat = 0;
  std::uint16_t mask = 0;
  std::uint8_t seconds = 0;
  static DeclarePrompt Decode(const Packet& p);
  Packet Encode() const;
  bool operator==(const DeclarePrompt&) const = default;
};

// S->C 3.
struct Declaration {
  std::uint8_t seat = 0;
  std::uint16_t code = 0;
  std::uint8_t holderA = 0;
  std::uint8_t suitA = 0;
  std::uint8_t holderB = 0;
  std::uint8_t shown = 0;
  std::array<std::array<std::uint8_t, decl::kColumns>, 4> flags{};  // by server seat
  static Declaration Decode(const Packet& p);
  Packet Encode() const;
  bool operator==(const Declaration&) const = default;
};

// C->S 3.
struct DeclareChoice {
  std::uint8_t seat = 0;
  std::uint16_t choice = 0;
  static DeclareChoice Decode(const Packet& p);
  Packet Encode() const;
  bool operator==(const DeclareChoice&) const = default;
};

// S->C 6.
struct Turn {
  struct Card {
    std::uint8_t suit = 0;
    std::uint8_t value = 0;
    bool operator==(const Card&) const = default;
  };
  std::uint8_t seat = 0;
  std::uint8_t next = 0;
  std::uint8_t state = 0;
  std::uint8_t count = 0;  // as sent
  std::uint8_t type = 0;
  std::uint8_t pause = 0;
  std::array<Card, 10> cards{};
  std::uint8_t seconds = 0;
  static Turn Decode(const Packet& p);
  Packet Encode() const;
  bool operator==(const Turn&) const = default;
};

// C->S 7.
struct Play {
  std::uint8_t seat = 0;
  std::uint8_t action = 0;  // wire::play::kPass or kPlayCards
  std::uint8_t count = 0;   // as sent
  std::uint8_t type = 0;
  std::array<std::uint8_t, 10> ids{};
  static Play Decode(const Packet& p);
  Packet Encode() const;
  bool operator==(const Play&) const = default;
};

// S->C 9.
struct RoundEnd {
  std::uint8_t seat = 0;
  std::uint32_t baseStake = 0;
  std::uint8_t purse = 0;
  std::uint8_t cardsLeft = 0;  // as sent
  std::array<CardCode, 10> cards{};
  std::uint8_t place = 0;
  std::uint8_t multiplier = 0;
  std::uint8_t sign = 0;
  std::uint64_t total = 0;
  std::uint64_t result = 0;
  std::uint8_t level = 0;
  std::array<std::uint8_t, decl::kColumns> flags{};
  std::uint64_t subtotal = 0;
  std::uint8_t subtotalSign = 0;
  std::uint8_t capped = 0;
  std::string note;
  static RoundEnd Decode(const Packet& p);
  Packet Encode() const;
  bool operator==(const RoundEnd&) const = default;
};

// S->C 16.
struct TableStatus {
  std::uint8_t kind = 0;
  // A start (kind wire::status::kStart).
  std::uint8_t shuffleNext = 0;
  std::uint8_t shuffleNow = 0;
  std::int32_t wealth = 0;
  // A coin check (kind wire::status::kCoinCheck and above).
  std::uint8_t seats = 0;
  std::uint8_t roomHint = 0;
  static TableStatus Decode(const Packet& p);
  Packet Encode() const;
  bool operator==(const TableStatus&) const = default;
};

// C->S 16.
struct SeatAction {
  std::uint8_t seat = 0;
  std::uint8_t action = 0;  // wire::seat_action::kLeave or kReady
  static SeatAction Decode(const Packet& p);
  Packet Encode() const;
  bool operator==(const SeatAction&) const = default;
};

// C->S 18, and 28 to come back into a running game.
struct Login {
  std::uint8_t command = cmd::kLogin;
  std::string account;   // raw single-byte codes
  std::string password;  // raw single-byte codes
  std::uint32_t gameNumber = 0;
  static Login Decode(const Packet& p);
  // A name or password longer than its field is a PacketRangeError, never a cut.
  Packet Encode() const;
  bool operator==(const Login&) const = default;
};

// S->C 18.
struct LoginReply {
  std::uint8_t result = 0;
  std::uint8_t autoHideAfter = 0;
  std::uint8_t countdown = 0;
  std::string adAddress;
  static LoginReply Decode(const Packet& p);
  Packet Encode() const;
  bool operator==(const LoginReply&) const = default;
};

// Both ways, 19, when it is not a plug-in message.
struct ChatLine {
  std::uint8_t seat = 0;
  std::uint8_t voice = 0;
  std::uint8_t target = 0;
  std::uint8_t voiceLetter = 0;
  std::uint8_t voiceNumber = 0;
  // Raw code-page bytes up to the first zero; a two-byte character cut by a zero or by the
  // field's end is dropped.
  std::string text;
  static ChatLine Decode(const Packet& p);
  // The text is written as it is, cut at a character boundary to the field.
  Packet Encode() const;
  bool operator==(const ChatLine&) const = default;
};

// S->C 20.
struct PlayerInfo {
  std::uint8_t ownSeat = 0;
  std::string nickname;
  std::string portrait;
  std::uint8_t sex = 0;
  std::string location;
  std::uint64_t points = 0;
  std::uint64_t credit = 0;
  std::uint64_t coins = 0;
  std::uint64_t games = 0;
  std::string level;
  std::uint64_t draws = 0;
  std::uint64_t leaves = 0;
  std::uint64_t experience = 0;
  std::uint32_t logins = 0;  // as sent: the client takes these as signed
  std::uint32_t drops = 0;
  std::uint32_t wins = 0;
  std::uint32_t losses = 0;
  std::string account;
  std::string tag;
  std::uint8_t ready = 0;
  std::string voiceSet;
  std::string voiceNo;
  std::uint8_t seat = 0;
  std::uint32_t wealth = 0;  // as sent
  std::uint8_t noPlugin = 0;
  static PlayerInfo Decode(const Packet& p);
  Packet Encode() const;
  bool operator==(const PlayerInfo&) const = default;
};

// S->C 21. The name is decoded with its first byte put back when it was sent shifted.
struct PlayerLeft {
  std::uint8_t shifted = 0;
  std::uint8_t countdownFlag = 0;
  std::string name;
  static PlayerLeft Decode(const Packet& p);
  Packet Encode() const;
  bool operator==(const PlayerLeft&) const = default;
};

// S->C 22.
struct ServerClose {
  std::string text;
  static ServerClose Decode(const Packet& p);
  Packet Encode() const;
  bool operator==(const ServerClose&) const = default;
};

// S->C 23.
struct PlayerReady {
  std::uint8_t ready = 0;
  std::string name;
  static PlayerReady Decode(const Packet& p);
  Packet Encode() const;
  bool operator==(const PlayerReady&) const = default;
};

// C->S 24.
struct KeepAlive {
  std::uint8_t seat = 0;
  static KeepAlive Decode(const Packet& p);
  Packet Encode() const;
  bool operator==(const KeepAlive&) const = default;
};

// S->C 29.
struct ReconnectReply {
  std::uint8_t result = 0;
  static ReconnectReply Decode(const Packet& p);
  Packet Encode() const;
  bool operator==(const ReconnectReply&) const = default;
};

// S->C 91 (own) and 92 (a player's, by account).
struct CoinChange {
  std::uint8_t command = cmd::kOwnCoins;
  std::uint8_t sign = 0;
  std::uint64_t amount = 0;
  std::string account;  // raw bytes: accounts compare as the bytes they were sent as
  static CoinChange Decode(const Packet& p);
  Packet Encode() const;
  bool operator==(const CoinChange&) const = default;
  bool negative() const { return sign != 0; }
};

}  // namespace jj::msg
