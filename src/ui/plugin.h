// The table's side of the props plug-in: loading it from the program folder only, and calling
// its members when it is loaded.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"
#include "protocol/packet.h"
#include "ui/plugin_api.h"

namespace jj {

enum class PluginState { kNone = 0, kLoaded = 1, kLoadedWithBoxes = 2 };

// The members, looked up by name. A plug-in missing any of them is not loaded.
struct PluginApi {
  JjInitdll Initdll = nullptr;
  JjGetBaoInfo GetBaoInfo = nullptr;
  JjCheckSendBuff CheckSendBuff = nullptr;
  JjGetSendBuff GetSendBuff = nullptr;
  JjRecMsg Rec_MSG = nullptr;
  JjInitShowEnd InitShowEnd = nullptr;
  JjGetScoreInfo GetScoreInfo = nullptr;
  JjInitShowNext InitShowNext = nullptr;
  JjSetUserinfo SetUserinfo = nullptr;
  JjClearUser ClearUser = nullptr;
  JjSetKeyDown SetKeyDown = nullptr;
  JjFixBuffPos FixBuffPos = nullptr;
  JjShowMvVideo ShowMvVideo = nullptr;
  JjShowGif ShowGif = nullptr;
  JjSetBankState setbankstate = nullptr;
  JjRecState rec_state = nullptr;
  JjUpdataMyProp UpdataMyProp = nullptr;
  JjInitExit InitExit = nullptr;
};

// The library file inside the program folder.
inline constexpr const char* kPluginRelativePath = "plugin/tools/PropDll.so";

class PluginHost {
 public:
  PluginState state = PluginState::kNone;  // the table's PluginState
  bool notToBeUsed = false;      // the server or the launch switch said no
  bool shutDownAfterResults = false;

  bool Loaded() const { return state != PluginState::kNone && (module_ != nullptr || attached_); }
  // Resolves every member of the library at <programFolder>/plugin/tools/. On any failure the
  // state stays kNone. Initialisation (Initdll) is the caller's.
  bool Load(Platform& platform, const std::string& programFolder);
  // Binds a set of members directly (for an in-process plug-in).
  void Attach(const PluginApi& api);
  const PluginApi& api() const { return api_; }

  // Calls that do nothing unless the plug-in is loaded.
  void RecState(int kind, bool on);
  void ShutDown();  // InitExit, then unloaded
  void RecMsg(const Packet& packet);
  void ClearUser(int seat);
  void SetBankState(int state);
  void UpdataMyProp(bool on);
  void FixBuffPos();

 private:
  std::unique_ptr<Module> module_;
  PluginApi api_;
  bool attached_ = false;
};

}  // namespace jj
