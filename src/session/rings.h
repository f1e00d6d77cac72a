// The receive ring, the send queue and the outgoing holds: the only way bytes cross the socket.
#pragma once

#include "protocol/packet.h"

namespace jj {

class Client;

// Queues one packet; the pump writes it later. A chat line takes its text from the pending chat
// text; a chat packet with nothing pending is not queued at all.
void SendPacket(Client& client, const Packet& packet);

// Socket events.
void Winsock1_DataArrival(Client& client);
void Winsock1_Close(Client& client);

// Pump tasks (slots 0 and 1).
void SendTask(Client& client);
void ReceiveTask(Client& client);

// Writes a packet straight to the socket, bypassing the queue (login, leave).
void WriteToSocket(Client& client, const Packet& packet);

// Hold control.
void ArmRoundEndHolds(Client& client);   // every round-end record
void ReleaseHolds(Client& client);       // the deal
void ClearHolds(Client& client);         // the login reply

}  // namespace jj
