// The sample props plug-in: keeps the own player's props, answers the server's props messages,
// uses a prop on F2-F5, and reports the treasure-box round and its prizes after a game.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>

#include "pictures.h"
#include "protocol/props.h"
#include "ui/plugin_api.h"

// C linkage keeps the plain names, so the functions can be looked up by name; default visibility
// exports them even in a build that hides symbols.
#define JJ_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace jj;

// The codes from F2 to F5 are consecutive, so key minus kF2 is the prop index: F4 is 115 and gives
// 2.
constexpr int kF2 = 113, kF5 = 116, kF6 = 117;
constexpr std::int32_t kLabelColor = 0xFFFF80;

// One entry for the host to fetch. The type decides which parts count: the packet for type 2, the
// geometry and values for type 1. Text and picture are handed over for each type.
struct Request {
  std::int32_t type = 0;
  std::int32_t picture = -1;
  std::string text;
  Packet packet;
  std::array<std::int32_t, 4> geometry{};
  std::array<std::int32_t, 5> values{};
};

// A mask of 0 marks a seat nobody has been set on; otherwise it holds the low four bits given to
// SetUserinfo.
struct Seat {
  std::string nickname;
  std::uint8_t mask = 0;
};

// All that the entry points share. Initdll and InitExit replace it as a whole, so a new field
// needs a default that suits a fresh start. There is no lock, so the calls must not overlap.
struct State {
  bool ready = false;
  double scale = 1;
  std::array<Seat, 4> seats{};  // by relative seat, from SetUserinfo
  std::array<std::uint16_t, props::kPropKinds> counts{};
  int usedThisGame = 0;
  // A result is reported when both flags are set; they may be raised in either order.
  bool scoreWanted = false;
  bool scoreReady = false;
  props::Score score;
  std::deque<Request> queue;
};

State g;

// Truncates towards zero: at scale 0.78125, 512 becomes 400 and 56 becomes 43.
int Scaled(double v) { return static_cast<int>(v * g.scale); }

void Copy(JjPluginText& to, const std::string& from) {
  std::memset(to.text, 0, sizeof to.text);
  // At most size - 1 bytes are copied over the zeroed buffer, so the text stays terminated and
  // longer text is cut.
  std::memcpy(to.text, from.data(), std::min(from.size(), sizeof to.text - 1));
}

std::string Text(const JjPluginText* t) {
  if (!t) return {};
  // The length is bounded by the array, so a text that fills it without a terminator is still read
  // correctly.
  return std::string(t->text, strnlen(t->text, sizeof t->text));
}

void Say(const std::string& text) {
  Request r;
  r.type = 0;
  r.text = text;
  g.queue.push_back(std::move(r));
}

// Turns a seat bit from a server message into the seat relative to the own player, or -1. Empty
// seats are skipped first, otherwise a mask of 0 would match one of them.
int RelativeOf(std::uint8_t mask) {
  for (int r = 0; r < 4; ++r) {
    if (g.seats[r].mask != 0 && g.seats[r].mask == (mask & 0x0F)) return r;
  }
  return -1;
}

// Falls back to "somebody" when the seat is unknown or has no nickname, so a message still reads
// well.
std::string NameOf(std::uint8_t mask) {
  const int r = RelativeOf(mask);
  return r < 0 || g.seats[r].nickname.empty() ? "有人" : g.seats[r].nickname;
}

std::string Holdings() {
  std::string text = "道具：";
  for (int i = 0; i < props::kPropKinds; ++i) {
    if (i > 0) text += "  ";
    text += std::string(props::kPropNames[i]) + "×" + std::to_string(g.counts[i]);
  }
  return text + "（F2-F5 使用）";
}

// The own props: their pictures in a row and the holdings in the label for six seconds.
void ShowHoldings() {
  for (int i = 0; i < props::kPropKinds; ++i) {
    // A prop the player has none of gets no picture, though the text still lists it with a zero.
    // With no props at all nothing is queued.
    if (g.counts[i] == 0) continue;
    Request r;
    r.type = 1;
    r.picture = i;
    r.text = Holdings();
    r.geometry = {Scaled(420), Scaled(22), Scaled(300), Scaled(605)};
    r.values = {100, 60, 10, kLabelColor, 0};
    g.queue.push_back(std::move(r));
  }
}

void OnHeld(const Packet& p) {
  const props::Held h = props::DecodeHeld(p);
  // Only the own holdings matter. Until SetUserinfo has filled seat 0, the message is dropped.
  if (g.seats[0].mask == 0 || (h.seat & 0x0F) != g.seats[0].mask) return;
  g.counts = h.counts;
  // The holdings message also restarts the count that GetScoreInfo reports.
  g.usedThisGame = 0;
  Say(Holdings());
  ShowHoldings();
}

