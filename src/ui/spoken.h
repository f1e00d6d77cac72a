// What the table says to a person who hears it: the names a screen reader reads for the buttons,
// the cards and the seats, and the texts of the announcements. Seats are relative: 0 is the
// player's own.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "protocol/card_code.h"

namespace jj {

class Control;
struct TableFace;
namespace msg {
struct Turn;
}

// Someone listens (a screen reader or the spoken mode); names and texts that change with the game
// are made only then.
bool Listening(const TableFace& face);
// Hands the text to the screen reader and the spoken mode.
void Announce(TableFace& face, std::string_view text);
// Makes the text and announces it, only when someone listens.
template <typename MakeText>
void Say(TableFace& face, MakeText&& make) {
  if (Listening(face)) Announce(face, make());
}

// The spoken mode, switched by F9 and by the sound settings; it says that it changed.
void SetSpokenMode(TableFace& face, bool on);

// The buttons of every window get their role and their caption's word, once at start-up.
void NameButtons(TableFace& face);
// A declaration button shows the word of its code (0 the pass, 1 to 9 the declarations), and its
// key once the keys act on it.
void NameDeclarationButton(Control& button, int code, bool keysLive);
// The continue button reads as its face does: 开始 before the first round.
void NameContinueButton(TableFace& face, bool first);

// The own hand's list, and what a chosen card's name says besides the card.
inline constexpr std::string_view kHandListName = "你的牌";
inline constexpr std::string_view kChosenWord = "已选";
// A card of the own hand, and whether it is chosen for the next play.
std::string HandCardName(CardCode code, bool chosen);
std::string ChosenCardName(std::string_view cardName);
void NameHandCard(Control& card, CardCode code, bool chosen);
// A card on the table, with whose play it is.
void NameTableCard(TableFace& face, Control& card, int seat, CardCode code);

// Who sits in a seat, as the announcements say it: the own seat's word, or the nickname, or where
// the seat is.
std::string SeatCalled(const TableFace& face, int seat);
inline constexpr std::string_view kOwnSeatCalled = "你";
// What a seat shows, said: who sits there, the coins and level its labels show, its cards left, its
// marks (ready, its place, playing alone), what it declared, its revealed five and its play on the table.
std::string SeatText(const TableFace& face, int seat);
inline constexpr std::string_view kAloneWord = "独";
inline constexpr std::string_view kDeclaredWords = "喊了 ";  // before a seat's declarations
// Every seat's portrait says it, and the mark of playing alone says whose it is.
void NameSeats(TableFace& face);

// The texts of the announcements.
std::string PlayText(std::string_view who, std::span<const CardCode> cards);
// The same with the cards already named (CardNames), for the description of the texts.
std::string PlayText(std::string_view who, std::string_view cardNames);
std::string PassText(std::string_view who);
// The turn passes to a seat; for the player's own turn, the play to beat or a free lead.
std::string TurnText(std::string_view who, bool own, bool freeLead, std::string_view toBeat);
// The code is a bit of the declaration mask, as the server announces it.
std::string DeclarationText(std::string_view who, int code);
std::string RevealText(std::string_view who, std::span<const CardCode> cards);
std::string DealText(std::span<const CardCode> hand);
std::string DealText(std::string_view cardNames);
// The offered declarations (bits of the mask) with their keys.
std::string PromptText(std::span<const int> codes);
std::string ClockText(int seconds);
// What the hint raised; none: nothing to raise.
std::string HintText(std::span<const CardCode> raised);
std::string HintText(std::string_view cardNames);
// Each seat's play before its last one, as the last-round button shows them; seats that showed
// nothing are left out.
std::string LastRoundText(const TableFace& face);
// The hand in its order, and the cards chosen in it.
std::string HandText(std::span<const CardCode> hand, std::span<const CardCode> chosen);
// The hand's order after the sort button.
std::string SortText(std::span<const CardCode> hand);
// One announcement per turn report: the play or pass it carries, then whose turn it is (relative
// seats from and next). Keeps the play to beat for the own turn and for "I".
std::string TurnAnnouncement(TableFace& face, const msg::Turn& turn, int from, int next);

}  // namespace jj
