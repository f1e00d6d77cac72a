// The server's side of the packet layouts: one table of offsets per command, the builders of what
// the server sends and the readers of what clients send. Readers never trust a byte.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cards.h"
#include "declarations.h"
#include "game.h"
#include "profile.h"
#include "protocol/packet.h"

namespace jj::server {

namespace layout {

// Command 1, the deal.
namespace deal {
inline constexpr std::size_t kCount = 8;   // number of card codes in this packet
inline constexpr std::size_t kCards = 16;  // card codes, 4 bytes each, least significant first
inline constexpr std::size_t kCardWidth = 4;
}  // namespace deal

// Command 2, the declaration prompt (byte 6: the seat that chooses).
namespace prompt {
inline constexpr std::size_t kMask = 8;       // 16-bit big-endian mask of offered choices
inline constexpr std::size_t kSeconds = 255;  // the server's declaration clock (the client runs its own)
}  // namespace prompt

// Command 3, the declaration broadcast (byte 6: the declaring seat).
namespace declaration {
inline constexpr std::size_t kCode = 8;      // 16-bit big-endian declaration code
inline constexpr std::size_t kHolderA = 12;  // seat mask of the five of diamonds' holder
inline constexpr std::size_t kSuitA = 13;    // its suit mask
inline constexpr std::size_t kHolderB = 14;  // seat mask of the five of hearts' holder
inline constexpr std::size_t kByte15 = 15;   // suit shown, second suit, or picture number + 2
inline constexpr std::size_t kFlags = 36;    // 8 flags per server seat, seats 0..3
inline constexpr std::size_t kFlagsPerSeat = 8;
}  // namespace declaration

// Command 6, a play or pass and the next player (byte 6: the reported seat).
namespace turn {
inline constexpr std::size_t kNext = 11;   // seat mask of the player who acts next
inline constexpr std::size_t kState = 15;  // round state, see round_state
inline constexpr std::size_t kCount = 17;  // cards played, 0 for a pass
inline constexpr std::size_t kType = 18;   // play type
inline constexpr std::size_t kPause = 19;  // 1: the client pauses half a second
inline constexpr std::size_t kCards = 20;  // per card: suit mask, value, two zero bytes
inline constexpr std::size_t kCardWidth = 4;
inline constexpr std::size_t kSeconds = 255;  // the next player's clock
}  // namespace turn

// Command 7 from a client: a play or a pass.
namespace play {
inline constexpr std::size_t kAction = 15;  // 2 plays cards, 1 passes
inline constexpr std::uint8_t kPass = 1;
inline constexpr std::uint8_t kPlay = 2;
inline constexpr std::size_t kCount = 17;
inline constexpr std::size_t kType = 18;
inline constexpr std::size_t kIds = 20;  // one card identifier per byte
}  // namespace play

// Command 9, one round-end record (byte 6: the record's seat).
namespace round_end {
inline constexpr std::size_t kStake = 8;   // 32-bit big-endian base stake
inline constexpr std::size_t kPurse = 15;  // 1: gold bars, 0: coins
inline constexpr std::size_t kCardsLeft = 16;
inline constexpr std::size_t kCards = 20;  // ten codes, 4 bytes each, least significant first
inline constexpr std::size_t kPlace = 60;  // 1..4; the client shows 1 as 贡
inline constexpr std::size_t kMultiplier = 61;
inline constexpr std::size_t kSign = 62;       // 1 won, 2 lost, 0 neither
inline constexpr std::size_t kTotal = 63;      // 64-bit little-endian magnitude
inline constexpr std::size_t kAfter = 71;      // 64-bit little-endian magnitude after the table's cut
inline constexpr std::size_t kLevel = 79;      // 1..40
inline constexpr std::size_t kFlags = 80;      // 8 declaration flags, columns as in command 3
inline constexpr std::size_t kSubtotal = 147;  // 64-bit little-endian magnitude before wealth doubling
inline constexpr std::size_t kSubtotalSign = 155;
inline constexpr std::size_t kCapped = 156;
inline constexpr std::size_t kNote = 160;  // GBK text
inline constexpr std::size_t kNoteWidth = 20;
}  // namespace round_end

// Command 16 from the server, the table status.
namespace status {
inline constexpr std::size_t kKind = 15;
inline constexpr std::uint8_t kStart = 0;
inline constexpr std::uint8_t kNothing = 1;
inline constexpr std::uint8_t kCloseAd = 2;
inline constexpr std::uint8_t kCoinCheck = 3;
inline constexpr std::size_t kSeats = 6;         // coin check: masks of the players removed
inline constexpr std::size_t kShuffleNext = 11;  // start: 1 = seats are shuffled before the next game
inline constexpr std::size_t kRoomHint = 11;     // coin check: masks told to change room (coins left)
inline constexpr std::size_t kShuffleNow = 13;   // start: 1 = show the seat-shuffle notice now
inline constexpr std::size_t kWealth = 16;       // start: 32-bit little-endian wealth multiplier
}  // namespace status

// Command 20, one occupant of the table (byte 6: the receiver's own seat mask).
namespace info {
inline constexpr std::size_t kNickname = 16;
inline constexpr std::size_t kNicknameWidth = 32;
inline constexpr std::size_t kPortrait = 48;
inline constexpr std::size_t kPortraitWidth = 16;
inline constexpr std::size_t kSex = 64;
inline constexpr std::size_t kLocation = 72;
inline constexpr std::size_t kLocationWidth = 8;
inline constexpr std::size_t kPoints = 80;  // 64-bit little-endian
inline constexpr std::size_t kCredit = 88;
inline constexpr std::size_t kCoins = 96;
inline constexpr std::size_t kGames = 104;  // not shown by the client
inline constexpr std::size_t kLevel = 112;
inline constexpr std::size_t kLevelWidth = 16;
inline constexpr std::size_t kDraws = 128;   // three 64-bit counts not shown by the client
inline constexpr std::size_t kLeaves = 136;  // games left before their end
inline constexpr std::size_t kExperience = 144;
inline constexpr std::size_t kLogins = 152;  // 32-bit little-endian
inline constexpr std::size_t kDrops = 156;
inline constexpr std::size_t kWins = 160;
inline constexpr std::size_t kLosses = 164;
inline constexpr std::size_t kAccount = 168;
inline constexpr std::size_t kAccountWidth = 16;
inline constexpr std::size_t kTag = 184;
inline constexpr std::size_t kTagWidth = 24;
inline constexpr std::size_t kReady = 208;
inline constexpr std::size_t kVoiceSet = 210;
inline constexpr std::size_t kVoiceNo = 218;
inline constexpr std::size_t kVoiceWidth = 8;
inline constexpr std::size_t kSeat = 226;      // seat mask of the described player
inline constexpr std::size_t kWealth = 234;    // 32-bit little-endian
inline constexpr std::size_t kNoPlugin = 255;  // 1: the props plug-in is not used
}  // namespace info

// Commands 91 and 92, coin changes.
namespace coins {
inline constexpr std::size_t kSign = 16;     // non-zero: the change is negative
inline constexpr std::size_t kAmount = 17;   // 64-bit little-endian magnitude
inline constexpr std::size_t kAccount = 25;  // command 92 only
inline constexpr std::size_t kAccountWidth = 16;
}  // namespace coins

// Command 19, chat.
namespace chat {
inline constexpr std::size_t kVoice = 9;    // 1: the line carries a voice code
inline constexpr std::size_t kTarget = 11;  // addressed seat mask, 0 = the table
inline constexpr std::size_t kVoiceLetter = 13;
inline constexpr std::size_t kVoiceNumber = 15;
inline constexpr std::size_t kText = 16;
inline constexpr std::size_t kTextWidth = 200;  // 16..215
}  // namespace chat

// Command 29, the reconnect reply (byte 15).
namespace reconnect {
inline constexpr std::uint8_t kAccepted = 1;
inline constexpr std::uint8_t kBadCredentials = 2;
inline constexpr std::uint8_t kNoSuchGame = 3;
inline constexpr std::uint8_t kUnknownStamp = 4;
}  // namespace reconnect

}  // namespace layout

// What command 20 says about one occupant.
struct PlayerInfo {
  Profile profile;
  PlayerStats stats;
  int seat = 0;
  bool ready = false;
  std::int32_t wealth = 0;
};

// A round-end record, field by field.
struct RoundEndRecord {
  int seat = 0;
  std::uint32_t stake = 0;
  bool goldBars = false;
  std::vector<Card> cardsLeft;
  std::uint8_t place = 4;
  std::uint8_t multiplier = 1;
  std::uint8_t sign = 0;
  std::uint64_t total = 0;
  std::uint64_t after = 0;
  std::uint8_t level = 1;
  std::array<std::uint8_t, kDeclarationColumns> flags{};
  std::uint64_t subtotal = 0;
  std::uint8_t subtotalSign = 0;
  bool capped = false;
  std::string note;  // UTF-8
};

// Builders. Seats are 0..3; they travel as masks.
Packet DealPacket(int ownSeat, std::span<const Card> cards, std::uint32_t gameNumber);
Packet PromptPacket(int seat, std::uint16_t mask, std::uint8_t seconds);
Packet DeclarationPacket(const Announcement& announcement, const FlagTable& flags);
Packet TurnPacket(const TurnEvent& turn, std::uint8_t seconds);
Packet RoundEndPacket(const RoundEndRecord& record);
Packet StartPacket(bool shuffleNext, bool shuffleNow, std::int32_t wealth);
Packet StatusPacket(std::uint8_t kind);
Packet CoinCheckPacket(std::uint8_t seats, std::uint8_t roomHint);
Packet PlayerInfoPacket(const PlayerInfo& info, int ownSeat);
Packet PlayerLeftPacket(const std::string& account);
Packet PlayerReadyPacket(const std::string& account);
Packet OwnCoinsPacket(std::int64_t change);
Packet PlayerCoinsPacket(const std::string& account, std::int64_t change);
Packet ReconnectReplyPacket(std::uint8_t code);
// A chat line from a seat: GBK text (cut to the field at a character boundary), addressed seat
// mask or 0, and an optional voice code.
Packet ChatPacket(int fromSeat, std::string_view gbkText, std::uint8_t target, char voiceLetter = 0,
                  std::uint8_t voiceNumber = 0);

// Readers of client packets.
struct PlayAction {
  bool pass = false;
  std::vector<std::uint8_t> ids;
};
// Empty when byte 15 is neither a pass nor a play, or the count is 0 or above ten.
std::optional<PlayAction> ReadPlayAction(const Packet& packet);
// The chat text of a client line: bytes from 16 up to the first zero (at most 200), without a
// lead byte cut off at the end.
std::string ReadChatText(const Packet& packet);
// Whether a command-19 packet is a plug-in message (bytes 236-239 read 272 or 260).
bool IsPluginMessage(const Packet& packet);

}  // namespace jj::server
