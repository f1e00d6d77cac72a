// The one way in for packets: the session stamp, the hand-over upward, the error trap.
#pragma once

#include <cstdint>

#include "protocol/messages.h"

namespace jj {

struct Session;

// Takes the stamp from every packet but the reconnect reply, does the session's own part of a deal,
// a round end or a login reply, then hands the packet to the table (which finishes the deal's part
// once its window is up). A handler that fails costs that
// packet: two seconds' wait, the lobby restored, the session on.
void DispatchPacket(Session& session, const Packet& packet);

// The session's own part of the messages, which DispatchPacket runs before the table's.
// The deal, before anything else: the holds go out.
void DealArrived(Session& session);
// The deal's game number, which the reconnect request carries back; a number the reconnect cannot
// carry is a PacketRangeError. The table calls it after bringing its window up, so that a bad
// number still leaves the window restored.
void GameStarted(Session& session, std::uint32_t gameNumber);
// After the game number: the lobby told of the deal, the keep-alive stopped.
void GameAnnounced(Session& session);
// The login reply: the keep-alive, the holds, the flags, and the lobby told.
void LoginReplyArrived(Session& session, std::uint8_t result);

}  // namespace jj
