/*
 * Turns mouse presses, button clicks and keys on the table canvas into card choices and plays. The
 * raised flag in the own hand holds the choice, and each card's position on screen follows it. A
 * right press and the play button both end in PlaySelected, while the other play buttons branch
 * off in Operation_Click. Pointer moves over the canvas put hovered faces back to normal.
 */
#include "flow/selection.h"

#include "cards/card.h"
#include "cards/hand.h"
#include "cards/rules.h"
#include "flow/chat.h"
#include "flow/client.h"
#include "flow/clocks.h"
#include "flow/exit_dialogs.h"
#include "flow/hint.h"
#include "flow/own_declaration.h"
#include "flow/play_action.h"
#include "flow/players.h"
#include "flow/reset.h"
#include "flow/toolbar.h"
#include "flow/turns.h"
#include "flow/window.h"
#include "ui/card_view.h"
#include "ui/declaration_view.h"
#include "ui/hover_view.h"
#include "ui/pictures.h"
#include "ui/sound.h"
#include "ui/spoken.h"

namespace jj {

namespace {

bool MayGesture(const Client& client) { return client.cards.MyTurn && client.cards.MayAct; }

// A play made by hand ends the run of timeouts, so the counter is cleared before the cards go out,
// as Operation_Click does for its turn buttons.
void PlayByGesture(Client& client) {
  client.cards.ConsecutiveTimeouts = 0;
  PlaySelected(client);
}

}  // namespace

// Flag, position and name change together, so the hand and the screen agree on what is chosen. The
// control is looked up first: a slot without one returns before the hand is indexed. With a base
// of 400 and a lift of 20, a raised card has its top at 380 and a lowered one at 400.
void SetRaised(Client& client, int slot, bool raised, double lift) {
  Control* card = OwnCardControl(client, slot);
  if (!card) return;
  auto& held = client.table.Players[0].hand[static_cast<std::size_t>(slot)];
  held.raised = raised;
  card->SetTop(raised ? client.ui.HandBaseY - lift : client.ui.HandBaseY);
  NameHandCard(*card, held.code, raised);
}

void LowerAllCards(Client& client) {
  for (int k = 0; k < client.table.Players[0].handCount; ++k) {
    if (IsRaised(client, k)) SetRaised(client, k, false);
  }
}

void cardImage0_MouseDown(Client& client, int index, const MouseEvent& e) {
  if (e.button == kRightButton) {
    if (MayGesture(client) && client.session.SessionActive) PlayByGesture(client);
    return;
  }
  // Left presses do not ask for the turn, so cards can be chosen while another seat is still to
  // play.
  if (e.button != kLeftButton || !LocalSeatActs(client.table)) return;
  const int slot = OwnSlotOfImage(client, index);
  if (slot < 0) return;
  const bool raised = IsRaised(client, slot);
  SetRaised(client, slot, !raised, client.MainForm.cardImage[0][index]->height() / 5);
  // raised still holds the state before the toggle, so sys030 goes with lowering and sys020 with
  // raising.
  PlaySoundEffect(client, raised ? "pk/sys030.wav" : "pk/sys020.wav");
}

void Pic1_MouseDown(Client& client, const MouseEvent& e) {
  HideQuickPhrases(client);
  HideHistory(client);
  if (e.button == kRightButton && MayGesture(client)) {
    if (!client.session.SessionActive) return;
    PlayByGesture(client);
  }
  client.Score.form.Hide();
  client.Hero.form.Hide();
}

void RestoreGameButtonFaces(Client& client) {
  RestoreBidHover(client);
  RestorePlayButtonFaces(client);
}

void Pic1_MouseMove(Client& client) {
  HideInformationCard(client);
  RestoreGameButtonFaces(client);
  RestoreToolbarFaces(client);
  RestoreTablePlates(client);
}

// Alt and C open the chat in either order and need not be held together. Another key between them
// clears both marks: Alt, X, C opens nothing.
void Pic1_KeyDown(Client& client, int& keyCode) {
  switch (keyCode) {
    case vk::kEscape:
      ExitButton_Click(client);
      break;
    case vk::kF1:
      HideByUser(client);
      if (client.plugin.Loaded() && client.plugin.api().SetKeyDown) client.plugin.api().SetKeyDown(vk::kF1);
      break;
    default:
      break;
  }
  if (keyCode == vk::kMenu) {
    client.ui.AltSeen = true;
  } else if (keyCode == vk::kC) {
    client.ui.CSeen = true;
  } else {
    client.ui.AltSeen = client.ui.CSeen = false;
  }
  if (client.ui.AltSeen && client.ui.CSeen) {
    client.ui.AltSeen = client.ui.CSeen = false;
    OpenChatWindow(client);
  }
}

void HideByUser(Client& client) {
  HideTable(client);
  client.cards.HidByUser = true;
  client.table.HiddenAutoPlay = true;
  client.ChuPai.form.Hide();
}

void Operation_Click(Client& client, int index) {
  auto& c = client.cards;
  if (!client.session.SessionActive || index < 0 || index >= play_button::kCount) return;
  if (index == play_button::kPass) StopPlayClock(client);
  if (client.ChuPai.form.visible()) client.ChuPai.form.Hide();
  // Relies on the order of the button numbers: those up to kPass need MayAct, the later ones work
  // outside the turn too.
  if (index <= play_button::kPass) {
    if (!c.MayAct) return;
    c.ConsecutiveTimeouts = 0;
  }
  switch (index) {
    case play_button::kPlay: PlaySelected(client); break;
    case play_button::kHint: ShowHint(client); break;
    case play_button::kPass: SendPass(client); break;
    case play_button::kSort:
      if (client.table.GameRunning) {
        c.SortToggle = !c.SortToggle;
        // The hand keeps its one order; a listener hears it.
        Say(client, [&] { return SortText(HeldCodes(client.table.Players[0])); });
      }
      break;
    case play_button::kLastRound:
      if (client.table.GameRunning && c.LastRoundAllowed) ShowLastRound(client);
      break;
    case play_button::kRestore: LowerAllCards(client); break;
  }
}

void Operation_MouseMove(Client& client, int index) { HoverPlayButton(client, index); }

}  // namespace jj
