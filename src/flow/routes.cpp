/*
 * Sends each incoming packet to the handler for its command. RoutePacket looks the command up in a
 * table built from kRoutes; most rows decode the packet into a message first, while plug-in rows
 * pass it on untouched. A command without a row goes to the plug-in.
 */
#include "flow/routes.h"

#include <array>

#include "flow/chat.h"
#include "flow/client.h"
#include "flow/connection_messages.h"
#include "flow/deal.h"
#include "flow/declarations.h"
#include "flow/own_declaration.h"
#include "flow/players.h"
#include "flow/presence.h"
#include "flow/round_end.h"
#include "flow/status.h"
#include "flow/turns.h"
#include "protocol/messages.h"
#include "session/reconnect.h"
#include "session/rings.h"

namespace jj {

namespace {

using Apply = void (*)(Client&, const Packet&);

// One row of the routing list; apply takes the raw packet, so decoding is the row's own business.
struct Route {
  std::uint8_t command;
  Apply apply;
};

// Decodes the packet into M and hands it to the handler.
template <typename M, void (*Handler)(Client&, const M&)>
void Decoded(Client& client, const Packet& p) {
  Handler(client, M::Decode(p));
}

// Plug-in messages travel whole.
void PluginMessage(Client& client, const Packet& p) { client.plugin.RecMsg(p); }

void PluginScoreMessage(Client& client, const Packet& p) {
  if (!client.plugin.Loaded()) return;
  client.plugin.RecMsg(p);
  // Set only after the plug-in has received the message, because ResultsStep takes the flag as its
  // cue to fetch the scores from it. Without a plug-in the flag stays unset.
  client.table.ScoreInfoAnnounced = true;
}

void ChatOrPluginMessage(Client& client, const Packet& p) {
  if (wire::chat::IsPluginMessage(p)) return PluginMessage(client, p);
  OnChatLine(client, msg::ChatLine::Decode(p));
}

void Deal(Client& client, const msg::Deal& deal) {
  // The arrival step runs first, on the same decoded message, before OnDeal acts on it.
  OnDealArrived(client, deal);
  OnDeal(client, deal);
}

// A new command needs just a row here. Each command should appear once, since a later row would
// overwrite an earlier one in the table.
constexpr Route kRoutes[] = {
    {cmd::kDeal, Decoded<msg::Deal, Deal>},
    {cmd::kDeclarePrompt, Decoded<msg::DeclarePrompt, OnDeclarePrompt>},
    {cmd::kDeclare, Decoded<msg::Declaration, OnDeclaration>},
    {cmd::kTurn, Decoded<msg::Turn, OnTurn>},
    {cmd::kRoundEnd, Decoded<msg::RoundEnd, OnRoundEnd>},
    {cmd::kTableStatus, Decoded<msg::TableStatus, OnTableStatus>},
    {cmd::kLogin, Decoded<msg::LoginReply, OnLoginReply>},
    {cmd::kChat, ChatOrPluginMessage},
    {cmd::kPlayerInfo, Decoded<msg::PlayerInfo, OnPlayerInfo>},
    {cmd::kPlayerLeft, Decoded<msg::PlayerLeft, OnPlayerLeft>},
    {cmd::kServerClose, Decoded<msg::ServerClose, OnServerClose>},
    {cmd::kPlayerReady, Decoded<msg::PlayerReady, OnPlayerReady>},
    {cmd::kReconnectReply, Decoded<msg::ReconnectReply, OnReconnectReply>},
    {cmd::kPluginA, PluginMessage},
    {cmd::kPluginB, PluginMessage},
    {cmd::kPluginScore, PluginScoreMessage},
    {cmd::kOwnCoins, Decoded<msg::CoinChange, OnOwnCoins>},
    {cmd::kPlayerCoins, Decoded<msg::CoinChange, OnCoinChange>},
};

// Command byte to handler, built once from the rows above.
constexpr std::array<Apply, 256> MakeTable() {
  // Starts with null entries, which RoutePacket relies on to recognise commands that have no row.
  std::array<Apply, 256> table{};
  for (const Route& r : kRoutes) table[r.command] = r.apply;
  return table;
}

constexpr std::array<Apply, 256> kTable = MakeTable();

}  // namespace

void RoutePacket(Client& client, const Packet& packet) {
  // The table has an entry for each value a byte can hold, 0 to 255, so the lookup needs no range
  // check.
  const Apply apply = kTable[packet.command()];
  (apply ? apply : PluginMessage)(client, packet);
}

}  // namespace jj
