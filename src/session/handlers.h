// Entry points of the handlers the dispatcher routes to, by command.
#pragma once

#include "protocol/packet.h"

namespace jj {

class Client;

void OnDeal(Client& client, const Packet& packet);             // 1, the hand and its animation
void OnDeclarePrompt(Client& client, const Packet& packet);    // 2
void OnDeclaration(Client& client, const Packet& packet);      // 3
void OnTurn(Client& client, const Packet& packet);             // 6
void OnRoundEnd(Client& client, const Packet& packet);         // 9
void OnTableStatus(Client& client, const Packet& packet);      // 16
void OnChatLine(Client& client, const Packet& packet);         // 19, a chat line
void OnPlayerInfo(Client& client, const Packet& packet);       // 20
void OnPlayerLeft(Client& client, const Packet& packet);       // 21
void OnPlayerReady(Client& client, const Packet& packet);      // 23
void OnReconnectReply(Client& client, const Packet& packet);   // 29
void OnOwnCoins(Client& client, const Packet& packet);         // 91
void OnCoinChange(Client& client, const Packet& packet);       // 92
void OnOtherCommand(Client& client, const Packet& packet);     // anything else: the plug-in's

}  // namespace jj
