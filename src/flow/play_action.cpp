#include "flow/play_action.h"

#include "cards/rules.h"

#include <vector>

#include "flow/client.h"
#include "flow/clocks.h"
#include "flow/deal.h"
#include "flow/selection.h"
#include "protocol/messages.h"
#include "session/pump.h"
#include "session/rings.h"
#include "ui/card_view.h"
#include "ui/dialogs.h"
#include "ui/pictures.h"
#include "ui/sound.h"

namespace jj {

namespace {

msg::Play PlayAction(const Client& client, std::uint8_t kind) {
  msg::Play play;
  play.seat = client.table.Players[0].seatMask;
  play.action = kind;
  return play;
}

void HidePlayButtons(Client& client) {
  for (int b : play_button::kTurn) client.MainForm.Operation[b]->SetVisible(false);
}

}  // namespace

void ChuPai_Label1_Click(Client& client) { client.ChuPai.form.Hide(); }

void ShowRuleNotice(Client& client) { ShowOverTable(client.ChuPai.form, client.MainForm.form); }

void PlaySelected(Client& client) {
  auto& c = client.cards;
  auto& m = client.MainForm;
  PlayerRecord& own = client.table.Players[0];

  std::vector<CardCode> codes;
  std::vector<int> images;
  for (int k = 0; k < own.handCount && k < 10; ++k) {
    if (!IsRaised(client, k)) continue;
    codes.push_back(own.hand[k].code);
    images.push_back(own.hand[k].imageIndex);
  }
  if (codes.empty()) return;
  const int type = ClassifyPlay(codes);
  if (type == 0) return ShowRuleNotice(client);
  if (c.MustPlayHeartEight) {
    bool heartEight = false;
    for (CardCode code : codes) heartEight |= CardValue(code) == order::kEight && CardSuitMask(code) == suit::kHearts;
    if (!heartEight) return ShowRuleNotice(client);
  }
  if (c.TablePlayType != 0 && !PlayBeats(type, CardValue(codes[0]), c.TablePlayType, c.TablePlay[0] >> 8)) {
    return ShowRuleNotice(client);
  }

  c.MyTurn = false;
  StopPlayClock(client);
  for (int b : play_button::kTurn) {
    m.Operation[b]->SetVisible(false);
    m.Operation[b]->SetEnabled(false);
  }
  const int n = static_cast<int>(codes.size());
  msg::Play play = PlayAction(client, wire::play::kPlayCards);
  play.count = static_cast<std::uint8_t>(n);
  play.type = static_cast<std::uint8_t>(type);
  for (int i = 0; i < n && i < 10; ++i) play.ids[static_cast<std::size_t>(i)] = CardId(codes[i]);
  if (!c.MayAct) return;
  c.MayAct = false;
  SendPacket(client.session, play.Encode());

  c.TablePlayType = type;
  c.TablePlayCount = n;
  const double sx = client.ui.ScaleX;
  const Control& tableCard = *m.cardImage[1][0];
  for (int i = 0; i < n; ++i) {
    Control& card = *m.cardImage[0][images[i]];
    card.SetVisible(false);
    card.SetWidth(tableCard.width());
    card.SetHeight(tableCard.height());
    card.SetTop(own.playAnchorY);
    card.SetLeft(own.playAnchorX - (n * 0.11 + 0.39) * 90 * sx + i * 0.22 * card.width() * sx);
    card.SetVisible(true);
    ShowCardPicture(client, 0, images[i], CardPictureIndex(codes[i]));
    m.form.BringToFront(card);
    c.TableCards[0].images[i] = static_cast<std::int16_t>(images[i]);
    c.TablePlay[i] = CardValue(codes[i]) * 256 + CardSuitMask(codes[i]);
  }
  c.TableCards[0].count = n;

  // Compact the hand: code and image index move down together.
  for (int k = 0; k < own.handCount;) {
    if (IsRaised(client, k)) {
      for (int j = k; j + 1 < own.handCount; ++j) own.hand[j] = own.hand[j + 1];
      --own.handCount;
    } else {
      ++k;
    }
  }
  LayoutHand(client);

  if (own.handCount == 0 && c.FinishedCount < 3) {
    LoadResourcePicture(client, client.ui.pictures.FirstMarkPictures[c.FinishedCount], *m.first[0]);
    m.first[0]->SetVisible(true);
    m.form.BringToFront(*m.first[0]);
    own.finishPlace = static_cast<std::int16_t>(++c.FinishedCount);
  }
  client.ChuPai.form.Hide();
}

void SendPassPacket(Client& client) { SendPacket(client.session, PlayAction(client, wire::play::kPass).Encode()); }

void SendPass(Client& client) {
  auto& c = client.cards;
  auto& m = client.MainForm;
  PlaySoundEffect(client, "pk/sys080.wav");
  if (c.MayAct) SendPassPacket(client);
  DisarmTask(client.session, slot::kPlayCountdown);
  HideClock(client);
  c.MyTurn = false;
  HidePlayButtons(client);
  LowerAllCards(client);
  const auto& pictures = client.ui.pictures.PlayButtonPictures;
  for (int b : play_button::kTurn) {
    m.Operation[b]->SetEnabled(false);
    LoadResourcePicture(client, pictures[kPlayButtonFaces[b]], *m.Operation[b]);
  }
}

}  // namespace jj
