#include "session/connect.h"

#include "session/proxy.h"
#include "session/session.h"

namespace jj {

namespace {

void ConnectDirect(Session& s) {
  s.Winsock1->SetRemoteHost(s.launch.host);
  s.Winsock1->SetRemotePort(s.launch.port);
  // On a reconnect the socket may still be in use from the last attempt, so it is closed before
  // Connect.
  if (s.Winsock1->State() != kSocketClosed) s.Winsock1->Close();
  s.Winsock1->Connect();
  s.TimerBong.Start();
  s.slots[slot::kLogin].Arm();
}

}  // namespace

void StartSession(Session& s, ParsedLaunch launch) {
  s.launch = std::move(launch.params);
  s.LobbyTitle = s.launch.lobbyTitle;
  s.TimerBong.Stop();
  s.DirectToServer = true;
  s.LoginPacket = BuildLoginPacket(s.launch.account, launch.password);
  // Writing through volatile keeps the compiler from dropping these writes as useless.
  for (auto& ch : launch.password) const_cast<volatile char&>(ch) = 0;
  launch.password.clear();
  if (s.launch.connectMode == kConnectProxy) TakeProxyCredentials(s);
  OpenConnection(s);
}

void OpenConnection(Session& s, bool reconnectAttempt) {
  // A link lost in the middle of a packet left its start in the ring: the new connection starts on
  // a packet boundary, and the server brings a returning client up to date. What was sent goes
  // whole or not at all, as the old socket drops its unsent bytes when it is closed.
  s.ReceiveRing.DropPartialPacket();
  if (s.launch.connectMode == kConnectDirect) {
    ConnectDirect(s);
  } else if (s.launch.connectMode == kConnectProxy) {
    s.slots[slot::kLogin].Disarm();
    StartProxyHandshake(s, reconnectAttempt);
  }
}

void ReconnectForLobby(Session& s) {
  s.DirectToServer = true;
  OpenConnection(s);
}

}  // namespace jj
