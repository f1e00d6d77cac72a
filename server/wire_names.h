// The protocol by name: every command of wire.h, which of wire.h's field tables it uses each way,
// and a packet written out field by field. The transcript and the scripts that build or read
// packets (--describe-protocol) take names and offsets from here, so that wire.h stays the one
// place an offset is written.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "protocol/field.h"
#include "protocol/packet.h"

namespace jj::server::wire_names {

struct Command {
  std::string_view name;
  std::uint8_t number;
};

struct Layout {
  std::string_view name;  // as the namespace of wire.h that holds the fields
  std::uint8_t command;
  bool in;   // client to server
  bool out;  // server to client
  std::span<const wire::Field> fields;
  // Where one command has several layouts one way, whether the packet is this one's; the layout
  // without a test is the one taken otherwise.
  bool (*matches)(const Packet&) = nullptr;
};

std::span<const Command> Commands();
std::span<const Layout> Layouts();

// Empty for a number no command has.
std::string_view CommandName(std::uint8_t number);

// The layout a packet going that way uses; null for an unknown command.
const Layout* LayoutOf(const Packet& packet, bool incoming);

// {"command":NAME,"layout":NAME,"fields":{NAME:VALUE,...}}: integers as numbers, rows as lists,
// texts decoded to UTF-8; the stamp is among the fields. Names are null for an unknown command.
std::string FieldsJson(const Packet& packet, bool incoming);

// The packet size, the command and stamp fields, the commands, every layout with its fields, the
// named values of some fields, the names of the cards, the parts of a card code (shift and mask
// of each) and the seat masks (the bits a mask travels in, and each seat's), as one JSON object.
std::string DescribeProtocol();

}  // namespace jj::server::wire_names
