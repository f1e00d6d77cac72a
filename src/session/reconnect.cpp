#include "session/reconnect.h"

#include "session/connect.h"
#include "session/lobby.h"
#include "session/rings.h"
#include "session/session.h"

namespace jj {

void TimerKeepAlive_Timer(Session& s) { SendPacket(s, msg::KeepAlive{s.events.OwnSeatMask()}.Encode()); }

void ConnectionWatch(Session& s) {
  if (SocketConnected(s)) return;
  s.events.ConnectionDown();
  if (!LobbyWindowExists(s)) EndProgram();
  // Before the login was answered there is no game to come back to: the watch keeps polling.
  if (!s.ReconnectAllowed) return;
  s.SessionActive = false;
  s.slots[slot::kConnectionWatch].Disarm();
  s.events.ReconnectNeeded();
}

void SendReconnectRequest(Session& s) {
  Packet& request = s.LoginPacket;
  request.set_command(cmd::kReconnect);
  wire::kStamp.Put(request, s.stamp());
  wire::login::kGameNumber.Put(request, s.GameNumber);
  s.DirectToServer = true;
  if (s.Winsock1) s.Winsock1->Close();
  OpenConnection(s, true);
}

void ReconnectAccepted(Session& s) {
  s.SessionActive = true;
  s.reconnected = true;
}

}  // namespace jj
