#include "flow/hint.h"

#include "cards/card.h"
#include "cards/rules.h"
#include "flow/client.h"
#include "flow/play_action.h"
#include "flow/selection.h"
#include "ui/card_view.h"
#include "ui/sound.h"
#include "ui/spoken.h"
#include "ui/turn_view.h"

namespace jj {

namespace {

// The hand seen from its lowest card: position k is slot handCount - 1 - k.
struct Ascending {
  Client& client;
  int count;
  int V(int k) const {
    // A position outside the hand reads as 0 instead of reaching past the cards. With 10 cards, k
    // = 0 reads slot 9.
    if (k < 0 || k >= count) return 0;
    return CardValue(client.table.Players[0].hand[count - 1 - k].code);
  }
  void Raise(int k) const {
    SetRaised(client, count - 1 - k, true, 20);
  }
};

void HintPass(Client& client) {
  SendPassPacket(client);
  HideTurnButtons(client);
}

void HintLead(Client& client, const Ascending& hand) {
  int& cursor = client.cards.HintCursor;
  const int k = cursor;
  if (k > hand.count - 1) return;
  // Up to four equal cards go up together. In a hand of 10, a pair at k = 8 gives g = 2, and since
  // 10 - 2 is 8 the cursor returns to 0.
  int g = 1;
  while (g <= 3 && k + g < hand.count && hand.V(k + g) == hand.V(k)) ++g;
  for (int i = k; i < k + g; ++i) hand.Raise(i);
  cursor = hand.count - g == k ? 0 : k + g;
}

// Sets of n equal cards above the table's value, for n = 1, 3 and 4.
void HintSet(Client& client, const Ascending& hand, int n, int low) {
  int& cursor = client.cards.HintCursor;
  const int hc = hand.count;
  if (hc < n) return HintPass(client);
  for (int k = cursor; k <= hc - 1; ++k) {
    // With 10 cards and n = 3 the last possible start is 7: a set found there returns the cursor
    // to 0, and k = 8 ends the search.
    if (k >= hc - (n - 1)) break;  // no room for a set from here
    bool set = hand.V(k) > low;
    for (int i = 1; i < n && set; ++i) set = hand.V(k + i) == hand.V(k);
    if (set) {
      for (int i = 0; i < n; ++i) hand.Raise(k + i);
      cursor = k >= hc - n ? 0 : k + n;
      return;
    }
    // The scan began at the lowest card and found nothing, so it passes. After a nonzero cursor,
    // lower sets may remain, and no pass is sent.
    if (k >= hc - n && cursor == 0) return HintPass(client);
  }
  // Past the last set that beats the table: start again from the lowest on the next press.
  cursor = 0;
}

void HintPair(Client& client, const Ascending& hand, int low, bool jokersOnTable) {
  int& cursor = client.cards.HintCursor;
  const int hc = hand.count;
  if (jokersOnTable || hc <= 1) return HintPass(client);
  for (int k = cursor; k <= hc - 1; ++k) {
    if (k == hc - 1) {
      if (cursor != 0) cursor = 0;
      return;
    }
    // Two cards above kKeyFive count as a pair even when their values differ.
    const bool jokers = hand.V(k) > order::kKeyFive && hand.V(k + 1) > order::kKeyFive;
    if (jokers || (hand.V(k) == hand.V(k + 1) && hand.V(k) > low)) {
      hand.Raise(k);
      hand.Raise(k + 1);
      cursor = k >= hc - 2 ? 0 : k + 2;
      return;
    }
    if (k >= hc - 2 && cursor == 0) return HintPass(client);
  }
}

void HintFollow(Client& client, const Ascending& hand, int type, int low, bool jokersOnTable) {
  switch (type) {
    case 1:
      return HintSet(client, hand, 1, low);
    case 2:
      return HintPair(client, hand, low, jokersOnTable);
    case 3:
    case 4:
      return HintSet(client, hand, type, low);
    default:
      return HintPass(client);
  }
}

}  // namespace

namespace {

void RaiseHint(Client& client) {
  auto& c = client.cards;
  const Ascending hand{client, std::min<int>(client.table.Players[0].handCount, 10)};
  if (c.TablePlayType == 0) return HintLead(client, hand);
  const bool jokersOnTable = (c.TablePlay[0] >> 8) != (c.TablePlay[1] >> 8);
  HintFollow(client, hand, c.TablePlayType, c.TablePlay[0] >> 8, jokersOnTable);
}

}  // namespace

void ShowHint(Client& client) {
  PlaySoundEffect(client, "pk/sys110.wav");
  LowerAllCards(client);
  const Control& pass = *client.MainForm.Operation[play_button::kPass];
  const bool turn = pass.visible();
  RaiseHint(client);
  // A hint that passed is heard as the pass the server reports.
  if (turn && !pass.visible()) return;
  Say(client, [&] { return HintText(RaisedCodes(client.table.Players[0])); });
}

}  // namespace jj