void OnUsed(const Packet& p) {
  const props::Used u = props::DecodeUsed(p);
  // The prop number indexes both the counts and the names, so it is checked before either is used.
  if (u.prop >= props::kPropKinds) return;
  const bool own = g.seats[0].mask != 0 && (u.seat & 0x0F) == g.seats[0].mask;
  if (own) {
    // Takes the remaining number from the server instead of subtracting one, so the local count
    // follows the server's.
    g.counts[u.prop] = u.left;
    ++g.usedThisGame;
  }
  std::string line = NameOf(u.seat) + "使用了道具【" + props::kPropNames[u.prop] + "】";
  if (u.target != 0) line += "，送给" + NameOf(u.target);
  Say(line);
}

void OnScore(const Packet& p) {
  g.score = props::DecodeScore(p);
  g.scoreReady = true;
}

}  // namespace

JJ_EXPORT int32_t JjPluginInterfaceVersion(void) { return JJ_PLUGIN_INTERFACE_VERSION; }

JJ_EXPORT int32_t Initdll(JjPluginText* user, JjPluginText*, const char* mode, uintptr_t, const char* game, void**,
                          int32_t* sizeMode, int32_t*) {
  // The reset comes before the checks, so a refused call leaves ready false and Rec_MSG,
  // SetKeyDown and setbankstate do nothing.
  g = State{};
  if (!user || Text(user).empty() || !mode || std::strcmp(mode, "DLL") != 0 || !game ||
      std::strcmp(game, "nfourgame") != 0) {
    return 0;
  }
  g.scale = sizeMode && *sizeMode == 2 ? 0.78125 : 1.0;
  g.ready = true;
  return 1;
}

// Fills in the pictures and the layout of the box round. All pointers are checked before the first
// write, so a refused call leaves nothing half filled. Positions use the scale chosen in Initdll,
// which must therefore run first.
JJ_EXPORT int32_t GetBaoInfo(JjPluginNumbers* propIds, JjPluginNumbers* boxPositions, JjPluginNumbers* movePoints,
                             JjPluginNumbers* labelAnchor, JjPluginNumbers* revealTiming, JjPluginNumbers* boxSize,
                             JjPluginPictures* propPictures, JjPluginPicture* closedBox, JjPluginPicture* openedBox) {
  if (!propIds || !boxPositions || !movePoints || !labelAnchor || !revealTiming || !boxSize || !propPictures ||
      !closedBox || !openedBox) {
    return 0;
  }
  propIds->count = props::kPropKinds;
  propPictures->count = props::kPropKinds;
  for (int i = 0; i < props::kPropKinds; ++i) {
    // Reported ids start at 1, while DrawProp and the counts start at 0.
    propIds->values[i] = i + 1;
    props_plugin::DrawProp(i, propPictures->items[i]);
  }
  // Three rows of five boxes; the own round uses the first.
  boxPositions->count = 30;
  for (int k = 0; k < 3; ++k) {
    for (int j = 0; j < 5; ++j) {
      // The first 15 values are x, the next 15 the matching y. Row 1, box 2 has x = 302 + 176 =
      // 478 at index 7 and y = 390 at index 22, before scaling.
      boxPositions->values[5 * k + j] = Scaled(302 + 88 * j);
      boxPositions->values[15 + 5 * k + j] = Scaled(300 + 90 * k);
    }
  }
  movePoints->count = 6;
  const int points[6] = {484, 200, 484, 200, 484, 330};  // rise to the label, open there, come down
  for (int i = 0; i < 6; ++i) movePoints->values[i] = Scaled(points[i]);
  labelAnchor->count = 2;
  labelAnchor->values[0] = Scaled(512);
  labelAnchor->values[1] = Scaled(230);
  revealTiming->count = 2;
  revealTiming->values[0] = 100;
  revealTiming->values[1] = 15;
  boxSize->count = 2;
  // Only the reported size follows the scale; the pictures themselves are drawn 56 pixels square.
  boxSize->values[0] = Scaled(56);
  boxSize->values[1] = Scaled(56);
  props_plugin::DrawBox(false, *closedBox);
  props_plugin::DrawBox(true, *openedBox);
  return 1;
}

JJ_EXPORT int32_t CheckSendBuff(void) { return static_cast<int32_t>(g.queue.size()); }

// Hands over the oldest request and removes it, so one call is needed for each entry CheckSendBuff
// counts. With a missing pointer the request stays queued.
JJ_EXPORT void GetSendBuff(int32_t* picture, JjPluginText* text, JjPluginBytes* bytes, int32_t* type,
                           JjPluginNumbers* geometry, JjPluginNumbers* values) {
  if (g.queue.empty() || !picture || !text || !bytes || !type || !geometry || !values) return;
  const Request r = std::move(g.queue.front());
  g.queue.pop_front();
  *type = r.type;
  *picture = r.picture;
  Copy(*text, r.text);
  // The counts tell which arrays are meaningful; the arrays are copied whatever the type.
  bytes->count = r.type == 2 ? JJ_PLUGIN_PACKET : 0;
  std::copy_n(r.packet.data(), JJ_PLUGIN_PACKET, bytes->bytes);
  geometry->count = r.type == 1 ? 4 : 0;
  std::copy(r.geometry.begin(), r.geometry.end(), geometry->values);
  values->count = r.type == 1 ? 5 : 0;
  std::copy(r.values.begin(), r.values.end(), values->values);
}

