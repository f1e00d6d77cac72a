// A recording props plug-in for the deterministic backend: every member notes its call, and what
// it hands back is set by the test, hostile values included.
#pragma once

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/plugin_api.h"
#include "ui/plugin_members.h"

namespace jj::test {

// One answer of GetSendBuff. The counts are set apart from the vectors, so a test can claim more
// than it supplies: geometryCount = 1 << 30 with an empty geometry hands over a huge count and
// writes no numbers.
struct FakeRequest {
  std::int32_t type = 0;
  std::int32_t picture = -1;
  std::string text{};
  std::int32_t byteCount = 0;
  std::uint8_t command = 0;
  std::int32_t geometryCount = 0;
  std::vector<std::int32_t> geometry{};
  std::int32_t valueCount = 0;
  std::vector<std::int32_t> values{};
};

// The state behind the plain functions below, which have no context argument and reach it through
// gFake. The defaults describe a plug-in that loads, starts and has box geometry, but names no
// takers, so a round ends without boxes.
struct FakePlugin {
  // Entries stand in the order of the calls, some with arguments, such as "rec_state(3,1)".
  // Version and CheckSendBuff add no entry.
  std::vector<std::string> calls;
  std::int32_t version = JJ_PLUGIN_INTERFACE_VERSION;
  std::int32_t initResult = 1;
  std::int32_t baoResult = 1;
  // Changes just the count that GetBaoInfo reports; it writes 30 positions in any case.
  std::int32_t positionCount = 30;
  std::int32_t propCount = 4;
  std::deque<FakeRequest> queue;
  std::int32_t reportedCount = -1;  // CheckSendBuff's answer when not -1
  std::int32_t scoreResult = 1;
  // Two texts for each seat, so seat s has entries 2 * s and 2 * s + 1: entry 2 belongs to seat 1
  // and entry 7 to seat 3.
  std::vector<std::string> takers = std::vector<std::string>(8);
  std::vector<double> prizes = {0, 0, 0, 0};
  std::int32_t prizeCount = 4;
  std::string user, password, mode, game;

