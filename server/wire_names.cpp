/*
 * Turns packets and the protocol itself into JSON, working from two constant tables: the commands
 * with their numbers, and the layouts that tie a command and a direction to its fields. LayoutOf
 * picks the table row for a packet, FieldsJson writes that row's fields with the packet's values,
 * and DescribeProtocol writes the tables themselves, so scripts and transcripts see the same
 * names. The checks after the tables run at compile time and stop the build when a row breaks a
 * rule the lookups rely on. Nothing here changes after it is built, so calls need no particular
 * order.
 */
#include "wire_names.h"

#include <array>
#include <utility>
#include <vector>

#include "protocol/card_names.h"
#include "protocol/json_text.h"
#include "protocol/wire.h"
#include "table.h"

namespace jj::server::wire_names {
namespace {

using wire::Field;
using wire::Order;

bool IsStart(const Packet& p) { return wire::status::kKind.Get(p) == wire::status::kStart; }
// Takes every kind from kCoinCheck upward, not just that one value. A kind that neither this nor
// IsStart accepts falls through to the plain "status" row.
bool IsCoinCheck(const Packet& p) { return wire::status::kKind.Get(p) >= wire::status::kCoinCheck; }

// The status packets that say only their kind.
constexpr auto kStatusKindOnly = wire::Fields(wire::status::kKind);

// CommandName returns the first row with a number, and the names become keys of one JSON object,
// so both must stay unique. A new command also needs a row without a test in kLayouts, or
// OneFallbackEachWay stops the build.
constexpr Command kCommands[] = {
    {"deal", cmd::kDeal},
    {"declare_prompt", cmd::kDeclarePrompt},
    {"declare", cmd::kDeclare},
    {"turn", cmd::kTurn},
    {"play", cmd::kPlay},
    {"round_end", cmd::kRoundEnd},
    {"table_status", cmd::kTableStatus},
    {"login", cmd::kLogin},
    {"chat", cmd::kChat},
    {"player_info", cmd::kPlayerInfo},
    {"player_left", cmd::kPlayerLeft},
    {"server_close", cmd::kServerClose},
    {"player_ready", cmd::kPlayerReady},
    {"keep_alive", cmd::kKeepAlive},
    {"reconnect", cmd::kReconnect},
    {"reconnect_reply", cmd::kReconnectReply},
    {"plugin_a", cmd::kPluginA},
    {"plugin_b", cmd::kPluginB},
    {"plugin_score", cmd::kPluginScore},
    {"own_coins", cmd::kOwnCoins},
    {"player_coins", cmd::kPlayerCoins},
};

// A layout with a test comes before the one of the same command and way without.
constexpr Layout kLayouts[] = {
    {"deal", cmd::kDeal, false, true, wire::deal::kFields},
    {"declare_prompt", cmd::kDeclarePrompt, false, true, wire::declare_prompt::kFields},
    {"declaration", cmd::kDeclare, false, true, wire::declaration::kFields},
    {"declare_choice", cmd::kDeclare, true, false, wire::declare_choice::kFields},
    {"turn", cmd::kTurn, false, true, wire::turn::kFields},
    {"play", cmd::kPlay, true, false, wire::play::kFields},
    {"round_end", cmd::kRoundEnd, false, true, wire::round_end::kFields},
    {"status.start", cmd::kTableStatus, false, true, wire::status::kStartFields, IsStart},
    {"status.coin_check", cmd::kTableStatus, false, true, wire::status::kCoinCheckFields, IsCoinCheck},
    {"status", cmd::kTableStatus, false, true, kStatusKindOnly},
    {"seat_action", cmd::kTableStatus, true, false, wire::seat_action::kFields},
    {"login", cmd::kLogin, true, false, wire::login::kFields},
    {"login_reply", cmd::kLogin, false, true, wire::login_reply::kFields},
    {"plugin", cmd::kChat, true, true, wire::plugin::kFields, wire::chat::IsPluginMessage},
    {"chat", cmd::kChat, true, true, wire::chat::kFields},
    {"player_info", cmd::kPlayerInfo, false, true, wire::player_info::kFields},
    {"player_left", cmd::kPlayerLeft, false, true, wire::player_left::kFields},
    {"server_close", cmd::kServerClose, false, true, wire::server_close::kFields},
    {"player_ready", cmd::kPlayerReady, false, true, wire::player_ready::kFields},
    {"keep_alive", cmd::kKeepAlive, true, false, wire::keep_alive::kFields},
    {"login", cmd::kReconnect, true, false, wire::login::kFields},
    {"reconnect_reply", cmd::kReconnectReply, false, true, wire::reconnect_reply::kFields},
    {"plugin", cmd::kPluginA, false, true, wire::plugin::kFields},
    {"plugin", cmd::kPluginB, true, true, wire::plugin::kFields},
    {"plugin", cmd::kPluginScore, false, true, wire::plugin::kFields},
    {"coins", cmd::kOwnCoins, false, true, wire::coins::kFields},
    {"coins", cmd::kPlayerCoins, false, true, wire::coins::kFields},
};

// A reader finds a field by its name alone: no two of a layout share one, and none is the stamp's,
// which every packet's fields carry besides.
constexpr bool NamesAreKeys() {
  for (const Layout& l : kLayouts) {
    for (std::size_t i = 0; i < l.fields.size(); ++i) {
      // FieldsJson writes the stamp after the layout's own fields in the same object, so a field
      // of that name would give a duplicate key.
      if (l.fields[i].name == wire::kStamp.field.name) return false;
      for (std::size_t j = i + 1; j < l.fields.size(); ++j) {
        if (l.fields[i].name == l.fields[j].name) return false;
      }
    }
  }
  return true;
}
static_assert(NamesAreKeys());

// Each way of a command has exactly one layout to fall back on.
constexpr bool OneFallbackEachWay() {
  // One way may have no layout at all, as long as the other has one: "deal" counts in 0 and out 1
  // and passes.
  for (const Command& c : kCommands) {
    int in = 0;
    int out = 0;
    for (const Layout& l : kLayouts) {
      // Rows with a test are not fallbacks and don't count. For table_status this skips
      // status.start and status.coin_check, leaving "status" for out and "seat_action" for in, one
      // each.
      if (l.command != c.number || l.matches != nullptr) continue;
      in += l.in ? 1 : 0;
      out += l.out ? 1 : 0;
    }
    if (in > 1 || out > 1 || in + out == 0) return false;
  }
  return true;
}
static_assert(OneFallbackEachWay());

struct NamedValue {
  std::string_view name;
  unsigned value;
};

// Values of some fields by name, for scripts that would otherwise write the numbers.
const std::vector<std::pair<std::string_view, std::vector<NamedValue>>>& NamedValues() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid. The part of a key before the dot is a layout name from kLayouts. Being a vector, it
  // keeps this order in the output.
  static const std::vector<std::pair<std::string_view, std::vector<NamedValue>>> values = {
      {"turn.state",
       {{"follow", round_state::kFollow},
        {"wonLead", round_state::kWonLead},
        {"handedLead", round_state::kHandedLead},
        {"over", round_state::kOver}}},
      {"play.action", {{"pass", wire::play::kPass}, {"playCards", wire::play::kPlayCards}}},
      {"declare_choice.choice",
       {{"pass", decl::kPass},
        {"counterKick", decl::kCounterKick},
        {"kick", decl::kKick},
        {"surrender", decl::kSurrender},
        {"declare", decl::kDeclare},
        {"seize", decl::kSeize},
        {"openingKick", decl::kOpeningKick},
        {"openingDeclare", decl::kOpeningDeclare},
        {"alone", decl::kAlone},
        {"openingSeize", decl::kOpeningSeize}}},
      {"round_end.sign", {{"won", wire::round_end::kWon}, {"lost", wire::round_end::kLost}}},
      {"status.kind",
       {{"start", wire::status::kStart},
        {"nothing", wire::status::kNothing},
        {"closeAd", wire::status::kCloseAd},
        {"coinCheck", wire::status::kCoinCheck}}},
      {"seat_action.action", {{"leave", wire::seat_action::kLeave}, {"ready", wire::seat_action::kReady}}},
      {"login_reply.result",
       {{"accepted", wire::login_reply::kAccepted}, {"cannotStart", wire::login_reply::kCannotStart}}},
      {"reconnect_reply.result",
       {{"accepted", wire::reconnect_reply::kAccepted},
        {"badCredentials", wire::reconnect_reply::kBadCredentials},
        {"noSuchGame", wire::reconnect_reply::kNoSuchGame},
        {"unknownStamp", wire::reconnect_reply::kUnknownStamp}}},
  };
  return values;
}

// Reads the i-th integer of a field; i must be below the field's count. Bytes 01 02 give 258 in
// big-endian order and 513 in little-endian. The result holds eight bytes, so an integer field
// must not be wider.
std::uint64_t Element(const Packet& p, const Field& f, std::size_t i) {
  const std::size_t at = f.offset + i * f.step();
  std::uint64_t value = 0;
  for (std::size_t b = 0; b < f.width; ++b) {
    if (f.order == Order::kLittleEndian) {
      // The cast comes before the shift because a byte would otherwise be promoted to int, too
      // narrow for the upper bytes of a wide field.
      value |= static_cast<std::uint64_t>(p.Get(at + b)) << (8 * b);
    } else {
      value = (value << 8) | p.Get(at + b);
    }
  }
  return value;
}

void AppendValue(std::string& out, const Packet& p, const Field& f) {
  // Text is handled first because its width is the length of the text, not the size of an integer
  // that Element could read.
  if (f.order == Order::kText) {
    AppendJsonString(out, wire::Text(f.name, f.offset, f.width, f.encoding).Get(p));
    return;
  }
  // A single value is a bare number and any other count a list, so three values might read [5,0,7]
  // and a count of zero gives [].
  if (f.count == 1) {
    out += std::to_string(Element(p, f, 0));
    return;
  }
  out += '[';
  for (std::size_t i = 0; i < f.count; ++i) {
    if (i > 0) out += ',';
    out += std::to_string(Element(p, f, i));
  }
  out += ']';
}

std::string_view OrderName(Order order) {
  switch (order) {
    case Order::kByte:
      return "byte";
    case Order::kBigEndian:
      return "bigEndian";
    case Order::kLittleEndian:
      return "littleEndian";
    case Order::kText:
      break;
  }
  // Reached by kText. Without a default in the switch, a compiler can warn when a new order is
  // added but not named here.
  return "text";
}

std::string_view EncodingName(wire::Encoding encoding) {
  switch (encoding) {
    case wire::Encoding::kSingleByte:
      return "singleByte";
    case wire::Encoding::kDoubleByte:
      return "doubleByte";
    case wire::Encoding::kMixed:
      break;
  }
  return "mixed";
}

void AppendField(std::string& out, const Field& f) {
  out += "{\"name\":";
  AppendJsonString(out, f.name);
  out += ",\"offset\":" + std::to_string(f.offset) + ",\"width\":" + std::to_string(f.width) + ",\"order\":";
  AppendJsonString(out, OrderName(f.order));
  // A script finds element i at offset + i * stride, the same sum Element uses.
  out += ",\"count\":" + std::to_string(f.count) + ",\"stride\":" + std::to_string(f.step());
  if (f.order == Order::kText) {
    out += ",\"encoding\":";
    AppendJsonString(out, EncodingName(f.encoding));
  }
  out += '}';
}

// Writes a key with its object but no comma; the caller separates the parts. A shift of 4 and a
// mask of 15 under "suit" would give "suit":{"shift":4,"mask":15}.
void AppendPart(std::string& out, std::string_view name, const CardCodePart& part) {
  AppendJsonString(out, name);
  out += ":{\"shift\":" + std::to_string(part.shift) + ",\"mask\":" + std::to_string(part.mask) + '}';
}

void AppendNameOrNull(std::string& out, std::string_view name) {
  if (name.empty()) {
    out += "null";
  } else {
    AppendJsonString(out, name);
  }
}

}  // namespace

