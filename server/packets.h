// The server's side of the protocol: the builders of what the server sends and the readers of what
// clients send, over the shared messages of protocol/messages.h. Readers never trust a byte.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cards.h"
#include "declarations.h"
#include "game.h"
#include "profile.h"
#include "protocol/messages.h"

namespace jj::server {


// What command 20 says about one occupant.
struct PlayerInfo {
  Profile profile;
  PlayerStats stats;
  int seat = 0;
  bool ready = false;
  std::int32_t wealth = 0;
  bool plugin = false;  // byte 255: 0 lets the client use its props plug-in
};

// Builders. Seats are 0..3; they travel as masks.
Packet DealPacket(int ownSeat, std::span<const Card> cards, std::uint32_t gameNumber);
Packet PromptPacket(int seat, std::uint16_t mask, std::uint8_t seconds);
Packet DeclarationPacket(const Announcement& announcement, const FlagTable& flags);
Packet TurnPacket(const TurnEvent& turn, std::uint8_t seconds);
// The seat's round-end record: the cards it still holds go into the record's row.
Packet RoundEndPacket(int seat, std::span<const Card> cardsLeft, msg::RoundEnd record);
Packet StartPacket(bool shuffleNext, bool shuffleNow, std::int32_t wealth);
Packet StatusPacket(std::uint8_t kind);
Packet CoinCheckPacket(std::uint8_t seats, std::uint8_t roomHint);
Packet PlayerInfoPacket(const PlayerInfo& info, int ownSeat);
Packet PlayerLeftPacket(const std::string& account);
Packet PlayerReadyPacket(const std::string& account);
Packet OwnCoinsPacket(std::int64_t change);
Packet PlayerCoinsPacket(const std::string& account, std::int64_t change);
Packet ReconnectReplyPacket(std::uint8_t code);
// A chat line from a seat: GBK text (cut to the field at a character boundary), addressed seat
// mask or 0, and an optional voice code.
Packet ChatPacket(int fromSeat, std::string_view gbkText, std::uint8_t target, char voiceLetter = 0,
                  std::uint8_t voiceNumber = 0);

// Readers of client packets.
struct PlayAction {
  bool pass = false;
  std::vector<std::uint8_t> ids;
};
// Empty when byte 15 is neither a pass nor a play, or the count is 0 or above ten.
std::optional<PlayAction> ReadPlayAction(const Packet& packet);

// A props use (command 45, kind 2): the prop and the seat mask it is used on, 0 for the table.
struct PropUse {
  int prop = 0;
  std::uint8_t target = 0;
};
// Empty unless the kind is a use of a known prop.
std::optional<PropUse> ReadPropUse(const Packet& packet);

}  // namespace jj::server
