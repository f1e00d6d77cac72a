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
  return CardControl(client, 0, own.hand[slot].imageIndex);
}

bool IsRaised(const Client& client, int slot) {
  Control* card = OwnCardControl(client, slot);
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
  if (e.button != kLeftButton || !IsOwnCardImage(client, index)) return;
  Control& card = *client.MainForm.cardImage[0][index];
  const double base = client.ui.HandBaseY;
  const bool raised = card.top() < base;
  card.SetTop(raised ? base : base - card.height() / 5);
  PlaySoundEffect(client, raised ? "pk/sys030.wav" : "pk/sys020.wav");
}

void Pic1_MouseDown(Client& client, const MouseEvent& e) {
  if (e.button == kRightButton && MayGesture(client)) {
    if (!client.session.SessionActive) return;
    PlayByGesture(client);
  }
  client.Score.form.Hide();
  client.Hero.form.Hide();
}

void Pic1_MouseMove(Client& client) {
  HideInformationCard(client);
  RestoreBidHover(client);
  auto& c = client.cards;
  const auto& pictures = client.ui.pictures.PlayButtonPictures;
  for (int i = 0; i < 6; ++i) {
    if (!c.OperationHover[i]) continue;
    c.OperationHover[i] = false;
    LoadResourcePicture(client, pictures[i < 3 ? 3 * i : 2 * i + 3], *client.MainForm.Operation[i]);
  }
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
    c.AltSeen = c.CSeen = false;
  }
  if (c.AltSeen && c.CSeen) {
    c.AltSeen = c.CSeen = false;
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
  if (!client.session.SessionActive || index < 0 || index > 5) return;
  if (index == 2) StopPlayClock(client);
  if (client.ChuPai.form.visible()) client.ChuPai.form.Hide();
  if (index <= 2) {
    if (!c.MayAct) return;
    c.ConsecutiveTimeouts = 0;
  }
  switch (index) {
    case 0: PlaySelected(client); break;
    case 1: ShowHint(client); break;
    case 2: SendPass(client); break;
    case 3:
      if (client.table.GameRunning) c.SortToggle = !c.SortToggle;
      break;
    case 4:
      if (client.table.GameRunning && c.LastRoundAllowed) ShowLastRound(client);
      break;
    case 5: LowerAllCards(client); break;
  }
}

void Operation_MouseMove(Client& client, int index) {
  auto& c = client.cards;
  if (index < 0 || index > 5 || c.OperationHover[index]) return;
  c.OperationHover[index] = true;
  if (index == 2) return;  // 过 has no highlighted face
  const auto& pictures = client.ui.pictures.PlayButtonPictures;
  LoadResourcePicture(client, pictures[index < 2 ? 3 * index + 1 : 2 * index + 4], *client.MainForm.Operation[index]);
}

void WireSelection(Client& client) {
  auto& m = client.MainForm;
  for (int k = 0; k < 10; ++k) {
    m.cardImage[0][k]->onMouseDown = [&client, k](const MouseEvent& e) { cardImage0_MouseDown(client, k, e); };
  }
  m.Pic1->onMouseDown = [&client](const MouseEvent& e) { Pic1_MouseDown(client, e); };
  m.Pic1->onMouseMove = [&client](const MouseEvent&) { Pic1_MouseMove(client); };
  m.Pic1->onKeyDown = [&client](int& keyCode, int) { Pic1_KeyDown(client, keyCode); };
  for (int i = 0; i < static_cast<int>(m.btnJiaofen.size()); ++i) {
    m.btnJiaofen[i]->onClick = [&client, i] { PressBidButton(client, i); };
    m.btnJiaofen[i]->onMouseMove = [&client, i](const MouseEvent&) { btnJiaofen_MouseMove(client, i); };
  }
  for (int i = 0; i < 6; ++i) {
    m.Operation[i]->onClick = [&client, i] { Operation_Click(client, i); };
    m.Operation[i]->onMouseMove = [&client, i](const MouseEvent&) { Operation_MouseMove(client, i); };
  }
}

}  // namespace jj
