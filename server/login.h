// The answer to a login (command 18) and the seating that follows it, apart from any connection:
// the network layer and whatever else seats clients at a Room answer alike.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "accounts.h"
#include "options.h"
#include "room.h"
#include "protocol/packet.h"

namespace jj::server {

struct LoginAnswer {
  std::string account;
  std::uint8_t code = 0;  // byte 15 of the reply
  Packet reply;
  bool accepted() const;
};

LoginAnswer AnswerLogin(const Packet& request, const AccountBook& accounts, const ServerOptions& options);

// Seats an accepted account at the room. The room talks to the seat while it joins, so attach
// learns the seat first. Empty when the table is full.
std::optional<int> JoinRoom(Room& room, const std::string& account, Millis now,
                            const std::function<void(int seat)>& attach);

}  // namespace jj::server
