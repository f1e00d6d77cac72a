/*
 * Turns one declaration packet into table records and pictures. OnDeclaration takes down the old
 * bubbles, refreshes the details rows, then branches on the code to set flags, record the key five
 * holders and fill the reveal slots; the speech bubble comes last. The flags outlive the packet:
 * they decide whether revealed cards stay up and whether a later holders packet may show any.
 * Seats from the packet become relative ones before they index a control.
 */
#include "client.h"
#include "session/handlers.h"
#include "table/seats.h"
#include "ui/pictures.h"

namespace jj {

namespace {

namespace declaration {
constexpr std::size_t kFirstHolder = 12;
constexpr std::size_t kFirstSuit = 13;
constexpr std::size_t kSecondHolder = 14;
constexpr std::size_t kSecondSuit = 15;  // or the revealed suit, or a picture number + 2
constexpr std::size_t kFlags = 36;       // eight bytes per server seat
}  // namespace declaration

enum Code : int {
  kHolders = 0,
  kCounterKick = 2,
  kKick = 4,
  kSurrender = 8,
  kDeclare = 16,
  kSeize = 32,
  kOpeningKick = 64,
  kOpeningDeclare = 128,
  kAlone = 256,
  kOpeningSeize = 512,
};

// The bubble of each declaration, in the order of the speech pictures.
int BubbleNumber(int code) {
  switch (code) {
    case kCounterKick: return 0;
    case kKick: return 1;
    case kSurrender: return 2;
    case kDeclare: return 3;
    case kSeize: return 4;
    case kOpeningKick: return 5;
    case kOpeningDeclare: return 6;
    case kAlone: return 7;
    case kOpeningSeize: return 8;
    default: return -1;
  }
}

// Seat 0 has its own pair of slots; the others are shifted by one, so seat 3 uses liangCard[2].
// Callers must test for null, which a bad seat or slot gives.
Control* RevealSlot(Client& client, int seat, int slot) {
  if (!IsSeat(seat) || slot < 0 || slot > 1) return nullptr;
  return seat == 0 ? client.MainForm.keyCard[slot] : client.MainForm.liangCard[seat - 1][slot];
}

// The design place of a seat's reveal slot; an opening declaration shows the card 10 further right
// at the two top seats.
std::pair<double, double> SlotPlace(Client& client, int seat, int slot, bool opening) {
  auto& m = client.MainForm;
  const double sx = client.ui.ScaleX, sy = client.ui.ScaleY;
  // The second slot and an opening declaration share one shift: both together still move the card
  // 10, not 20.
  const double step = (slot == 1 || opening) ? 10 * sx : 0;
  switch (seat) {
    case 0: {
      const double h = m.cardImage[0][0]->height();
      return {m.imgJishu->left() + (slot == 1 ? 10 * sx : 0), m.imgJishu->top() - 0.8 * h};
    }
    case 1: return {20 * sx + (slot == 1 ? 10 * sx : 0), 95 * sy};
    case 2: return {m.Tou[2]->left() - 20 * sx + step, 95 * sy};
    default: return {m.shanImage[2]->left() + 20 * sx + step, 95 * sy};
  }
}

// Shows a card picture in a reveal slot, above the table and out of the clicks' way.
void PutUp(Client& client, Control& card, int picture) {
  LoadResourcePicture(client, picture, card);
  card.SetEnabled(false);
  client.MainForm.form.BringToFront(card);
  card.SetVisible(true);
}

void ShowKeyFive(Client& client, int seat, int slot, int suitMask, bool opening = false) {
  Control* card = RevealSlot(client, seat, slot);
  if (!card) return;
  auto [left, top] = SlotPlace(client, seat, slot, opening);
  card->Move(left, top);
  // The suit arrives as a mask: 4 has index 2, which gives picture 16 * 2 + 5 = 37.
  PutUp(client, *card, 16 * MaskToIndex(static_cast<std::uint32_t>(suitMask)) + 5);
}

void ShowHolders(Client& client, int r1, int suitA, int r2, int suitB) {
  // A seat holding both fives needs both its slots; drawn as two separate holders, the second card
  // would replace the first in slot 0. A negative seat is skipped.
  if (r1 >= 0 && r1 == r2) {
    ShowKeyFive(client, r1, 0, suitA);
    ShowKeyFive(client, r1, 1, suitB);
    return;
  }
  if (r1 >= 0) ShowKeyFive(client, r1, 0, suitA);
  if (r2 >= 0) ShowKeyFive(client, r2, 0, suitB);
}

void FillDetails(Client& client, const Packet& p) {
  auto& d = client.MingXi;
  for (int r = 0; r < 4; ++r) d.word[r]->SetCaption(client.table.Players[r].name);
  // The loop below only switches rows on, so those of the previous packet must be hidden first.
  d.HideRows();
  for (int s = 0; s < 4; ++s) {
    for (int k = 0; k < 8; ++k) {
      // The flags are ordered by server seat: seat 2 starts at byte 36 + 16 = 52, and SeatOfIndex
      // picks the relative seat whose row is shown.
      if (p.Get(declaration::kFlags + 8 * static_cast<std::size_t>(s) + static_cast<std::size_t>(k)) != 0) {
        d.rows[SeatOfIndex(client, s)][k]->SetVisible(true);
      }
    }
  }
}

}  // namespace

void OnDeclaration(Client& client, const Packet& p) {
  auto& t = client.table;
  auto& m = client.MainForm;
  // Revealed cards come down only while neither flag is set; after a declare or a seize they stay
  // up through later packets.
  if (!t.DeclaredFlag && !t.SeizedFlag) {
    for (auto* c : m.keyCard) c->SetVisible(false);
    for (auto& seat : m.liangCard) {
      for (auto* c : seat) c->SetVisible(false);
    }
  }
  for (auto* bubble : m.Speak) bubble->SetVisible(false);
  // RelativeSeat masks its result, so d is within 0..3 for every seat byte and can index the
  // per-seat controls directly.
  const int d = RelativeSeat(client, p.Get(off::kSeat));
  const int code = p.GetU16Be(off::kValue);
  const int byte15 = p.Get(declaration::kSecondSuit);
  FillDetails(client, p);
  auto holder = [&](std::size_t at) { return RelativeSeat(client, p.Get(at)); };

  switch (code) {
    case kHolders:
      // The holders are recorded even when the next line returns without showing them, because
      // EvaluateSides needs them for the side line.
      t.KeyFiveHolders = {holder(declaration::kFirstHolder), holder(declaration::kSecondHolder)};
      if (!t.DeclaredFlag && !t.OpeningDeclaredFlag && !t.OpeningSeizedFlag) return;
      ShowHolders(client, t.KeyFiveHolders[0], p.Get(declaration::kFirstSuit), t.KeyFiveHolders[1], byte15);
      return;
    case kDeclare:
    case kOpeningDeclare:
      ShowKeyFive(client, d, 0, byte15, code == kOpeningDeclare);
      (code == kDeclare ? t.DeclaredFlag : t.OpeningDeclaredFlag) = true;
      break;
    case kSeize:
      ShowHolders(client, holder(declaration::kFirstHolder), p.Get(declaration::kFirstSuit),
                  holder(declaration::kSecondHolder), byte15);
      t.SeizedFlag = true;
      break;
    case kOpeningKick:
      if (Control* slot = RevealSlot(client, d, 0)) {
        // The other seats' card goes to the place where that seat's plays start; the player's own
        // slot stays where it last was.
        if (d != 0) slot->Move(t.Players[d].playAnchorX, t.Players[d].playAnchorY);
        PutUp(client, *slot, byte15 - 2);
      }
      break;
    case kAlone:
      m.Du[d]->SetVisible(true);
      t.LoneDeclared = true;
      break;
    case kOpeningSeize: {
      // A zero byte means no holder and has to be caught before the conversion: MaskToIndex gives
      // 0 for both 0 and 1, so holder() would name a real seat.
      const int r1 = p.Get(declaration::kFirstHolder) != 0 ? holder(declaration::kFirstHolder) : -1;
      const int r2 = p.Get(declaration::kSecondHolder) != 0 ? holder(declaration::kSecondHolder) : -1;
      ShowHolders(client, r1, p.Get(declaration::kFirstSuit), r2, byte15);
      t.OpeningSeizedFlag = true;
      break;
    }
    default:
      break;
  }
  // A code without a bubble of its own (a pass, say) shows none.
  const int bubble = BubbleNumber(code);
  if (bubble < 0) return;
  // Each bubble has three pictures in a row: for the own seat, for seats 1 and 2, and for seat 3.
  // A seize (bubble 4) at seat 3 takes entry 3 * 4 + 2 = 14.
  const int variant = d == 0 ? 0 : (d == 3 ? 2 : 1);
  LoadResourcePicture(client, client.ui.pictures.SpeechPictures[3 * bubble + variant], *m.Speak[d]);
  m.Speak[d]->SetVisible(true);
  m.form.BringToFront(*m.Speak[d]);
  // The pause comes last, so the flags, cards and bubble are all in place before it starts.
  client.platform.Wait(400);
}

}  // namespace jj
