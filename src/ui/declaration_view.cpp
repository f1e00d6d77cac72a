/*
 * Shows the declaring phase on the table's controls, from the choice of buttons to the marks of
 * what was declared. ShowBidButtons puts up the prompt from the codes in ButtonCodes, and
 * ShowDeclarationKeys later adds the keys to the buttons still visible. Hovering keeps its state
 * in face.ui between HoverBidButton and RestoreBidHover, which work as a pair. Revealed fives and
 * kick cards share the same slots, and shownCodes records which control shows a five.
 */
#include "ui/declaration_view.h"

#include <span>
#include <string>

#include "protocol/messages.h"
#include "table/seats.h"
#include "ui/layout.h"
#include "ui/pictures.h"
#include "ui/spoken.h"
#include "ui/table_face.h"

namespace jj {

namespace {

// The bubble of each declaration, in the order of the speech pictures.
int BubbleNumber(int code) {
  // The result selects a group of three pictures in ShowDeclarationBubble, so these numbers must
  // stay in step with SpeechPictures. A code without a bubble gives -1, which makes that function
  // return false.
  switch (code) {
    case decl::kCounterKick: return 0;
    case decl::kKick: return 1;
    case decl::kSurrender: return 2;
    case decl::kDeclare: return 3;
    case decl::kSeize: return 4;
    case decl::kOpeningKick: return 5;
    case decl::kOpeningDeclare: return 6;
    case decl::kAlone: return 7;
    case decl::kOpeningSeize: return 8;
    default: return -1;
  }
}

Control* RevealSlot(TableFace& face, int seat, int slot) {
  if (!IsSeat(seat) || slot < 0 || slot > 1) return nullptr;
  // The own seat has its own pair of controls; the others' array starts at seat 1, so seat 3 uses
  // row 2.
  return seat == 0 ? face.MainForm.keyCard[slot] : face.MainForm.liangCard[seat - 1][slot];
}

// Shows a card picture in a reveal slot, above the table and out of the clicks' way.
void PutUp(TableFace& face, Control& card, int picture) {
  LoadResourcePicture(face, picture, card);
  card.SetEnabled(false);
  face.MainForm.form.BringToFront(card);
  card.SetVisible(true);
}

constexpr double kButtonLeft[3] = {440, 520, 600};

// The normal picture of a declaration code; its hover picture is the next number.
int NormalPicture(const TableFace& face, int code) {
  const auto& t = face.ui.pictures;
  // Code 0 is the pass (过), which looks like the pass play button.
  return code == 0 ? t.PlayButtonPictures[kPlayButtonFaces[play_button::kPass]] : t.BidButtonPictures[2 * (code - 1)];
}

}  // namespace

void ShowBidButtons(TableFace& face, int count) {
  auto& buttons = face.MainForm.btnJiaofen;
  for (int r = 0; r < 4; ++r) face.MingXi.word[r]->SetCaption(face.table.Players[r].name);
  for (int i = 0; i < count && i < 3; ++i) {
    const int code = face.cards.ButtonCodes[static_cast<std::size_t>(i)];
    // The design place is scaled across only: the second button stands at 520 at full size and at
    // 260 at half.
    SetButtonPicture(face, NormalPicture(face, code), *buttons[i], i, -1, kButtonLeft[i] * face.ui.ScaleX);
    NameDeclarationButton(*buttons[i], code, false);
  }
  // Goes over all four buttons, so those of a longer earlier prompt disappear: with a count of 2,
  // buttons 0 and 1 are shown and 2 and 3 are hidden and disabled.
  for (int i = 0; i < 4 && i < static_cast<int>(buttons.size()); ++i) {
    buttons[i]->SetEnabled(i < count);
    buttons[i]->SetVisible(i < count);
    if (i < count) face.MainForm.form.BringToFront(*buttons[i]);
  }
}

void ShowDeclarationKeys(TableFace& face) {
  auto& buttons = face.MainForm.btnJiaofen;
  for (std::size_t i = 0; i < buttons.size() && i < face.cards.ButtonCodes.size(); ++i) {
    // Visibility tells which buttons belong to the current prompt, so ShowBidButtons must have run
    // before.
    if (buttons[i]->visible()) NameDeclarationButton(*buttons[i], face.cards.ButtonCodes[i], true);
  }
}

void HideBidButtons(TableFace& face) {
  auto& buttons = face.MainForm.btnJiaofen;
  for (std::size_t i = 0; i < 4 && i < buttons.size(); ++i) {
    buttons[i]->SetVisible(false);
    buttons[i]->SetEnabled(false);
  }
}

void HoverBidButton(TableFace& face, int index) {
  auto& ui = face.ui;
  // BidHoverFree is a latch: once a button is lit, further calls do nothing until RestoreBidHover,
  // so repeated pointer moves do not reload the picture and no second button lights up.
  if (!ui.BidHoverFree || index < 0 || index >= static_cast<int>(face.MainForm.btnJiaofen.size())) return;
  ui.BidHoverFree = false;
  ui.BidHoverIndex = index;
  const int code = face.cards.ButtonCodes[static_cast<std::size_t>(index)];
  if (code < 0 || code > 9) return;
  // The hover number is kept, not the normal one; RestoreBidHover subtracts 1 to get back.
  ui.BidHoverPicture = NormalPicture(face, code) + 1;
  LoadResourcePicture(face, ui.BidHoverPicture, *face.MainForm.btnJiaofen[index]);
}

void RestoreBidHover(TableFace& face) {
  auto& ui = face.ui;
  // Nothing is lit, so this can be called on any pointer move.
  if (ui.BidHoverFree) return;
  if (ui.BidHoverIndex >= 0 && ui.BidHoverIndex < static_cast<int>(face.MainForm.btnJiaofen.size()) &&
      ui.BidHoverPicture > 0) {
    LoadResourcePicture(face, ui.BidHoverPicture - 1, *face.MainForm.btnJiaofen[ui.BidHoverIndex]);
  }
  ui.BidHoverFree = true;
}

void HideReveals(TableFace& face) {
  auto& m = face.MainForm;
  for (auto* c : m.keyCard) c->SetVisible(false);
  for (auto& seat : m.liangCard) {
    for (auto* c : seat) c->SetVisible(false);
  }
}

void ShowKeyFive(TableFace& face, int seat, int slot, int suitMask, bool opening) {
  Control* card = RevealSlot(face, seat, slot);
  if (!card) return;
  auto [left, top] = RevealSlotPlace(face, seat, slot, opening);
  card->Move(left, top);
  // Picture numbers step by 16 for each suit index: index 2 gives 16 * 2 + 5 = 37.
  PutUp(face, *card, 16 * MaskToIndex(static_cast<std::uint32_t>(suitMask)) + 5);
  const CardCode five = MakeCard(order::kKeyFive, suitMask);
  // Keyed by control, so a new five in the same slot replaces the old entry.
  face.ui.shownCodes[card] = five;
  // The sentence is built, set as the card's name and announced only when someone listens.
  if (Listening(face)) {
    const std::string text = RevealText(SeatCalled(face, seat), std::span(&five, 1));
    card->SetAccessRole(AccessRole::kText);
    card->SetAccessName(text);
    Announce(face, text);
  }
}

void ShowHolders(TableFace& face, int first, int suitA, int second, int suitB) {
  // One seat holding both needs both slots, or the second five would replace the first. Holders 1
  // and 3 each use their slot 0. The test for 0 or more keeps two absent holders (-1 and -1) from
  // counting as one seat.
  if (first >= 0 && first == second) {
    ShowKeyFive(face, first, 0, suitA);
    ShowKeyFive(face, first, 1, suitB);
    return;
  }
  if (first >= 0) ShowKeyFive(face, first, 0, suitA);
  if (second >= 0) ShowKeyFive(face, second, 0, suitB);
}

void ShowKickCard(TableFace& face, int seat, int picture) {
  Control* slot = RevealSlot(face, seat, 0);
  if (!slot) return;
  const PlayerRecord& record = face.table.Players[static_cast<std::size_t>(seat)];
  // The own slot is not moved and shows the card where it already stands.
  if (seat != 0) slot->Move(record.playAnchorX, record.playAnchorY);
  // The slot may have shown a five before, and its old entry would describe the wrong card.
  face.ui.shownCodes.erase(slot);  // not a five
  PutUp(face, *slot, picture);
}

void ShowAloneMark(TableFace& face, int seat) {
  if (IsSeat(seat)) face.MainForm.Du[static_cast<std::size_t>(seat)]->SetVisible(true);
}

void ShowDeclarationDetails(TableFace& face, const msg::Declaration& p) {
  auto& d = face.MingXi;
  for (int r = 0; r < 4; ++r) d.word[r]->SetCaption(face.table.Players[r].name);
  // Old marks go first, since the loop below only switches marks on.
  d.HideRows();
  for (int s = 0; s < 4; ++s) {
    for (int k = 0; k < decl::kColumns; ++k) {
      if (p.flags[static_cast<std::size_t>(s)][static_cast<std::size_t>(k)] != 0) {
        // The flags come in the message's seat order, so SeatOfIndex turns each index into the
        // relative seat whose row is marked; the names above are already relative.
        d.rows[SeatOfIndex(face, s)][k]->SetVisible(true);
      }
    }
  }
}

bool ShowDeclarationBubble(TableFace& face, int seat, int code) {
  const int bubble = BubbleNumber(code);
  if (bubble < 0 || !IsSeat(seat)) return false;
  auto& m = face.MainForm;
  Control& speak = *m.Speak[static_cast<std::size_t>(seat)];
  // Each bubble has three pictures: for the own seat, for seats 1 and 2, and for seat 3. A
  // surrender (bubble 2) at seat 3 takes entry 3 * 2 + 2 = 8.
  const int variant = seat == 0 ? 0 : (seat == 3 ? 2 : 1);
  LoadResourcePicture(face, face.ui.pictures.SpeechPictures[3 * bubble + variant], speak);
  speak.SetVisible(true);
  m.form.BringToFront(speak);
  return true;
}

}  // namespace jj
