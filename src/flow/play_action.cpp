/*
 * Turns the raised cards into a play, or sends a pass, for the local player. PlaySelected and
 * SendPass close the turn on screen and build their packets through PlayAction, which stamps seat
 * 0's mask and the action kind. MayAct decides whether a packet goes out; SendPassPacket does not
 * test it, so that is its callers' job.
 */
#include "flow/play_action.h"

#include "cards/hand.h"
#include "flow/client.h"
#include "flow/clocks.h"
#include "flow/deal.h"
#include "flow/selection.h"
#include "protocol/messages.h"
#include "session/pump.h"
#include "session/rings.h"
#include "ui/card_view.h"
#include "ui/notice_view.h"
#include "ui/pictures.h"
#include "ui/sound.h"
#include "ui/turn_view.h"

namespace jj {

namespace {

msg::Play PlayAction(const Client& client, std::uint8_t kind) {
  msg::Play play;
  play.seat = client.table.Players[0].seatMask;
  play.action = kind;
  return play;
}

}  // namespace

void ChuPai_Label1_Click(Client& client) { client.ChuPai.form.Hide(); }

void PlaySelected(Client& client) {
  auto& c = client.cards;
  const ChosenPlay chosen = ChosenCards(client);
  if (chosen.codes.empty()) return;
  if (!MayPlay(c, chosen)) return ShowRuleNotice(client);

  // The turn closes on screen even when MayAct is already false. MayAct drops before the packet is
  // built, so a repeated call sends nothing until it is set again.
  c.MyTurn = false;
  StopPlayClock(client);
  PutAwayTurnButtons(client);
  if (!c.MayAct) return;
  c.MayAct = false;
  msg::Play play = PlayAction(client, wire::play::kPlayCards);
  play.count = static_cast<std::uint8_t>(chosen.codes.size());
  play.type = static_cast<std::uint8_t>(chosen.type);
  for (std::size_t i = 0; i < chosen.codes.size() && i < play.ids.size(); ++i) play.ids[i] = CardId(chosen.codes[i]);
  SendPacket(client.session, play.Encode());

  const int place = RecordOwnPlay(client, chosen);
  ShowOwnPlay(client, chosen);
  LayoutHand(client);
  if (place != 0) ShowFinishingPlace(client, 0, place);
  client.ChuPai.form.Hide();
}

void SendPassPacket(Client& client) { SendPacket(client.session, PlayAction(client, wire::play::kPass).Encode()); }

void SendPass(Client& client) {
  auto& c = client.cards;
  PlaySoundEffect(client, "pk/sys080.wav");
  // Only the packet depends on MayAct; the clean-up of clock, buttons and raised cards runs either
  // way.
  if (c.MayAct) SendPassPacket(client);
  DisarmTask(client.session, slot::kPlayCountdown);
  HideClock(client);
  c.MyTurn = false;
  HideTurnButtons(client);
  LowerAllCards(client);
  ResetTurnButtonFaces(client);
}

}  // namespace jj
