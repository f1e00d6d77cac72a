// The game protocol, one table per command: who sends it and when, its fields and the meaning of
// their values. Client, reference server, fuzzers and benchmarks read and write packets only
// through these fields (typed messages over them are in messages.h).
//
// Every packet is 272 bytes; byte 3 is the command and bytes 260-261 the session stamp (field.h).
// Multi-byte integers are big-endian unless a field says little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "protocol/field.h"

namespace jj::cmd {
inline constexpr std::uint8_t kDeal = 1;             // S->C a new hand
inline constexpr std::uint8_t kDeclarePrompt = 2;    // S->C a seat must choose a declaration
inline constexpr std::uint8_t kDeclare = 3;          // S->C a declaration broadcast; C->S the choice
inline constexpr std::uint8_t kTurn = 6;             // S->C a seat's play or pass, and who is next
inline constexpr std::uint8_t kPlay = 7;             // C->S play cards or pass
inline constexpr std::uint8_t kRoundEnd = 9;         // S->C four records per round
inline constexpr std::uint8_t kTableStatus = 16;     // S->C the table's status; C->S ready or leave
inline constexpr std::uint8_t kLogin = 18;           // C->S the login; S->C its reply
inline constexpr std::uint8_t kChat = 19;            // both: a chat line, or a plug-in message
inline constexpr std::uint8_t kPlayerInfo = 20;      // S->C one occupant of the table
inline constexpr std::uint8_t kPlayerLeft = 21;      // S->C a player left the table
inline constexpr std::uint8_t kServerClose = 22;     // S->C the server closes the table session
inline constexpr std::uint8_t kPlayerReady = 23;     // S->C a player is ready
inline constexpr std::uint8_t kKeepAlive = 24;       // C->S every 5 s after the login
inline constexpr std::uint8_t kReconnect = 28;       // C->S the login again, into the running game
inline constexpr std::uint8_t kReconnectReply = 29;  // S->C the answer to it
inline constexpr std::uint8_t kPluginA = 44;         // S->C a plug-in message
inline constexpr std::uint8_t kPluginB = 45;         // both: a plug-in message; C->S subject to the holds
inline constexpr std::uint8_t kPluginScore = 46;     // S->C a plug-in message announcing score information
inline constexpr std::uint8_t kOwnCoins = 91;        // S->C a change of the own coins
inline constexpr std::uint8_t kPlayerCoins = 92;     // S->C a change of a player's coins, by account
}  // namespace jj::cmd

namespace jj {

// A seat travels as a one-bit mask in the low nibble of a byte.
inline constexpr std::uint8_t kSeatMaskBits = 0x0F;

// Byte 15 of command 6: what happens to the plays on the table.
namespace round_state {
inline constexpr std::uint8_t kFollow = 0;      // the next player beats the play on the table or passes
inline constexpr std::uint8_t kWonLead = 1;     // all others passed: the player who made the play leads
inline constexpr std::uint8_t kHandedLead = 9;  // a lead nobody won: the first lead, or the winner went out
inline constexpr std::uint8_t kOver = 10;       // the game is over: the table is cleared, nobody acts
// Whether the table's plays go: a new lead follows, or the game is over.
constexpr bool ClearsTable(int state) { return state == kWonLead || state == kHandedLead || state == kOver; }
// Whether the next player leads with nothing to beat.
constexpr bool FreeLead(int state) { return state == kWonLead || state == kHandedLead; }
}  // namespace round_state

// Declaration bits: the choices of commands 2 and 3 (C->S) and the codes of the broadcast.
namespace decl {
inline constexpr std::uint16_t kPass = 0x001;            // 过
inline constexpr std::uint16_t kCounterKick = 0x002;     // 反踹
inline constexpr std::uint16_t kKick = 0x004;            // 踹
inline constexpr std::uint16_t kSurrender = 0x008;       // 投降
inline constexpr std::uint16_t kDeclare = 0x010;         // 宣
inline constexpr std::uint16_t kSeize = 0x020;           // 揪
inline constexpr std::uint16_t kOpeningKick = 0x040;     // 天踹
inline constexpr std::uint16_t kOpeningDeclare = 0x080;  // 天宣
inline constexpr std::uint16_t kAlone = 0x100;           // 独
inline constexpr std::uint16_t kOpeningSeize = 0x200;    // 天揪
inline constexpr std::uint16_t kSummary = 0;             // broadcast only: both holders named
// Columns of the per-seat flag table of command 3 and of the round-end record's flags.
inline constexpr int kColumns = 8;
}  // namespace decl

}  // namespace jj

