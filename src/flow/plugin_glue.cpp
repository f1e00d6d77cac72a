#include "flow/plugin_glue.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "flow/client.h"
#include "flow/players.h"
#include "flow/props_plugin.h"
#include "flow/selection.h"
#include "session/rings.h"

#include <optional>

namespace jj {

namespace {

// A plug-in that reports a huge queue must not hold the pump: the rest waits for later ticks.
constexpr int kMostRequestsPerTick = 32;

// These numbers are agreed with the plug-in, which writes them through GetSendBuff; changing one
// would route its requests to the wrong action. Act ignores a type without a case.
enum RequestType : std::int32_t {
  kPropMessage = 0,
  kPropLabel = 1,
  kSendPacket = 2,
  kClickPortrait = 3,
  kTableKey = 4,
  kHoverPortrait = 5,
};

// The whole text as a whole number, or nothing.
std::optional<int> Number(std::string_view text) {
  int n = 0;
  // from_chars stops at the first character that is no digit, so the end pointer must be compared
  // too: "3" gives 3, while "3a", " 3" and an empty text give nothing.
  const auto r = std::from_chars(text.data(), text.data() + text.size(), n);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return n;
}

void Act(Client& client, std::int32_t type, int picture, std::string_view text, const JjPluginBytes& bytes,
         const JjPluginNumbers& geometry, const JjPluginNumbers& values) {
  switch (type) {
    case kPropMessage:
      if (!text.empty()) ShowPropMessage(client, text);
      return;
    case kPropLabel:
      // A geometry that is not exactly width, height, left and top is not trusted.
      if (!text.empty() && geometry.count == 4) ShowPropLabel(client, text, geometry, values, picture);
      return;
    case kSendPacket:
      if (bytes.count == JJ_PLUGIN_PACKET) {
        Packet packet;
        std::copy_n(bytes.bytes, JJ_PLUGIN_PACKET, packet.bytes().begin());
        SendPacket(client.session, packet);
      }
      return;
    case kClickPortrait:
      if (const auto seat = Number(text); seat && *seat >= 1 && *seat <= 3) Tou_Click(client, *seat);
      return;
    case kTableKey:
      // The canvas's own keys only: the keyboard's moves and letters are the player's.
      if (const auto key = Number(text); key && *key > 0 && *key < 256) {
        int keyCode = *key;
        Pic1_KeyDown(client, keyCode);
      }
      return;
    case kHoverPortrait:
      if (const auto seat = Number(text); seat && *seat >= 0 && *seat <= 3) {
        Tou_MouseMove(client, *seat);
        if (*seat <= 2) client.plugin.ShowMvVideo(*seat);
      }
      return;
    default:
      return;
  }
}

}  // namespace

bool PollPluginRequests(Client& client) {
  auto& plugin = client.plugin;
  // Having no plug-in to ask counts as success; false is kept for one that vanished during the
  // loop.
  if (!client.props.PluginReady || !plugin.Loaded()) return true;
  // A negative count gives no rounds, and a count of 100 gives 32.
  const int waiting = std::clamp(plugin.api().CheckSendBuff(), 0, kMostRequestsPerTick);
  for (int i = 0; i < waiting; ++i) {
    // With -1 in both, a call that fills in nothing lands in Act's default case.
    std::int32_t picture = -1;
    std::int32_t type = -1;
    auto text = std::make_unique<JjPluginText>();
    auto bytes = std::make_unique<JjPluginBytes>();
    auto geometry = std::make_unique<JjPluginNumbers>();
    auto values = std::make_unique<JjPluginNumbers>();
    plugin.api().GetSendBuff(&picture, text.get(), bytes.get(), &type, geometry.get(), values.get());
    // The text is read up to its first zero byte, so one is forced at the end in case the plug-in
    // filled the whole buffer.
    text->text[JJ_PLUGIN_TEXT - 1] = '\0';
    Act(client, type, picture, text->text, *bytes, *geometry, *values);
    if (!plugin.Loaded()) return false;
  }
  return true;
}

}  // namespace jj
