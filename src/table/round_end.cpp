/*
 * Readies the client for the next game when the player continues: the button and countdown are
 * settled first, the table is cleared if that is still due, and the ready action goes out last.
 * GameButtonPressed[2] stops a second press from sending it again, and NextGamePrepared keeps a
 * prepared table from being cleared twice.
 */
#include "table/round_end.h"

#include "client.h"
#include "session/handlers.h"
#include "session/leave.h"
#include "session/rings.h"
#include "session/wire.h"
#include "ui/pictures.h"

namespace jj {

void OnRoundEnd(Client& client, const Packet&) { client.table.PlayerCount = 0; }
void ReadyCountdownStep(Client&) {}

void SendReady(Client& client) {
  Packet ready(cmd::kTableStatus);
  ready.Put(off::kSeat, client.table.Players[0].seatMask);
  ready.Put(off::kResult, wire::seat_action::kReady);
  SendPacket(client, ready);
}

void ContinuePressed(Client& client) {
  auto& t = client.table;
  auto& m = client.MainForm;
  if (t.GameButtonPressed[2]) return;
  LoadResourcePicture(client, client.ui.pictures.GameButtonPictures[6], *m.AnNiu[2]);
  m.OK[0]->SetVisible(true);
  m.form.BringToFront(*m.OK[0]);
  client.session.slots[slot::kReadyCountdown].Disarm();
  m.Time_Img->SetVisible(false);
  m.Number->SetVisible(false);
  t.GameButtonPressed[2] = true;
  if (t.StayAfterClose) {
    t.StayAfterClose = false;
    client.TimerBong.Stop();
    if (client.frmOtherExit.form.visible()) client.frmOtherExit.form.Unload();
    // Dropping the flag makes the block further down run too, so the round state is also cleared
    // after the session ends.
    t.NextGamePrepared = false;
    EndSession(client);
    ClearMatchState(client);
    ResetTable(client);
  }
  if (!t.NextGamePrepared) {
    ResetTable(client);
    ClearRoundState(client);
    t.NextGamePrepared = true;
  }
  SendReady(client);
}

}  // namespace jj