namespace jj::wire {

// S->C 1, at the start of a game: the receiver's hand, in one packet or two.
namespace deal {
inline constexpr U8 kSeat{"seat", 6};                   // the receiver's own seat mask
inline constexpr U8 kCount{"count", 8};                 // card codes in this packet
inline constexpr U32Le kCards{"cards", 16, 10};         // card codes
inline constexpr U32Le kGameNumber{"gameNumber", 268};  // also in the reconnect request
inline constexpr auto kFields = Fields(kSeat, kCount, kCards, kGameNumber);
static_assert(LayoutFits(kFields));
}  // namespace deal

// S->C 2, before the first lead: the seat that must choose, among the bits of the mask.
namespace declare_prompt {
inline constexpr U8 kSeat{"seat", 6};
inline constexpr U16Be kMask{"mask", 8};
inline constexpr U8 kSeconds{"seconds", 255};  // the server's clock; the client runs its own
inline constexpr auto kFields = Fields(kSeat, kMask, kSeconds);
static_assert(LayoutFits(kFields));
}  // namespace declare_prompt

// S->C 3, after every declaration: who declared what, the key fives it reveals, the flag table.
namespace declaration {
inline constexpr U8 kSeat{"seat", 6};
inline constexpr U16Be kCode{"code", 8};      // a decl bit, or decl::kSummary
inline constexpr U8 kHolderA{"holderA", 12};  // seat mask of the five of diamonds' holder
inline constexpr U8 kSuitA{"suitA", 13};      // the suit shown for it
inline constexpr U8 kHolderB{"holderB", 14};  // seat mask of the five of hearts' holder
inline constexpr U8 kShown{"shown", 15};      // the second suit, the suit shown, or a picture number + 2
inline constexpr U8 kFlags{"flags", 36, 4 * decl::kColumns};  // decl::kColumns per server seat
inline constexpr auto kFields = Fields(kSeat, kCode, kHolderA, kSuitA, kHolderB, kShown, kFlags);
static_assert(LayoutFits(kFields));
}  // namespace declaration

// C->S 3, answering a prompt: the chosen bit.
namespace declare_choice {
inline constexpr U8 kSeat{"seat", 6};
inline constexpr U16Be kChoice{"choice", 8};
inline constexpr auto kFields = Fields(kSeat, kChoice);
static_assert(LayoutFits(kFields));
}  // namespace declare_choice

// S->C 6, after every action: the reported seat's play or pass, and who acts next.
namespace turn {
inline constexpr U8 kSeat{"seat", 6};
inline constexpr U8 kNext{"next", 11};
inline constexpr U8 kState{"state", 15};                 // round_state
inline constexpr U8 kCount{"count", 17};                 // cards played, 0 for a pass
inline constexpr U8 kType{"type", 18};                   // play type
inline constexpr U8 kPause{"pause", 19};                 // 1: the client pauses half a second to show the play
inline constexpr U8 kCardSuit{"cardSuit", 20, 10, 4};    // per card: suit mask,
inline constexpr U8 kCardValue{"cardValue", 21, 10, 4};  // order value, two unused bytes
inline constexpr U8 kSeconds{"seconds", 255};            // the next player's clock
inline constexpr auto kFields = Fields(kSeat, kNext, kState, kCount, kType, kPause, kCardSuit, kCardValue, kSeconds);
static_assert(LayoutFits(kFields));
}  // namespace turn

// C->S 7, on the own turn: cards played, or a pass (also when the turn times out).
namespace play {
inline constexpr U8 kSeat{"seat", 6};
inline constexpr U8 kAction{"action", 15};
inline constexpr U8 kCount{"count", 17};
inline constexpr U8 kType{"type", 18};
inline constexpr U8 kIds{"ids", 20, 10};  // card identifiers
inline constexpr auto kFields = Fields(kSeat, kAction, kCount, kType, kIds);
static_assert(LayoutFits(kFields));
inline constexpr std::uint8_t kPass = 1;
inline constexpr std::uint8_t kPlayCards = 2;
}  // namespace play

// S->C 9, four after the last play: one player's result. The results follow the fourth.
namespace round_end {
inline constexpr U8 kSeat{"seat", 6};
inline constexpr U32Be kBaseStake{"baseStake", 8};
inline constexpr U8 kPurse{"purse", 15};  // 1 = gold bars, else coins
inline constexpr U8 kCardsLeft{"cardsLeft", 16};
inline constexpr U32Le kCards{"cards", 20, 10};  // the cards still held
inline constexpr U8 kPlace{"place", 60};
inline constexpr U8 kMultiplier{"multiplier", 61};
inline constexpr U8 kSign{"sign", 62};         // 1 won, 2 lost
inline constexpr U64Le kTotal{"total", 63};    // magnitude
inline constexpr U64Le kResult{"result", 71};  // magnitude after the table's cut
inline constexpr U8 kLevel{"level", 79};
inline constexpr U8 kFlags{"flags", 80, decl::kColumns};
inline constexpr U64Le kSubtotal{"subtotal", 147};  // magnitude before wealth doubling
inline constexpr U8 kSubtotalSign{"subtotalSign", 155};
inline constexpr U8 kCapped{"capped", 156};
inline constexpr Text kNote{"note", 160, 20, Encoding::kMixed};
inline constexpr auto kFields = Fields(kSeat, kBaseStake, kPurse, kCardsLeft, kCards, kPlace, kMultiplier, kSign,
                                       kTotal, kResult, kLevel, kFlags, kSubtotal, kSubtotalSign, kCapped, kNote);
static_assert(LayoutFits(kFields));
inline constexpr std::uint8_t kWon = 1;
inline constexpr std::uint8_t kLost = 2;
inline constexpr std::uint8_t kGoldBars = 1;
}  // namespace round_end

// S->C 16, the table's status; byte 15 says which.
namespace status {
inline constexpr U8 kKind{"kind", 15};
inline constexpr std::uint8_t kStart = 0;
inline constexpr std::uint8_t kNothing = 1;
inline constexpr std::uint8_t kCloseAd = 2;
inline constexpr std::uint8_t kCoinCheck = 3;  // and above
// A game starts.
inline constexpr U8 kShuffleNext{"shuffleNext", 11};  // 1 = seats are shuffled before the next game
inline constexpr U8 kShuffleNow{"shuffleNow", 13};    // 1 = show the seat-shuffle display now
inline constexpr U32Le kWealth{"wealth", 16};         // signed wealth multiplier
inline constexpr auto kStartFields = Fields(kKind, kShuffleNext, kShuffleNow, kWealth);
static_assert(LayoutFits(kStartFields));
// After a game: players without enough coins are removed.
inline constexpr U8 kSeats{"seats", 6};         // masks of the players removed
inline constexpr U8 kRoomHint{"roomHint", 11};  // masks told to change room (coins left)
inline constexpr auto kCoinCheckFields = Fields(kKind, kSeats, kRoomHint);
static_assert(LayoutFits(kCoinCheckFields));
}  // namespace status

// C->S 16: ready for the next game, or leaving the table.
namespace seat_action {
inline constexpr U8 kSeat{"seat", 6};
inline constexpr U8 kAction{"action", 15};
inline constexpr auto kFields = Fields(kSeat, kAction);
static_assert(LayoutFits(kFields));
inline constexpr std::uint8_t kLeave = 0;
inline constexpr std::uint8_t kReady = 1;
}  // namespace seat_action

// C->S 18 at start-up, and C->S 28 (the same packet) to come back into the running game.
namespace login {
inline constexpr U8 kZero{"zero", 2};                                         // 0, set explicitly
inline constexpr U8 kOne{"one", 14};                                          // always 1
inline constexpr Text kAccount{"account", 16, 16, Encoding::kSingleByte};     // no terminator needed
inline constexpr Text kPassword{"password", 32, 228, Encoding::kSingleByte};  // up to the stamp
inline constexpr U32Le kGameNumber{"gameNumber", 268};                        // command 28: the running game
inline constexpr auto kFields = Fields(kZero, kOne, kAccount, kPassword, kGameNumber);
static_assert(LayoutFits(kFields));
}  // namespace login

// S->C 18, answering the login.
namespace login_reply {
inline constexpr U8 kAutoHideAfter{"autoHideAfter", 9};  // timed-out turns before automatic hidden play
inline constexpr U8 kCountdown{"countdown", 11};         // seconds of the ready countdown
inline constexpr U8 kResult{"result", 15};
inline constexpr Text kAdAddress{"adAddress", 16, 100, Encoding::kSingleByte};
inline constexpr auto kFields = Fields(kAutoHideAfter, kCountdown, kResult, kAdAddress);
static_assert(LayoutFits(kFields));
inline constexpr std::uint8_t kAccepted = 1;
inline constexpr std::uint8_t kCannotStart = 2;  // any other value: credentials refused
}  // namespace login_reply

// Both ways, 19: a chat line. A PayloadLength of 272 or 260 marks a plug-in message instead,
// whatever the other bytes hold.
namespace chat {
inline constexpr U8 kSeat{"seat", 6};       // C->S the sender; S->C the sender, 0 = the server
inline constexpr U8 kVoice{"voice", 9};     // S->C 1 = the line carries a voice code
inline constexpr U8 kTarget{"target", 11};  // addressed seat mask, 0 = everybody
inline constexpr U8 kVoiceLetter{"voiceLetter", 13};
inline constexpr U8 kVoiceNumber{"voiceNumber", 15};
inline constexpr Text kText{"text", 16, 200, Encoding::kMixed};
inline constexpr U32Be kPayloadLength{"payloadLength", 236};
inline constexpr auto kFields = Fields(kSeat, kVoice, kTarget, kVoiceLetter, kVoiceNumber, kText, kPayloadLength);
static_assert(LayoutFits(kFields));
inline constexpr std::size_t kMaxChars = 100;        // characters a client sends at most
inline constexpr std::uint32_t kPluginLength = 272;  // PayloadLength values of a plug-in message
inline constexpr std::uint32_t kPluginLengthShort = 260;
inline bool IsPluginMessage(const Packet& p) {
  const std::uint32_t length = kPayloadLength.Get(p);
  return length == kPluginLength || length == kPluginLengthShort;
}
}  // namespace chat

// S->C 20, for every occupant of the table: who sits where and with what.
namespace player_info {
inline constexpr U8 kOwnSeat{"ownSeat", 6};  // the receiver's own seat mask
inline constexpr Text kNickname{"nickname", 16, 32, Encoding::kMixed};
inline constexpr Text kPortrait{"portrait", 48, 16, Encoding::kSingleByte};
inline constexpr U8 kSex{"sex", 64};
inline constexpr Text kLocation{"location", 72, 8, Encoding::kDoubleByte};
inline constexpr U64Le kPoints{"points", 80};
inline constexpr U64Le kCredit{"credit", 88};
inline constexpr U64Le kCoins{"coins", 96};
inline constexpr U64Le kGames{"games", 104};  // not shown
inline constexpr Text kLevel{"level", 112, 16, Encoding::kDoubleByte};
inline constexpr U64Le kDraws{"draws", 128};            // not shown
inline constexpr U64Le kLeaves{"leaves", 136};          // games left before their end; not shown
inline constexpr U64Le kExperience{"experience", 144};  // not shown
inline constexpr U32Le kLogins{"logins", 152};
inline constexpr U32Le kDrops{"drops", 156};
inline constexpr U32Le kWins{"wins", 160};
inline constexpr U32Le kLosses{"losses", 164};
inline constexpr Text kAccount{"account", 168, 16, Encoding::kSingleByte};
inline constexpr Text kTag{"tag", 184, 24, Encoding::kDoubleByte};
inline constexpr U8 kReady{"ready", 208};
inline constexpr Text kVoiceSet{"voiceSet", 210, 8, Encoding::kSingleByte};
inline constexpr Text kVoiceNo{"voiceNo", 218, 8, Encoding::kSingleByte};
inline constexpr U8 kSeat{"seat", 226};  // seat mask of the described player
inline constexpr U32Le kWealth{"wealth", 234};
inline constexpr U8 kNoPlugin{"noPlugin", 255};  // 1: the props plug-in is not used
inline constexpr auto kFields = Fields(kOwnSeat, kNickname, kPortrait, kSex, kLocation, kPoints, kCredit, kCoins,
                                       kGames, kLevel, kDraws, kLeaves, kExperience, kLogins, kDrops, kWins, kLosses,
                                       kAccount, kTag, kReady, kVoiceSet, kVoiceNo, kSeat, kWealth, kNoPlugin);
static_assert(LayoutFits(kFields));
}  // namespace player_info

// S->C 21: a player left the table.
namespace player_left {
inline constexpr U8 kShifted{"shifted", 8};           // 1 = the name's first byte is one above its code
inline constexpr U8 kCountdownFlag{"countdown", 11};  // 1 = a 10-second ready countdown, else 15
inline constexpr Text kName{"name", 16, 16, Encoding::kSingleByte};
inline constexpr auto kFields = Fields(kShifted, kCountdownFlag, kName);
static_assert(LayoutFits(kFields));
}  // namespace player_left

// S->C 22: the server closes the table session, with a text.
namespace server_close {
inline constexpr Text kText{"text", 16, 200, Encoding::kMixed};
inline constexpr auto kFields = Fields(kText);
static_assert(LayoutFits(kFields));
}  // namespace server_close

// S->C 23: a player is ready.
namespace player_ready {
inline constexpr U8 kReady{"ready", 15};  // 1 = ready
inline constexpr Text kName{"name", 16, 16, Encoding::kSingleByte};
inline constexpr auto kFields = Fields(kReady, kName);
static_assert(LayoutFits(kFields));
}  // namespace player_ready

// C->S 24: the keep-alive.
namespace keep_alive {
inline constexpr U8 kSeat{"seat", 6};
inline constexpr auto kFields = Fields(kSeat);
static_assert(LayoutFits(kFields));
}  // namespace keep_alive

// S->C 29, answering the reconnect request.
namespace reconnect_reply {
inline constexpr U8 kResult{"result", 15};
inline constexpr auto kFields = Fields(kResult);
static_assert(LayoutFits(kFields));
inline constexpr std::uint8_t kAccepted = 1;  // anything else refuses
inline constexpr std::uint8_t kBadCredentials = 2;
inline constexpr std::uint8_t kNoSuchGame = 3;
inline constexpr std::uint8_t kUnknownStamp = 4;
}  // namespace reconnect_reply

// S->C 91 and 92: a coin change (92: of the player with this account).
namespace coins {
inline constexpr U8 kSign{"sign", 16};  // non-zero: the change is negative
inline constexpr U64Le kAmount{"amount", 17};
inline constexpr Text kAccount{"account", 25, 16, Encoding::kMixed};
inline constexpr auto kFields = Fields(kSign, kAmount, kAccount);
static_assert(LayoutFits(kFields));
}  // namespace coins

// Plug-in messages travel whole; the client reads only bytes 8-9 of its own command 45, for the
// holds after a round: the value divided by 8 picks the hold.
namespace plugin {
inline constexpr U16Be kValue{"value", 8};
inline constexpr auto kFields = Fields(kValue, chat::kPayloadLength);
static_assert(LayoutFits(kFields));
inline constexpr std::uint16_t kHoldQuotientA = 129;
inline constexpr std::uint16_t kHoldQuotientB = 386;
}  // namespace plugin

}  // namespace jj::wire
