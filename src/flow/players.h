// Seating the people at the table: their portraits, names, coins and ready marks, the information
// card over a portrait and the chat line addressed by clicking one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/messages.h"
#include "table/seat_texts.h"

namespace jj {

class Client;

// Command 20: one person at the table.
void OnPlayerInfo(Client& client, const msg::PlayerInfo& info);
// Command 92: a player's coin change, found by account.
void OnCoinChange(Client& client, const msg::CoinChange& change);

// The pointer rests on portrait r: shows the information card for the person there.
void Tou_MouseMove(Client& client, int r);
// Portrait r clicked: addresses the chat line to that player.
void Tou_Click(Client& client, int r);
// Another player's seat (1..3) empty: no ready mark, portrait, name or information.
void VacateSeat(Client& client, int r);
// Hides the information card and the details window (the pointer is back on the table).
void HideInformationCard(Client& client);

// Seat r said ready for the next game, or not yet: its ready mark shows or hides.
void SetReady(Client& client, int r, bool ready);
// Gives every seat a voice: a distinct random slot per sex for sex 0 and 1.
void AssignVoices(Client& client);

// Applies a coin change (commands 91 and 92) to seat r's coins, never below 0, and its Cash label.
void AddCoinChange(Client& client, int r, const msg::CoinChange& change);

}  // namespace jj
