/*
 * Applies each turn message to the table: it clears finished cards, marks a pass or shows a play,
 * hands the turn on and starts the next clock. TableCards holds what lies on the table and
 * LastRoundCards what lay there before, with Archive moving one into the other. The last-round
 * view swaps the two on screen until its timer swaps them back. Seats are relative here, 0 being
 * the own one.
 */
#include "flow/turns.h"

#include <algorithm>

#include "cards/card.h"
#include "cards/plays.h"
#include "flow/client.h"
#include "flow/clocks.h"
#include "flow/deal.h"
#include "table/seats.h"
#include "ui/card_view.h"
#include "ui/keyboard_focus.h"
#include "ui/sound.h"
#include "ui/spoken.h"
#include "ui/turn_view.h"

namespace jj {

namespace {

using round_state::ClearsTable;

// Moves the seat's table cards into the last-round grid, out of sight.
void Archive(Client& client, int seat) {
  auto& c = client.cards;
  // The old last-round cards must be hidden before the overwrite, because afterwards nothing here
  // knows which they were. The second call hides the cards just taken from the table.
  ShowCards(client, seat, c.LastRoundCards[seat], false);
  c.LastRoundCards[seat] = c.TableCards[seat];
  ShowCards(client, seat, c.LastRoundCards[seat], false);
}

void ShowPlay(Client& client, const msg::Turn& p, int s) {
  auto& c = client.cards;
  if (ClearsTable(p.state)) c.TablePlayType = 0;
  PlaySoundEffect(client, "pk/sys070.wav");
  // The player's own client placed its play as it sent it.
  if (s == 0 && LocalSeatActs(client.table)) return;
  Archive(client, s);
  c.TablePlayCount = p.count;
  c.TablePlayType = p.type;
  MarkLastPlayer(client, s);
  // Seat 0 gets this far only when the local seat is not acting, so the watched play still has to
  // be recorded and the hand laid out again.
  if (s == 0) {
    ShowOwnPlay(client, RecordWatchedPlay(client, p));
    LayoutHand(client);
  } else {
    ShowOthersPlay(client, s, p.count, RecordOthersPlay(client, p, s));
  }
  const int left = client.table.Players[s].handCount;
  if (left <= 0) {
    if (const int place = TakeFinishingPlace(client, s)) ShowFinishingPlace(client, s, place);
  }
  ShowFan(client, s, left);
  if (left > 0 && p.pause == 1) client.platform.Wait(500);
}

}  // namespace

void OnTurn(Client& client, const msg::Turn& p) {
  auto& c = client.cards;
  const int a = RelativeSeat(client, p.seat);
  const int b = RelativeSeat(client, p.next);
  const int state = p.state;
  HideBubbles(client);
  c.MustPlayHeartEight = false;
  c.MyTurn = false;
  ++c.GameMessageCount;
  if (ClearsTable(state)) {
    for (int seat = 0; seat < 4; ++seat) {
      // A copy, so the limit of 10 does not touch the count kept in TableCards.
      SeatCards first10 = c.TableCards[seat];
      first10.count = std::min(first10.count, 10);
      ShowCards(client, seat, first10, false);
    }
  }
  if (p.count == 0) {
    if (c.GameMessageCount == 1 && a == 0) c.MustPlayHeartEight = true;
    if (c.TableCards[a].count >= 1 && c.TableCards[a].count <= 9) ShowCards(client, a, c.TableCards[a], false);
    if (c.GameMessageCount != 1) ShowPassBubble(client, a);
  }
  c.FreeLead = false;
  // next can carry more than the seat bits, so it is masked before the comparison.
  if ((p.next & kSeatMaskBits) == client.table.Players[0].seatMask) {
    Archive(client, 0);
    if (ClearsTable(state)) c.TablePlayType = 0;
    if (state < round_state::kOver && LocalSeatActs(client.table)) {
      c.FreeLead = round_state::FreeLead(state);
      c.HintCursor = 0;
      ShowTurnButtons(client, c.FreeLead);
    }
  }
  c.TimeoutActs = false;
  if (b != 0 && c.LastRoundCards[b].count > 0) ShowCards(client, b, c.LastRoundCards[b], false);
  PlacePlayClock(client, b);
  if (p.count != 0) ShowPlay(client, p, a);
  // Started after ShowPlay, so its optional wait is over before the clock runs.
  RunPlayClock(client, p.seconds);
  // ShowPlay has just stored the type of this play. When the state clears the table it must not
  // stay as the type on the table: a play of type 3 sets 3, and this puts 0 back.
  if (ClearsTable(state)) c.TablePlayType = 0;
  Say(client, [&] { return TurnAnnouncement(client, p, a, b); });
  NameSeats(client);
  KeepKeyboardPlace(client);
}

void ShowLastRound(Client& client) {
  auto& c = client.cards;
  if (!client.table.GameRunning || !c.LastRoundAllowed) return;
  // Blocks a second view until Timerformer_Timer allows it again.
  c.LastRoundAllowed = false;
  for (int seat = 0; seat < 4; ++seat) {
    ShowCards(client, seat, c.TableCards[seat], false);
    ShowCards(client, seat, c.LastRoundCards[seat], true);
  }
  client.Timerformer.SetInterval(3000);
  client.Timerformer.Start();
  Say(client, [&] { return LastRoundText(client); });
}

void Timerformer_Timer(Client& client) {
  auto& c = client.cards;
  // Stopping first makes the timer fire once per view. The cards are read afresh, so a turn that
  // arrived meanwhile is shown as it now stands.
  client.Timerformer.Stop();
  for (int seat = 0; seat < 4; ++seat) {
    ShowCards(client, seat, c.LastRoundCards[seat], false);
    ShowCards(client, seat, c.TableCards[seat], true);
  }
  c.LastRoundAllowed = true;
}

}  // namespace jj