std::span<const Command> Commands() { return kCommands; }
std::span<const Layout> Layouts() { return kLayouts; }

std::string_view CommandName(std::uint8_t number) {
  for (const Command& c : kCommands) {
    if (c.number == number) return c.name;
  }
  return {};
}

// Also returns null for a known command going a way it has no layout for, such as an incoming
// "deal". The result points into kLayouts, so the caller must not free it.
const Layout* LayoutOf(const Packet& packet, bool incoming) {
  for (const Layout& l : kLayouts) {
    if (l.command != packet.command() || !(incoming ? l.in : l.out)) continue;
    // The first fitting row wins. This is why rows with a test must stand above their fallback,
    // which would otherwise take every packet.
    if (l.matches == nullptr || l.matches(packet)) return &l;
  }
  return nullptr;
}

// Values are written as they stand in the packet; hiding one is up to the caller.
std::string FieldsJson(const Packet& packet, bool incoming) {
  const Layout* layout = LayoutOf(packet, incoming);
  std::string out = "{\"command\":";
  AppendNameOrNull(out, CommandName(packet.command()));
  out += ",\"layout\":";
  AppendNameOrNull(out, layout != nullptr ? layout->name : std::string_view());
  out += ",\"fields\":{";
  if (layout != nullptr) {
    for (const Field& f : layout->fields) {
      AppendJsonString(out, f.name);
      out += ':';
      AppendValue(out, packet, f);
      // The comma is right even after the last field, since the stamp always follows. Without a
      // layout the stamp is the only field.
      out += ',';
    }
  }
  AppendJsonString(out, wire::kStamp.field.name);
  out += ':';
  AppendValue(out, packet, wire::kStamp);
  out += "}}";
  return out;
}

