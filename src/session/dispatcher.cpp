#include "session/dispatcher.h"

#include "session/lobby.h"
#include "session/rings.h"
#include "session/session.h"

namespace jj {

namespace {

// What the session itself does with a message, before the table sees it: the holds and the
// flags. A message that does not decode is refused here as it would be above. The deal's game
// number and the lobby's note wait for the table's window to come up (GameStarted).
void TakeOwnPart(Session& s, const Packet& packet) {
  switch (packet.command()) {
    case cmd::kDeal:
      msg::Deal::Decode(packet);
      DealArrived(s);
      break;
    case cmd::kRoundEnd:
      msg::RoundEnd::Decode(packet);
      ArmRoundEndHolds(s);
      break;
    case cmd::kLogin:
      LoginReplyArrived(s, msg::LoginReply::Decode(packet).result);
      break;
    default:
      break;
  }
}

}  // namespace

void DispatchPacket(Session& s, const Packet& packet) {
  if (packet.command() != cmd::kReconnectReply) {
    s.set_stamp(wire::kStamp.Get(packet));
  }
  try {
    TakeOwnPart(s, packet);
    s.events.PacketArrived(packet);
  } catch (const ProgramEnd&) {
    throw;
  } catch (...) {
    // One bad packet costs that packet, never the session.
    s.platform.Wait(2000);
    RestoreLobby(s);
  }
}

void DealArrived(Session& s) {
  ReleaseHolds(s);
  s.DealtSinceLogin = true;
}

void GameStarted(Session& s, std::uint32_t gameNumber) {
  // A game number with its top bit set does not fit the signed value the reconnect carries.
  if (gameNumber >= 0x80000000u) throw PacketRangeError("game number out of range");
  s.GameNumber = gameNumber;
  s.g_bTimeLimit = true;
}

void GameAnnounced(Session& s) {
  NotifyLobby(s, lobby_msg::kDealt);
  s.TimerKeepAlive.Stop();
}

void LoginReplyArrived(Session& s, std::uint8_t result) {
  s.TimerKeepAlive.SetInterval(kKeepAliveIntervalMs);
  s.TimerKeepAlive.Start();
  ClearHolds(s);
  s.LoginSent = false;
  s.DealtSinceLogin = false;
  s.g_bTimeLimit = true;
  if (result == wire::login_reply::kAccepted) {
    s.SessionActive = true;
    s.ReconnectAllowed = true;
    NotifyLobby(s, lobby_msg::kLoggedIn);
  } else {
    NotifyLobby(s, lobby_msg::kConnecting);
  }
}

}  // namespace jj