  // Compares the whole entry, so the arguments must be given too: "ShowGif" does not match
  // "ShowGif(1)".
  bool Called(const std::string& call) const {
    for (const auto& c : calls) {
      if (c == call) return true;
    }
    return false;
  }
};

// Not owned. The functions below use it without a null check, so a test must set it before the
// host can call one of them.
inline FakePlugin* gFake = nullptr;

namespace fake {

inline void SetText(JjPluginText& t, const std::string& s) {
  // The zeros end a text shorter than the buffer and wipe what an earlier call left there.
  std::memset(t.text, 0, sizeof t.text);
  std::memcpy(t.text, s.data(), std::min(s.size(), sizeof t.text));  // a full buffer is not terminated
}

extern "C" {
// Read at the time of the call, so a test may still change the version after it has built the
// symbol map.
inline std::int32_t Version() { return gFake->version; }
inline std::int32_t Initdll(JjPluginText* user, JjPluginText* password, const char* mode, uintptr_t, const char* game,
                            void**, std::int32_t*, std::int32_t*) {
  gFake->calls.push_back("Initdll");
  gFake->user = user->text;
  gFake->password = password->text;
  gFake->mode = mode;
  gFake->game = game;
  return gFake->initResult;
}
inline std::int32_t GetBaoInfo(JjPluginNumbers* ids, JjPluginNumbers* positions, JjPluginNumbers* points,
                               JjPluginNumbers* anchor, JjPluginNumbers* timing, JjPluginNumbers* size,
                               JjPluginPictures* pictures, JjPluginPicture* closed, JjPluginPicture* opened) {
  gFake->calls.push_back("GetBaoInfo");
  ids->count = gFake->propCount;
  pictures->count = gFake->propCount;
  // All four pictures get a size whatever propCount says, and their pixels are left as they came
  // in.
  for (int i = 0; i < 4; ++i) pictures->items[i].width = pictures->items[i].height = 8;
  positions->count = gFake->positionCount;
  for (int i = 0; i < 30; ++i) positions->values[i] = 100 + i;
  points->count = 6;
  for (int i = 0; i < 6; ++i) points->values[i] = 500 + 10 * i;
  anchor->count = 2;
  anchor->values[0] = 512, anchor->values[1] = 200;
  timing->count = 2;
  timing->values[0] = 100, timing->values[1] = 4;
  size->count = 2;
  size->values[0] = size->values[1] = 40;
  closed->width = closed->height = opened->width = opened->height = 16;
  return gFake->baoResult;
}
// Any value but -1 replaces the real queue length, negative ones included, so the count can
// disagree with what GetSendBuff has to give.
inline std::int32_t CheckSendBuff() {
  return gFake->reportedCount != -1 ? gFake->reportedCount : static_cast<std::int32_t>(gFake->queue.size());
}
inline void GetSendBuff(std::int32_t* picture, JjPluginText* text, JjPluginBytes* bytes, std::int32_t* type,
                        JjPluginNumbers* geometry, JjPluginNumbers* values) {
  gFake->calls.push_back("GetSendBuff");
  // Reached when reportedCount promises more than the queue holds. The caller's buffers then stay
  // as they were passed in.
  if (gFake->queue.empty()) return;
  // A copy, because pop_front destroys the element that a reference would still point to.
  const FakeRequest r = gFake->queue.front();
  gFake->queue.pop_front();
  *type = r.type;
  *picture = r.picture;
  SetText(*text, r.text);
  bytes->count = r.byteCount;
  // Byte 3 is the command byte, the same one Rec_MSG reads; no other byte of the buffer is
  // written.
  bytes->bytes[3] = r.command;
  geometry->count = r.geometryCount;
  // The array size limits what is written, but not the count reported above.
  for (std::size_t i = 0; i < r.geometry.size() && i < JJ_PLUGIN_ARRAY; ++i) geometry->values[i] = r.geometry[i];
  values->count = r.valueCount;
  for (std::size_t i = 0; i < r.values.size() && i < JJ_PLUGIN_ARRAY; ++i) values->values[i] = r.values[i];
}
inline void Rec_MSG(std::uint8_t packet[JJ_PLUGIN_PACKET]) {
  gFake->calls.push_back("Rec_MSG(" + std::to_string(packet[3]) + ")");
}
inline void InitShowEnd() { gFake->calls.push_back("InitShowEnd"); }
// Fills its buffers even when scoreResult is 0, the answer that keeps the client waiting for the
// results.
inline std::int32_t GetScoreInfo(JjPluginTexts* texts, JjPluginAmounts* prizes, JjPluginTexts* takers) {
  gFake->calls.push_back("GetScoreInfo");
  texts->count = 4;
  prizes->count = gFake->prizeCount;
  for (std::size_t i = 0; i < gFake->prizes.size() && i < JJ_PLUGIN_TEXTS; ++i) prizes->values[i] = gFake->prizes[i];
  takers->count = static_cast<std::int32_t>(gFake->takers.size());
  for (std::size_t i = 0; i < gFake->takers.size() && i < JJ_PLUGIN_TEXTS; ++i) SetText(takers->items[i], gFake->takers[i]);
  return gFake->scoreResult;
}
inline void InitShowNext(std::int32_t on) { gFake->calls.push_back("InitShowNext(" + std::to_string(on) + ")"); }
// The seat arrives as an index from 0, while the server's messages carry a mask: mask 2 is noted
// as "SetUserinfo(1)".
inline std::int32_t SetUserinfo(JjPluginText*, JjPluginText*, std::int32_t*, std::int32_t* seat, std::int32_t,
                                std::int32_t*, JjPluginText*, JjPluginText*) {
  gFake->calls.push_back("SetUserinfo(" + std::to_string(*seat) + ")");
  return 1;
}
inline void ClearUser(std::int32_t seat) { gFake->calls.push_back("ClearUser(" + std::to_string(seat) + ")"); }
inline void SetKeyDown(std::int32_t key) { gFake->calls.push_back("SetKeyDown(" + std::to_string(key) + ")"); }
inline void FixBuffPos() { gFake->calls.push_back("FixBuffPos"); }
inline void ShowMvVideo(std::int32_t n, std::int32_t, std::int32_t) {
  gFake->calls.push_back("ShowMvVideo(" + std::to_string(n) + ")");
}
inline void ShowGif(std::int32_t, std::int32_t on) { gFake->calls.push_back("ShowGif(" + std::to_string(on) + ")"); }
inline void setbankstate(std::int32_t s) { gFake->calls.push_back("setbankstate(" + std::to_string(s) + ")"); }
inline void rec_state(std::int32_t kind, std::int32_t on) {
  gFake->calls.push_back("rec_state(" + std::to_string(kind) + "," + std::to_string(on) + ")");
}
inline void UpdataMyProp(std::int32_t) { gFake->calls.push_back("UpdataMyProp"); }
inline void InitExit(std::int16_t* flag) { gFake->calls.push_back("InitExit(" + std::to_string(*flag) + ")"); }
}

}  // namespace fake

// Builds a new map on each call, so a test can erase or add a symbol without touching another
// test's set. Optional members are left out.
inline std::map<std::string, void*> FakeSymbols() {
  std::map<std::string, void*> symbols = {{kPluginVersionSymbol, reinterpret_cast<void*>(&fake::Version)}};
  // Cast to the member's type first, so that a stand-in of another signature does not compile.
#define JJ_FAKE_SYMBOL(type, name) symbols[#name] = reinterpret_cast<void*>(static_cast<type>(&fake::name));
  // Runs over the interface's own list, so a member added there does not compile until namespace
  // fake has a function of that name.
  JJ_PLUGIN_REQUIRED_MEMBERS(JJ_FAKE_SYMBOL)
#undef JJ_FAKE_SYMBOL
  return symbols;
}

// An empty file where the plug-in belongs, owned by the user and writable by nobody else.
inline std::string PlacePluginFile(const std::string& programFolder, std::filesystem::perms filePerms =
                                                                         std::filesystem::perms(0644)) {
  namespace fs = std::filesystem;
  const fs::path tools = fs::path(programFolder) / "plugin" / "tools";
  fs::create_directories(tools);
  // Set outright, because create_directories follows the umask: with 0002 the folders would be
  // group-writable, which the file checks refuse.
  for (const fs::path& p : {tools.parent_path(), tools}) fs::permissions(p, fs::perms(0755));
  const fs::path file = tools / "PropDll.so";
  { std::ofstream(file.string()) << ""; }
  // The stream was closed by the block above. A second call for the same folder empties the file
  // again and gives it the new mode.
  fs::permissions(file, filePerms);
  return file.string();
}

}  // namespace jj::test
