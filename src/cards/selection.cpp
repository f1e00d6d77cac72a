/*
 * Handles the player's mouse and keyboard input at the table: choosing cards, playing, passing,
 * chat and hiding. A card counts as chosen when its control stands above HandBaseY, so raising,
 * lowering and testing all work through the control's top. The right-button gesture and the play
 * button both end in PlaySelected, and both first reset ConsecutiveTimeouts, which the play clock
 * counts up.
 */
#include "cards/selection.h"

#include "cards/card.h"
#include "cards/clocks.h"
#include "cards/plays.h"
#include "cards/rules.h"
#include "client.h"
#include "cards/declare.h"
#include "cards/hint.h"
#include "table/players.h"
#include "table/reset.h"
#include "ui/chat.h"
#include "ui/exit_dialogs.h"
#include "ui/pictures.h"
#include "ui/sound.h"
#include "ui/toolbar.h"
#include "ui/window.h"

namespace jj {

namespace {

bool MayGesture(const Client& client) { return client.cards.MyTurn && client.cards.MayAct; }

void PlayByGesture(Client& client) {
  client.cards.ConsecutiveTimeouts = 0;
  PlaySelected(client);
}

}  // namespace

Control* OwnCardControl(const Client& client, int slot) {
  const PlayerRecord& own = client.table.Players[0];
  if (slot < 0 || slot >= own.handCount || slot >= 10) return nullptr;
  // Slot and control number can differ once cards have been played, so the control is looked up
  // through imageIndex.
  return CardControl(client, 0, own.hand[slot].imageIndex);
}

bool IsRaised(const Client& client, int slot) {
  Control* card = OwnCardControl(client, slot);
  // A missing control counts as not raised, which lets LowerAllCards use the control without a
  // null test.
  return card && card->top() < client.ui.HandBaseY;
}

void LowerAllCards(Client& client) {
  for (int k = 0; k < client.table.Players[0].handCount; ++k) {
    if (IsRaised(client, k)) OwnCardControl(client, k)->SetTop(client.ui.HandBaseY);
  }
}

void cardImage0_MouseDown(Client& client, int index, const MouseEvent& e) {
  if (e.button == kRightButton) {
    if (MayGesture(client) && client.session.SessionActive) PlayByGesture(client);
    return;
  }
  // This test does not include MyTurn or MayAct, unlike the right-button gesture above.
  if (e.button != kLeftButton || !LocalSeatActs(client.table) || !IsOwnCardImage(client, index)) return;
  Control& card = *client.MainForm.cardImage[0][index];
  const double base = client.ui.HandBaseY;
  const bool raised = card.top() < base;
  // Tops grow downwards, so a card 100 high is raised by subtracting 20 from the base.
  card.SetTop(raised ? base : base - card.height() / 5);
  PlaySoundEffect(client, raised ? "pk/sys030.wav" : "pk/sys020.wav");
}

void Pic1_MouseDown(Client& client, const MouseEvent& e) {
  HideQuickPhrases(client);
  HideHistory(client);
  if (e.button == kRightButton && MayGesture(client)) {
    // Returning here skips the hiding of the Score and Hero windows.
    if (!client.session.SessionActive) return;
    PlayByGesture(client);
  }
  client.Score.form.Hide();
  client.Hero.form.Hide();
}

void RestoreGameButtonFaces(Client& client) {
  RestoreBidHover(client);
  auto& c = client.cards;
  const auto& pictures = client.ui.pictures.PlayButtonPictures;
  for (int b = 0; b < play_button::kCount; ++b) {
    // Only buttons whose hover flag is set get their normal picture again, which spares a reload
    // on each mouse move.
    if (!c.OperationHover[b]) continue;
    c.OperationHover[b] = false;
    LoadResourcePicture(client, pictures[kPlayButtonFaces[b]], *client.MainForm.Operation[b]);
  }
}

void Pic1_MouseMove(Client& client) {
  HideInformationCard(client);
  RestoreGameButtonFaces(client);
  RestoreToolbarFaces(client);
  RestoreTablePlates(client);
}

void Pic1_KeyDown(Client& client, int& keyCode) {
  auto& c = client.cards;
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
    c.AltSeen = true;
  } else if (keyCode == vk::kC) {
    c.CSeen = true;
  } else {
    // Any key other than Alt and C breaks the pair. The two may come in either order and need not
    // be held together, as releases are not looked at.
    c.AltSeen = c.CSeen = false;
  }
  if (c.AltSeen && c.CSeen) {
    c.AltSeen = c.CSeen = false;
    OpenChatWindow(client);
  }
}

void HideByUser(Client& client) {
  HideTable(client);
  // HidByUser keeps later timeouts from being counted, and HiddenAutoPlay makes the clocks start
  // at 1.
  client.cards.HidByUser = true;
  client.table.HiddenAutoPlay = true;
  client.ChuPai.form.Hide();
}

void Operation_Click(Client& client, int index) {
  auto& c = client.cards;
  if (!client.session.SessionActive || index < 0 || index >= play_button::kCount) return;
  if (index == play_button::kPass) StopPlayClock(client);
  if (client.ChuPai.form.visible()) client.ChuPai.form.Hide();
  // Buttons numbered up to kPass act on the turn and need MayAct; the others work without it.
  if (index <= play_button::kPass) {
    if (!c.MayAct) return;
    c.ConsecutiveTimeouts = 0;
  }
  switch (index) {
    case play_button::kPlay: PlaySelected(client); break;
    case play_button::kHint: ShowHint(client); break;
    case play_button::kPass: SendPass(client); break;
    case play_button::kSort:
      if (client.table.GameRunning) c.SortToggle = !c.SortToggle;
      break;
    case play_button::kLastRound:
      if (client.table.GameRunning && c.LastRoundAllowed) ShowLastRound(client);
      break;
    case play_button::kRestore: LowerAllCards(client); break;
  }
}

void Operation_MouseMove(Client& client, int index) {
  auto& c = client.cards;
  if (index < 0 || index >= play_button::kCount || c.OperationHover[index]) return;
  // The flag is set for the pass button too, so RestoreGameButtonFaces reloads its normal picture
  // although this method never changed it.
  c.OperationHover[index] = true;
  if (index == play_button::kPass) return;  // 过 has no highlighted face
  const auto& pictures = client.ui.pictures.PlayButtonPictures;
  LoadResourcePicture(client, pictures[kPlayButtonFaces[index] + kHighlighted], *client.MainForm.Operation[index]);
}

}  // namespace jj
