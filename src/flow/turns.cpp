#include "flow/turns.h"

#include <algorithm>
#include <string>
#include <vector>

#include "cards/card.h"
#include "cards/plays.h"
#include "flow/client.h"
#include "flow/clocks.h"
#include "flow/deal.h"
#include "flow/keyboard.h"
#include "protocol/card_names.h"
#include "table/seats.h"
#include "ui/card_view.h"
#include "ui/picture_ids.h"
#include "ui/pictures.h"
#include "ui/sound.h"
#include "ui/spoken.h"

namespace jj {

namespace {

using round_state::ClearsTable;

std::vector<CardCode> PlayedCards(const msg::Turn& p) {
  std::vector<CardCode> cards;
  const int n = std::min<int>(p.count, static_cast<int>(p.cards.size()));
  for (int i = 0; i < n; ++i) {
    const msg::Turn::Card& card = p.cards[static_cast<std::size_t>(i)];
    cards.push_back(MakeCard(card.value, card.suit));
  }
  return cards;
}

// One announcement per turn message: the play or pass it carries, then whose turn it is.
std::string TurnAnnouncement(Client& client, const msg::Turn& p, int a, int b) {
  auto& c = client.cards;
  std::string& toBeat = client.ui.playToBeat;
  if (ClearsTable(p.state)) toBeat.clear();
  std::string text;
  if (p.count != 0) {
    const std::vector<CardCode> cards = PlayedCards(p);
    text = PlayText(SeatCalled(client, a), cards);
    toBeat = CardNames(cards);
  } else if (c.GameMessageCount != 1) {
    text = PassText(SeatCalled(client, a));
  }
  if (p.state >= round_state::kOver) return text;
  const bool own = b == 0 && LocalSeatActs(client.table);
  if (own && c.FreeLead) toBeat.clear();
  if (!text.empty()) text += "。";
  text += TurnText(SeatCalled(client, b), own, c.FreeLead, toBeat);
  return text;
}

// Moves the seat's table cards into the last-round grid, out of sight.
void Archive(Client& client, int seat) {
  auto& c = client.cards;
  ShowCards(client, seat, c.LastRoundCards[seat], false);
  c.LastRoundCards[seat] = c.TableCards[seat];
  ShowCards(client, seat, c.LastRoundCards[seat], false);
}

void ShowPlay(Client& client, const msg::Turn& p, int s) {
  auto& c = client.cards;
  auto& m = client.MainForm;
  const int state = p.state;
  if (ClearsTable(state)) c.TablePlayType = 0;
  PlaySoundEffect(client, "pk/sys070.wav");
  // The player's own client placed its play as it sent it.
  if (s == 0 && LocalSeatActs(client.table)) return;
  Archive(client, s);
  c.TablePlayCount = p.count;
  c.TablePlayType = p.type;
  if (client.ui.lastSpeakingSeat >= 0 && client.ui.lastSpeakingSeat != s && client.ui.lastSpeakingSeat < 4) {
    m.Speak[client.ui.lastSpeakingSeat]->SetVisible(false);
  }
  client.ui.lastSpeakingSeat = s;
  if (s == 0) {
    ShowOwnPlay(client, RecordWatchedPlay(client, p));
    LayoutHand(client);
  } else {
    ShowOthersPlay(client, s, p.count, RecordOthersPlay(client, p, s));
  }
  const PlayerRecord& record = client.table.Players[s];
  // Seat 0 has no fan: its hand lies face down in the hand row.
  Control* fan = s == 0 ? nullptr : m.shanImage[s - 1];
  if (record.handCount > 0) {
    if (fan && record.handCount <= 3) {
      LoadResourcePicture(client, client.ui.pictures.FlashFrames[s - 1][record.handCount - 1], *fan);
      if (s == 2) {
        m.form.BringToFront(*fan);
      } else {
        m.form.SendToBack(*fan);
      }
      fan->SetVisible(true);
    }
    if (p.pause == 1) client.platform.Wait(500);
  } else {
    if (const int place = TakeFinishingPlace(client, s)) ShowFinishingPlace(client, s, place);
    if (fan) fan->SetVisible(false);
  }
}

}  // namespace

void OnTurn(Client& client, const msg::Turn& p) {
  auto& c = client.cards;
  auto& m = client.MainForm;
  const int a = RelativeSeat(client, p.seat);
  const int b = RelativeSeat(client, p.next);
  const int state = p.state;
  for (auto* bubble : m.Speak) bubble->SetVisible(false);
  c.MustPlayHeartEight = false;
  c.MyTurn = false;
  ++c.GameMessageCount;
  if (ClearsTable(state)) {
    for (int seat = 0; seat < 4; ++seat) {
      SeatCards first10 = c.TableCards[seat];
      first10.count = std::min(first10.count, 10);
      ShowCards(client, seat, first10, false);
    }
  }
  if (p.count == 0) {
    if (c.GameMessageCount == 1 && a == 0) c.MustPlayHeartEight = true;
    if (c.TableCards[a].count >= 1 && c.TableCards[a].count <= 9) ShowCards(client, a, c.TableCards[a], false);
    if (c.GameMessageCount != 1) {
      LoadResourcePicture(client, a == 3 ? kPicturePassBubbleRight : kPicturePassBubbleLeft, *m.Speak[a]);
      if (a != 0) {
        m.Speak[a]->SetVisible(true);
        m.form.BringToFront(*m.Speak[a]);
      }
    }
  }
  c.FreeLead = false;
  if ((p.next & kSeatMaskBits) == client.table.Players[0].seatMask) {
    Archive(client, 0);
    if (ClearsTable(state)) c.TablePlayType = 0;
    if (state < round_state::kOver && LocalSeatActs(client.table)) {
      for (int b : play_button::kTurn) {
        m.Operation[b]->SetEnabled(true);
        m.Operation[b]->SetVisible(true);
        m.form.BringToFront(*m.Operation[b]);
      }
      if (round_state::FreeLead(state)) {
        c.FreeLead = true;
        m.Operation[play_button::kPass]->SetEnabled(false);
        m.Operation[play_button::kPass]->SetVisible(false);
      }
      c.HintCursor = 0;
    }
  }
  c.TimeoutActs = false;
  if (b != 0 && c.LastRoundCards[b].count > 0) ShowCards(client, b, c.LastRoundCards[b], false);
  PlacePlayClock(client, b);
  if (p.count != 0) ShowPlay(client, p, a);
  RunPlayClock(client, p.seconds);
  if (ClearsTable(state)) c.TablePlayType = 0;
  Say(client, [&] { return TurnAnnouncement(client, p, a, b); });
  NameSeats(client);
  KeepKeyboardPlace(client);
}

void ShowLastRound(Client& client) {
  auto& c = client.cards;
  if (!client.table.GameRunning || !c.LastRoundAllowed) return;
  c.LastRoundAllowed = false;
  for (int seat = 0; seat < 4; ++seat) {
    ShowCards(client, seat, c.TableCards[seat], false);
    ShowCards(client, seat, c.LastRoundCards[seat], true);
  }
  client.Timerformer.SetInterval(3000);
  client.Timerformer.Start();
}

void Timerformer_Timer(Client& client) {
  auto& c = client.cards;
  client.Timerformer.Stop();
  for (int seat = 0; seat < 4; ++seat) {
    ShowCards(client, seat, c.LastRoundCards[seat], false);
    ShowCards(client, seat, c.TableCards[seat], true);
  }
  c.LastRoundAllowed = true;
}

}  // namespace jj
