// Command numbers and payload positions of the game protocol, one line per fact.
// Shared by the client and the reference server; nothing else is shared between them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace jj::cmd {
inline constexpr std::uint8_t kDeal = 1;             // S->C new hand: card codes from 16 (LE), game number 268
inline constexpr std::uint8_t kDeclarePrompt = 2;    // S->C byte 6 seat to choose, 8-9 mask of choices
inline constexpr std::uint8_t kDeclare = 3;          // both: declaration (S->C broadcast, C->S choice)
inline constexpr std::uint8_t kTurn = 6;             // S->C a seat's play or pass, next seat 11, state 15
inline constexpr std::uint8_t kPlay = 7;             // C->S 15 = 2 plays cards, 1 passes
inline constexpr std::uint8_t kRoundEnd = 9;         // S->C four records per round
inline constexpr std::uint8_t kTableStatus = 16;     // S->C status by byte 15; C->S 15 = 1 ready, 0 leave
inline constexpr std::uint8_t kLogin = 18;           // C->S account 16.., password 32..; S->C reply in 15
inline constexpr std::uint8_t kChat = 19;            // both: chat line, or plug-in message (length 272/260)
inline constexpr std::uint8_t kPlayerInfo = 20;      // S->C one occupant of the table
inline constexpr std::uint8_t kPlayerLeft = 21;      // S->C name at 16
inline constexpr std::uint8_t kServerClose = 22;     // S->C closing text, 200 bytes from 16
inline constexpr std::uint8_t kPlayerReady = 23;     // S->C name at 16, 15 = 1
inline constexpr std::uint8_t kKeepAlive = 24;       // C->S every 5 s after login
inline constexpr std::uint8_t kReconnect = 28;       // C->S login packet with stamp and game number
inline constexpr std::uint8_t kReconnectReply = 29;  // S->C 15 = 1 accepted
inline constexpr std::uint8_t kPluginA = 44;         // S->C plug-in message
inline constexpr std::uint8_t kPluginB = 45;         // both: plug-in message, C->S subject to the holds
inline constexpr std::uint8_t kPluginScore = 46;     // S->C plug-in message announcing score information
inline constexpr std::uint8_t kOwnCoins = 91;        // S->C own coin change: sign 16, amount 17-24 LE
inline constexpr std::uint8_t kPlayerCoins = 92;     // S->C a player's coin change, account 25-40
}  // namespace jj::cmd

namespace jj::wire {

// Login and reconnect request (C->S 18 / 28).
namespace login {
inline constexpr std::size_t kZeroByte = 2;         // set to 0 explicitly
inline constexpr std::size_t kOne = 14;             // always 1
inline constexpr std::size_t kAccount = 16;         // one byte per character, no terminator
inline constexpr std::size_t kAccountWidth = 16;
inline constexpr std::size_t kPassword = 32;        // one byte per character, up to offset 271
inline constexpr std::size_t kPasswordWidth = 240;
}  // namespace login

// Deal (S->C 1).
namespace deal {
inline constexpr std::size_t kCount = 8;            // number of card codes in this packet
inline constexpr std::size_t kCards = 16;           // 4 bytes each, least significant first
}  // namespace deal

// Login reply (S->C 18).
namespace login_reply {
inline constexpr std::uint8_t kAccepted = 1;
inline constexpr std::uint8_t kCannotStart = 2;     // any other value: credentials refused
inline constexpr std::size_t kAutoHideAfter = 9;    // timed-out turns before automatic hidden play
inline constexpr std::size_t kCountdownSeconds = 11;
inline constexpr std::size_t kAdAddress = 16;       // one byte per character up to the first 0
inline constexpr std::size_t kAdAddressWidth = 100; // 16..115
}  // namespace login_reply

// Server closing message (S->C 22).
namespace server_close {
inline constexpr std::size_t kText = 16;            // mixed GBK text up to the first 0
inline constexpr std::size_t kTextWidth = 200;      // 16..215
}  // namespace server_close

// Chat line (both directions, 19).
namespace chat {
inline constexpr std::size_t kTarget = 11;          // C->S addressed seat mask, 0 = everybody
inline constexpr std::size_t kText = 16;
inline constexpr std::size_t kMaxChars = 100;
inline constexpr std::uint32_t kPluginLength = 272; // PayloadLength values that mark a plug-in message
inline constexpr std::uint32_t kPluginLengthShort = 260;
}  // namespace chat

// Seat action (C->S 16).
namespace seat_action {
inline constexpr std::uint8_t kLeave = 0;
inline constexpr std::uint8_t kReady = 1;
}  // namespace seat_action

// Names in commands 21 and 23.
namespace name {
inline constexpr std::size_t kText = 16;
inline constexpr std::size_t kWidth = 16;
inline constexpr std::size_t kShiftedFlag = 8;      // command 21: 1 = first byte is one above its code
inline constexpr std::size_t kCountdownFlag = 11;   // command 21: 1 = a 10-second ready countdown, else 15
}  // namespace name

// Coin changes (S->C 91 own, 92 a player's).
namespace coins {
inline constexpr std::size_t kSign = 16;            // non-zero: the change is negative
inline constexpr std::size_t kAmount = 17;          // 64-bit, least significant first
inline constexpr std::size_t kAccount = 25;         // command 92: mixed text up to the first 0
inline constexpr std::size_t kAccountWidth = 16;
}  // namespace coins

// Table status (S->C 16).
namespace status {
inline constexpr std::uint8_t kStart = 0;
inline constexpr std::uint8_t kNothing = 1;
inline constexpr std::uint8_t kCloseAd = 2;
inline constexpr std::uint8_t kCoinCheck = 3;       // and above
inline constexpr std::size_t kShuffleNext = 11;     // start: 1 = a seat shuffle next game; coin check: notice choice
inline constexpr std::size_t kShuffleNow = 13;      // start: 1 = show the shuffle display now
inline constexpr std::size_t kWealth = 16;          // start: 32-bit signed, little-endian
}  // namespace status

// Round end (S->C 9): one record per player, four to a round.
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
}  // namespace round_end

// Reconnect reply (S->C 29).
namespace reconnect_reply {
inline constexpr std::uint8_t kAccepted = 1;
}

// Outgoing command-45 hold test: value of bytes 8-9 divided by 8.
namespace hold {
inline constexpr std::uint16_t kQuotientA = 129;
inline constexpr std::uint16_t kQuotientB = 386;
}  // namespace hold

}  // namespace jj::wire
