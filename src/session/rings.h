// The receive ring, the send queue and the outgoing holds: the only way bytes cross the socket.
#pragma once

#include "protocol/packet.h"

namespace jj {

struct Session;

// Queues one packet; the pump writes it later. A chat line takes its text from the pending chat
// text; a chat packet with nothing pending is not queued at all.
void SendPacket(Session& session, const Packet& packet);

// Socket events.
void Winsock1_DataArrival(Session& session);
void Winsock1_Close(Session& session);

// Pump tasks (slots 0 and 1).
void SendTask(Session& session);
void ReceiveTask(Session& session);

bool SocketConnected(const Session& session);

// Writes a packet straight to the socket, bypassing the queue (login, leave).
void WriteToSocket(Session& session, const Packet& packet);

// Hold control.
void ArmRoundEndHolds(Session& session);  // every round-end record
void ReleaseHolds(Session& session);      // the deal
void ClearHolds(Session& session);        // the login reply

}  // namespace jj