JJ_EXPORT void Rec_MSG(uint8_t packet[JJ_PLUGIN_PACKET]) {
  if (!g.ready || !packet) return;
  // Nothing may unwind into the table.
  try {
  const Packet p = Packet::FromBytes(std::span<const std::uint8_t>(packet, JJ_PLUGIN_PACKET));
  const std::uint16_t kind = props::KindOf(p);
  // A handler runs only when command and kind both match; any other pairing is ignored.
  switch (p.command()) {
    case cmd::kPluginA:
      if (kind == props::kHeld) OnHeld(p);
      return;
    case cmd::kPluginB:
      if (kind == props::kUsed) OnUsed(p);
      return;
    case cmd::kPluginScore:
      if (kind == props::kScore) OnScore(p);
      return;
    default:
      return;  // other plug-ins' messages
  }
  } catch (...) {
  }
}

JJ_EXPORT void InitShowEnd(void) {
  // Leaves scoreReady alone, so a score that came in before this call is still reported.
  g.scoreWanted = true;
}

JJ_EXPORT int32_t GetScoreInfo(JjPluginTexts* propTexts, JjPluginAmounts* prizes, JjPluginTexts* boxTakers) {
  // Returning 0 changes nothing, so the caller can ask again until the score has arrived.
  if (!g.scoreWanted || !g.scoreReady || !propTexts || !prizes || !boxTakers) return 0;
  propTexts->count = 4;
  prizes->count = 4;
  boxTakers->count = 8;
  for (int r = 0; r < 4; ++r) {
    Copy(propTexts->items[r], "");
    Copy(boxTakers->items[2 * r], "");
    Copy(boxTakers->items[2 * r + 1], "");
    prizes->values[r] = 0;
  }
  // Eight digits of colour close each piece: dark red.
  if (g.usedThisGame > 0) Copy(propTexts->items[0], "本局使用道具" + std::to_string(g.usedThisGame) + "次00128000");
  for (int i = 0; i < 4; ++i) {
    // The score is ordered by server seat, the output by relative seat. If the own mask is 4,
    // entry 2 of the score goes to place 0.
    const int r = RelativeOf(static_cast<std::uint8_t>(1u << i));
    if (r < 0) continue;
    // Each seat has two places here; the second stays blank.
    if (g.score.boxRound && g.score.takesPart[i]) Copy(boxTakers->items[2 * r], "宝箱");
    prizes->values[r] = g.score.prizes[i];
  }
  // Clearing both flags makes each result come out once.
  g.scoreWanted = g.scoreReady = false;
  return 1;
}

JJ_EXPORT void InitShowNext(int32_t) {}

JJ_EXPORT int32_t SetUserinfo(JjPluginText* nickname, JjPluginText*, int32_t* seatMask, int32_t* seat, int32_t,
                              int32_t*, JjPluginText*, JjPluginText*) {
  // The range check guards the index below; bad input is ignored but still answered with 1.
  if (!seatMask || !seat || *seat < 0 || *seat > 3) return 1;
  g.seats[*seat] = Seat{Text(nickname), static_cast<std::uint8_t>(*seatMask & 0x0F)};
  return 1;
}

JJ_EXPORT void ClearUser(int32_t seat) {
  // Seat 0 is kept, because OnHeld and OnUsed recognise the own player by its mask.
  if (seat >= 1 && seat <= 3) g.seats[seat] = Seat{};
}

JJ_EXPORT void SetKeyDown(int32_t keyCode) {
  if (!g.ready) return;
  if (keyCode >= kF2 && keyCode <= kF5) {
    const int prop = keyCode - kF2;
    if (g.counts[prop] == 0) {
      Say(std::string("您没有道具【") + props::kPropNames[prop] + "】");
      return;
    }
    Request r;
    r.type = 2;
    // The count is not lowered here; OnUsed does that when the server confirms the use.
    r.packet = props::EncodeUse(static_cast<std::uint8_t>(prop), 0);
    g.queue.push_back(std::move(r));
  } else if (keyCode == kF6) {
    Request r;
    r.type = 5;  // a short animation over the own portrait
    r.text = "0";
    g.queue.push_back(std::move(r));
  }
}

JJ_EXPORT void FixBuffPos(void) {}
JJ_EXPORT void ShowMvVideo(int32_t, int32_t, int32_t) {}
JJ_EXPORT void ShowGif(int32_t, int32_t) {}

JJ_EXPORT void setbankstate(int32_t state) {
  if (g.ready && state == 0) Say("银行：" + Holdings());
}

JJ_EXPORT void rec_state(int32_t, int32_t) {}
JJ_EXPORT void UpdataMyProp(int32_t) {}

// Also drops requests not yet fetched.
JJ_EXPORT void InitExit(int16_t*) { g = State{}; }
