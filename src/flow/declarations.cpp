#include "flow/declarations.h"

#include "flow/client.h"
#include "table/seats.h"
#include "ui/layout.h"
#include "ui/pictures.h"
#include "ui/spoken.h"

namespace jj {

namespace {

// The bubble of each declaration, in the order of the speech pictures.
int BubbleNumber(int code) {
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

Control* RevealSlot(Client& client, int seat, int slot) {
  if (!IsSeat(seat) || slot < 0 || slot > 1) return nullptr;
  return seat == 0 ? client.MainForm.keyCard[slot] : client.MainForm.liangCard[seat - 1][slot];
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
  auto [left, top] = RevealSlotPlace(client, seat, slot, opening);
  card->Move(left, top);
  PutUp(client, *card, 16 * MaskToIndex(static_cast<std::uint32_t>(suitMask)) + 5);
  if (Listening(client)) {
    const CardCode five = MakeCard(order::kKeyFive, suitMask);
    const std::string text = RevealText(SeatCalled(client, seat), std::span(&five, 1));
    card->SetAccessRole(AccessRole::kText);
    card->SetAccessName(text);
    Announce(client, text);
  }
}

void ShowHolders(Client& client, int r1, int suitA, int r2, int suitB) {
  if (r1 >= 0 && r1 == r2) {
    ShowKeyFive(client, r1, 0, suitA);
    ShowKeyFive(client, r1, 1, suitB);
    return;
  }
  if (r1 >= 0) ShowKeyFive(client, r1, 0, suitA);
  if (r2 >= 0) ShowKeyFive(client, r2, 0, suitB);
}

void FillDetails(Client& client, const msg::Declaration& p) {
  auto& d = client.MingXi;
  for (int r = 0; r < 4; ++r) d.word[r]->SetCaption(client.table.Players[r].name);
  d.HideRows();
  for (int s = 0; s < 4; ++s) {
    for (int k = 0; k < decl::kColumns; ++k) {
      if (p.flags[static_cast<std::size_t>(s)][static_cast<std::size_t>(k)] != 0) {
        d.rows[SeatOfIndex(client, s)][k]->SetVisible(true);
      }
    }
  }
}

}  // namespace

void OnDeclaration(Client& client, const msg::Declaration& p) {
  auto& t = client.table;
  auto& m = client.MainForm;
  if (!t.DeclaredFlag && !t.SeizedFlag) {
    for (auto* c : m.keyCard) c->SetVisible(false);
    for (auto& seat : m.liangCard) {
      for (auto* c : seat) c->SetVisible(false);
    }
  }
  for (auto* bubble : m.Speak) bubble->SetVisible(false);
  const int d = RelativeSeat(client, p.seat);
  const int code = p.code;
  const int byte15 = p.shown;
  FillDetails(client, p);
  auto holder = [&](std::uint8_t mask) { return RelativeSeat(client, mask); };
  Say(client, [&] { return DeclarationText(SeatCalled(client, d), code); });

  switch (code) {
    case decl::kSummary:
      t.KeyFiveHolders = {holder(p.holderA), holder(p.holderB)};
      if (!t.DeclaredFlag && !t.OpeningDeclaredFlag && !t.OpeningSeizedFlag) return;
      ShowHolders(client, t.KeyFiveHolders[0], p.suitA, t.KeyFiveHolders[1], byte15);
      return;
    case decl::kDeclare:
    case decl::kOpeningDeclare:
      ShowKeyFive(client, d, 0, byte15, code == decl::kOpeningDeclare);
      (code == decl::kDeclare ? t.DeclaredFlag : t.OpeningDeclaredFlag) = true;
      break;
    case decl::kSeize:
      ShowHolders(client, holder(p.holderA), p.suitA, holder(p.holderB), byte15);
      t.SeizedFlag = true;
      break;
    case decl::kOpeningKick:
      if (Control* slot = RevealSlot(client, d, 0)) {
        if (d != 0) slot->Move(t.Players[d].playAnchorX, t.Players[d].playAnchorY);
        PutUp(client, *slot, byte15 - 2);
      }
      break;
    case decl::kAlone:
      m.Du[d]->SetVisible(true);
      t.LoneDeclared = true;
      break;
    case decl::kOpeningSeize: {
      const int r1 = p.holderA != 0 ? holder(p.holderA) : -1;
      const int r2 = p.holderB != 0 ? holder(p.holderB) : -1;
      ShowHolders(client, r1, p.suitA, r2, byte15);
      t.OpeningSeizedFlag = true;
      break;
    }
    default:
      break;
  }
  // A code without a bubble of its own (a pass, say) shows none.
  const int bubble = BubbleNumber(code);
  if (bubble < 0) return;
  const int variant = d == 0 ? 0 : (d == 3 ? 2 : 1);
  LoadResourcePicture(client, client.ui.pictures.SpeechPictures[3 * bubble + variant], *m.Speak[d]);
  m.Speak[d]->SetVisible(true);
  m.form.BringToFront(*m.Speak[d]);
  client.platform.Wait(400);
}

}  // namespace jj