std::string DescribeProtocol() {
  std::string out = "{\"size\":" + std::to_string(kPacketSize) + ",\"common\":[";
  AppendField(out, wire::kCommand);
  out += ',';
  AppendField(out, wire::kStamp);
  out += "],\"commands\":{";
  for (const Command& c : kCommands) {
    // An opening brace at the end of the text means no entry has been written yet, so the first
    // one gets no comma. The other lists here use the same test or the loop index.
    if (out.back() != '{') out += ',';
    AppendJsonString(out, c.name);
    out += ':' + std::to_string(c.number);
  }
  out += "},\"layouts\":[";
  for (const Layout& l : kLayouts) {
    if (out.back() != '[') out += ',';
    out += "{\"name\":";
    AppendJsonString(out, l.name);
    out += ",\"command\":";
    AppendJsonString(out, CommandName(l.command));
    // The std::string starts the chain because two string literals can't be joined with +.
    // "fallback" is false for a row with a test; the test itself is not described.
    out += std::string(",\"in\":") + (l.in ? "true" : "false") + ",\"out\":" + (l.out ? "true" : "false") +
           ",\"fallback\":" + (l.matches == nullptr ? "true" : "false") + ",\"fields\":[";
    for (std::size_t i = 0; i < l.fields.size(); ++i) {
      if (i > 0) out += ',';
      AppendField(out, l.fields[i]);
    }
    out += "]}";
  }
  out += "],\"values\":{";
  for (const auto& [of, values] : NamedValues()) {
    if (out.back() != '{') out += ',';
    AppendJsonString(out, of);
    out += ":{";
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i > 0) out += ',';
      AppendJsonString(out, values[i].name);
      out += ':' + std::to_string(values[i].value);
    }
    out += '}';
  }
  // How the client names each face aloud, by its code without the identifier.
  out += "},\"cardNames\":{";
  std::vector<CardCode> faces{kHiddenCard};
  // Relies on the values from kEight to kRaisedThree being consecutive; each gets all four suits.
  for (int value = order::kEight; value <= order::kRaisedThree; ++value) {
    for (int s : {suit::kDiamonds, suit::kClubs, suit::kHearts, suit::kSpades}) faces.push_back(MakeCard(value, s));
  }
  // The key five is listed in diamonds and hearts only, and each joker once, so these stay outside
  // the loop above.
  for (int s : {suit::kDiamonds, suit::kHearts}) faces.push_back(MakeCard(order::kKeyFive, s));
  faces.push_back(MakeCard(order::kSmallJoker, 1));
  faces.push_back(MakeCard(order::kBigJoker, 1));
  for (CardCode face : faces) {
    if (out.back() != '{') out += ',';
    // JSON keys must be strings, so the numeric code is quoted.
    AppendJsonString(out, std::to_string(face));
    out += ':';
    AppendJsonString(out, CardName(face));
  }
  out += "},\"cardCode\":{";
  AppendPart(out, "suit", card_code::kSuit);
  out += ',';
  AppendPart(out, "value", card_code::kValue);
  out += ',';
  AppendPart(out, "id", card_code::kId);
  out += "},\"seatMask\":{\"bits\":" + std::to_string(kSeatMaskBits) + ",\"seats\":[";
  for (int seat = 0; seat < kSeatCount; ++seat) {
    if (seat > 0) out += ',';
    // Gives [1,2,4,8], the position in the list being the seat number. to_string promotes the byte
    // to int, so digits come out, not a character.
    out += std::to_string(SeatMask(seat));
  }
  out += "]}}";
  return out;
}

}  // namespace jj::server::wire_names
