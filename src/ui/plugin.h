// The table's side of the props plug-in: loading it from the program folder only, and calling
// its members when it is loaded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "protocol/packet.h"
#include "ui/plugin_api.h"
#include "ui/plugin_members.h"

namespace jj {

enum class PluginState { kNone = 0, kLoaded = 1, kLoadedWithBoxes = 2 };

// The members, looked up by name. A plug-in missing any but the optional ones is not loaded.
struct PluginApi {
#define JJ_PLUGIN_FIELD(type, name) type name = nullptr;
#define JJ_PLUGIN_OPTIONAL_FIELD(type, name, exported) type name = nullptr;
  JJ_PLUGIN_REQUIRED_MEMBERS(JJ_PLUGIN_FIELD)
  JJ_PLUGIN_OPTIONAL_MEMBERS(JJ_PLUGIN_OPTIONAL_FIELD)
#undef JJ_PLUGIN_FIELD
#undef JJ_PLUGIN_OPTIONAL_FIELD
};

// The library file inside the program folder.
inline constexpr const char* kPluginRelativePath = "plugin/tools/PropDll.so";

// Pictures the plug-in drew get numbers from here up, one per picture, for as long as the
// plug-in is loaded; the table's own pictures are all below.
inline constexpr int kPluginPictureBase = 90000;

struct PluginPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, row by row
};

class PluginHost {
 public:
  PluginState state = PluginState::kNone;  // the table's PluginState
  bool notToBeUsed = false;                // the server or the launch switch said no
  bool shutDownAfterResults = false;
  bool refused = false;  // the file or Initdll failed: not tried again in this process
  bool missing = false;  // the last Load found no plug-in file at all
  std::vector<PluginPicture> pictures;  // by number − kPluginPictureBase

  bool Loaded() const { return state != PluginState::kNone && (module_ != nullptr || attached_); }
  // Checks the file at <programFolder>/plugin/tools/ and, when it passes, opens it by absolute
  // path and resolves the interface version and every member. The state becomes kLoaded; on any
  // failure it stays kNone and the reason is returned. Initialisation (Initdll) is the caller's.
  std::string Load(Platform& platform, const std::string& programFolder);
  // Binds a set of members directly (for an in-process plug-in).
  void Attach(const PluginApi& api);
  const PluginApi& api() const { return api_; }
  // Back to kNone without calling the plug-in (a failed Initdll).
  void Unload();

  // Calls that do nothing unless the plug-in is loaded.
  void RecState(int kind, bool on);
  void ShutDown(int flag = 0);  // InitExit, then unloaded
  void RecMsg(const Packet& packet);
  void ClearUser(int seat);
  void SetBankState(int state);
  void UpdataMyProp(bool on);
  void FixBuffPos();
  void SetKeyDown(int keyCode);
  void ShowMvVideo(int n);
  void ShowGif(bool on);
  void InitShowNext(bool on);
  void InitShowEnd();

  // Keeps a copy of a picture the plug-in drew and returns its number; kNoPicture (-1) when its
  // size does not fit its buffer.
  int AddPicture(const JjPluginPicture& picture);
  const PluginPicture* Picture(int number) const;

 private:
  std::unique_ptr<Module> module_;
  PluginApi api_;
  bool attached_ = false;
};

}  // namespace jj
