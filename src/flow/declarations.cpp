/*
 * Shows a declaration broadcast by the server: it turns seat masks into seats relative to the
 * player, reveals the cards or marks that belong to the code, and records the flags that later
 * declarations are judged by. A summary leaves early, without seat names, bubble or pause.
 */
#include "flow/declarations.h"

#include "flow/client.h"
#include "table/seats.h"
#include "ui/declaration_view.h"
#include "ui/spoken.h"
#include "ui/turn_view.h"

namespace jj {

void OnDeclaration(Client& client, const msg::Declaration& p) {
  auto& t = client.table;
  // Opening declarations do not count here, so their reveals are hidden when the next declaration
  // comes.
  if (!t.DeclaredFlag && !t.SeizedFlag) HideReveals(client);
  HideBubbles(client);
  const int d = RelativeSeat(client, p.seat);
  const int code = p.code;
  const int byte15 = p.shown;
  ShowDeclarationDetails(client, p);
  auto holder = [&](std::uint8_t mask) { return RelativeSeat(client, mask); };
  Say(client, [&] { return DeclarationText(SeatCalled(client, d), code); });

  switch (code) {
    case decl::kSummary:
      // Stored before the check, so the holders are known even when nothing is drawn.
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
      // The shown byte is two above the number passed on: 5 gives 3.
      ShowKickCard(client, d, byte15 - 2);
      break;
    case decl::kAlone:
      ShowAloneMark(client, d);
      t.LoneDeclared = true;
      break;
    case decl::kOpeningSeize: {
      // An empty mask means no holder and becomes -1 without a seat lookup.
      const int r1 = p.holderA != 0 ? holder(p.holderA) : -1;
      const int r2 = p.holderB != 0 ? holder(p.holderB) : -1;
      ShowHolders(client, r1, p.suitA, r2, byte15);
      t.OpeningSeizedFlag = true;
      break;
    }
    default:
      break;
  }
  NameSeats(client);
  // The table pauses on a bubble; a code without one (a pass, say) shows none and does not pause.
  if (ShowDeclarationBubble(client, d, code)) client.platform.Wait(400);
}

}  // namespace jj
