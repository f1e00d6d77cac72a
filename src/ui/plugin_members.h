// The props plug-in's exported members, each named once here: the table's PluginApi, the loader
// that looks them up, and every stand-in plug-in are made from these lists, so none can miss one.
#pragma once

#include "ui/plugin_api.h"

// X(type, name): every plug-in exports it under its own name; one missing leaves the plug-in unloaded.
#define JJ_PLUGIN_REQUIRED_MEMBERS(X) \
  X(JjInitdll, Initdll)               \
  X(JjGetBaoInfo, GetBaoInfo)         \
  X(JjCheckSendBuff, CheckSendBuff)   \
  X(JjGetSendBuff, GetSendBuff)       \
  X(JjRecMsg, Rec_MSG)                \
  X(JjInitShowEnd, InitShowEnd)       \
  X(JjGetScoreInfo, GetScoreInfo)     \
  X(JjInitShowNext, InitShowNext)     \
  X(JjSetUserinfo, SetUserinfo)       \
  X(JjClearUser, ClearUser)           \
  X(JjSetKeyDown, SetKeyDown)         \
  X(JjFixBuffPos, FixBuffPos)         \
  X(JjShowMvVideo, ShowMvVideo)       \
  X(JjShowGif, ShowGif)               \
  X(JjSetBankState, setbankstate)     \
  X(JjRecState, rec_state)            \
  X(JjUpdataMyProp, UpdataMyProp)     \
  X(JjInitExit, InitExit)

// X(type, name, exported): a plug-in may leave it out; the table then does without.
#define JJ_PLUGIN_OPTIONAL_MEMBERS(X) X(JjDrawsSeats, DrawsSeats, JjPluginDrawsSeats)

namespace jj {

// Exported beside the members and checked before any of them is looked up.
inline constexpr const char* kPluginVersionSymbol = "JjPluginInterfaceVersion";

}  // namespace jj
