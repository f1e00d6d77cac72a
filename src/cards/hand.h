// The own hand's choice: the cards raised for the next play, checked by the rules and recorded
// once played.
#pragma once

#include <vector>

#include "protocol/card_code.h"

namespace jj {

struct CardsState;
struct GameRecords;
struct PlayerRecord;
namespace msg {
struct RoundEnd;
}

// Cards laid on the table, in order, with the card controls that show them.
struct CardsOnTable {
  std::vector<CardCode> codes;
  std::vector<int> images;
};

// The raised cards of the own hand, in hand order, and their kind (ClassifyPlay's type; 0 is no
// valid set).
struct ChosenPlay : CardsOnTable {
  int type = 0;
};

// The cards a record holds, in hand order.
std::vector<CardCode> HeldCodes(const PlayerRecord& record);
// The held cards chosen for the next play, in the hand's order.
std::vector<CardCode> RaisedCodes(const PlayerRecord& record);
// Whether slot k of the own hand holds a card raised for the next play.
bool IsRaised(const GameRecords& records, int slot);
// The slot of the own hand whose card a card control (0..9) shows, or -1.
int OwnSlotOfImage(const GameRecords& records, int imageIndex);

// Sorts the first count cards of a seat's hand, highest first and, within a value, by suit. Each
// slot keeps its card control.
void SortHandCodes(PlayerRecord& record, int count);
// A deal of count more cards must fit the ten of a hand; a PacketRangeError otherwise.
void CheckDealFits(const CardsState& cards, int count);
// The next dealt card goes to slot of the own hand. It is not held yet: while it slides in, the
// selection must not take it.
void RecordDealtCard(GameRecords& records, int slot, CardCode code);
// The dealt card has landed: every seat holds one card more.
void CountDealtCard(GameRecords& records);
// The deal's count cards are all in: the own hand sorted, the other seats' card controls numbered.
void FinishDeal(GameRecords& records, int count);

ChosenPlay ChosenCards(const GameRecords& records);
// Whether the rules let the chosen cards be played now: a valid set, with the eight of hearts when
// the first lead must hold it, and above the play to beat.
bool MayPlay(const CardsState& cards, const ChosenPlay& play);
// Records the own play: the play to beat and the own cards on the table are now these, they leave
// the hand, and an emptied hand takes the next finishing place. Returns that place, or 0.
int RecordOwnPlay(GameRecords& records, const ChosenPlay& play);
// A seat whose hand emptied takes the next finishing place (1..3); 0 when three were given.
int TakeFinishingPlace(GameRecords& records, int seat);

// The cards a round-end record shows its seat still held (up to ten) in the record's order; a code
// no card has is left out.
std::vector<CardCode> ShownHand(const msg::RoundEnd& record);
// Another seat's hand becomes the cards shown, slot k on card control k.
void HoldShownHand(PlayerRecord& record, const std::vector<CardCode>& shown);

}  // namespace jj
