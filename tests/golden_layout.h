// The packet layouts written out again, by hand and apart from the protocol module, so that a
// test built with these offsets fails when the module's description drifts from the wire.
#pragma once

#include <cstddef>
#include <cstdint>

namespace jj::golden {
inline constexpr std::size_t kCommand = 3;
inline constexpr std::size_t kSeat = 6;
inline constexpr std::size_t kValue = 8;  // 16-bit big-endian, command-specific
inline constexpr std::size_t kFlag14 = 14;
inline constexpr std::size_t kResult = 15;
inline constexpr std::size_t kPayload = 16;
inline constexpr std::size_t kPayloadLength = 236;  // command 19 only, 32-bit big-endian
inline constexpr std::size_t kStamp = 260;          // two opaque bytes
inline constexpr std::size_t kGameNumber = 268;     // 32-bit little-endian

namespace login {
inline constexpr std::size_t kZeroByte = 2;         // set to 0 explicitly
inline constexpr std::size_t kOne = 14;             // always 1
inline constexpr std::size_t kAccount = 16;         // one byte per character, no terminator
inline constexpr std::size_t kAccountWidth = 16;
inline constexpr std::size_t kPassword = 32;        // one byte per character, up to the stamp
// 32..259: the reconnect request is the login packet again with the stamp at 260 and the game number
// at 268, which a password up to the packet's end would overwrite.
inline constexpr std::size_t kPasswordWidth = 228;
}  // namespace login

namespace deal {
inline constexpr std::size_t kCount = 8;            // number of card codes in this packet
inline constexpr std::size_t kCards = 16;           // 4 bytes each, least significant first
inline constexpr std::size_t kCardWidth = 4;
}  // namespace deal

namespace login_reply {
inline constexpr std::uint8_t kAccepted = 1;
inline constexpr std::uint8_t kCannotStart = 2;     // any other value: credentials refused
inline constexpr std::size_t kAutoHideAfter = 9;    // timed-out turns before automatic hidden play
inline constexpr std::size_t kCountdownSeconds = 11;
inline constexpr std::size_t kAdAddress = 16;       // one byte per character up to the first 0
inline constexpr std::size_t kAdAddressWidth = 100; // 16..115
}  // namespace login_reply

namespace server_close {
inline constexpr std::size_t kText = 16;            // mixed GBK text up to the first 0
inline constexpr std::size_t kTextWidth = 200;      // 16..215
}  // namespace server_close

namespace chat {
inline constexpr std::size_t kTarget = 11;          // C->S addressed seat mask, 0 = everybody
inline constexpr std::size_t kText = 16;
inline constexpr std::size_t kMaxChars = 100;
inline constexpr std::uint32_t kPluginLength = 272; // PayloadLength values that mark a plug-in message
inline constexpr std::uint32_t kPluginLengthShort = 260;
inline constexpr std::size_t kVoice = 9;    // 1: the line carries a voice code
inline constexpr std::size_t kVoiceLetter = 13;
inline constexpr std::size_t kVoiceNumber = 15;
inline constexpr std::size_t kTextWidth = 200;  // 16..215
}  // namespace chat

namespace seat_action {
inline constexpr std::uint8_t kLeave = 0;
inline constexpr std::uint8_t kReady = 1;
}  // namespace seat_action

namespace name {
inline constexpr std::size_t kText = 16;
inline constexpr std::size_t kWidth = 16;
inline constexpr std::size_t kShiftedFlag = 8;      // command 21: 1 = first byte is one above its code
inline constexpr std::size_t kCountdownFlag = 11;   // command 21: 1 = a 10-second ready countdown, else 15
}  // namespace name

namespace coins {
inline constexpr std::size_t kSign = 16;            // non-zero: the change is negative
inline constexpr std::size_t kAmount = 17;          // 64-bit, least significant first
inline constexpr std::size_t kAccount = 25;         // command 92: mixed text up to the first 0
inline constexpr std::size_t kAccountWidth = 16;
}  // namespace coins

namespace status {
inline constexpr std::uint8_t kStart = 0;
inline constexpr std::uint8_t kNothing = 1;
inline constexpr std::uint8_t kCloseAd = 2;
inline constexpr std::uint8_t kCoinCheck = 3;       // and above
inline constexpr std::size_t kShuffleNext = 11;     // start: 1 = a seat shuffle next game; coin check: notice choice
inline constexpr std::size_t kShuffleNow = 13;      // start: 1 = show the shuffle display now
inline constexpr std::size_t kWealth = 16;          // start: 32-bit signed, little-endian
inline constexpr std::size_t kKind = 15;
inline constexpr std::size_t kSeats = 6;         // coin check: masks of the players removed
inline constexpr std::size_t kRoomHint = 11;     // coin check: masks told to change room (coins left)
}  // namespace status

namespace round_end {
inline constexpr std::size_t kSeat = 6;
inline constexpr std::size_t kBaseStake = 8;        // 32-bit big-endian
inline constexpr std::size_t kPurse = 15;           // 1 = gold bars
inline constexpr std::size_t kCardsLeft = 16;
inline constexpr std::size_t kCards = 20;           // ten 32-bit little-endian codes
inline constexpr std::size_t kPlace = 60;
inline constexpr std::size_t kMultiplier = 61;
inline constexpr std::size_t kSign = 62;            // 1 won, 2 lost
inline constexpr std::size_t kTotal = 63;           // 64-bit little-endian magnitudes from here on
inline constexpr std::size_t kResult = 71;
inline constexpr std::size_t kLevel = 79;
inline constexpr std::size_t kFlags = 80;           // eight bytes, one per declaration line
inline constexpr std::size_t kSubtotal = 147;
inline constexpr std::size_t kSubtotalSign = 155;
inline constexpr std::size_t kCapped = 156;
inline constexpr std::size_t kNote = 160;           // mixed text
inline constexpr std::size_t kNoteWidth = 20;
inline constexpr std::size_t kStake = 8;   // 32-bit big-endian base stake
inline constexpr std::size_t kAfter = 71;      // 64-bit little-endian magnitude after the table's cut
}  // namespace round_end

namespace hold {
inline constexpr std::uint16_t kQuotientA = 129;
inline constexpr std::uint16_t kQuotientB = 386;
}  // namespace hold

namespace reconnect_reply {
inline constexpr std::uint8_t kAccepted = 1;
}  // namespace reconnect_reply

namespace prompt {
inline constexpr std::size_t kMask = 8;       // 16-bit big-endian mask of offered choices
inline constexpr std::size_t kSeconds = 255;  // the server's declaration clock (the client runs its own)
}  // namespace prompt

namespace declaration {
inline constexpr std::size_t kCode = 8;      // 16-bit big-endian declaration code
inline constexpr std::size_t kHolderA = 12;  // seat mask of the five of diamonds' holder
inline constexpr std::size_t kSuitA = 13;    // its suit mask
inline constexpr std::size_t kHolderB = 14;  // seat mask of the five of hearts' holder
inline constexpr std::size_t kByte15 = 15;   // suit shown, second suit, or picture number + 2
inline constexpr std::size_t kFlags = 36;    // 8 flags per server seat, seats 0..3
inline constexpr std::size_t kFlagsPerSeat = 8;
}  // namespace declaration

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

namespace play {
inline constexpr std::size_t kAction = 15;  // 2 plays cards, 1 passes
inline constexpr std::uint8_t kPass = 1;
inline constexpr std::uint8_t kPlay = 2;
inline constexpr std::size_t kCount = 17;
inline constexpr std::size_t kType = 18;
inline constexpr std::size_t kIds = 20;  // one card identifier per byte
}  // namespace play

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

namespace reconnect {
inline constexpr std::uint8_t kAccepted = 1;
inline constexpr std::uint8_t kBadCredentials = 2;
inline constexpr std::uint8_t kNoSuchGame = 3;
inline constexpr std::uint8_t kUnknownStamp = 4;
}  // namespace reconnect

}  // namespace jj::golden
