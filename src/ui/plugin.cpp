/*
 * Loads the props plug-in, keeps its function pointers and forwards the table's calls to them.
 * Load, or Attach for members handed over directly, must succeed before a forwarded call has an
 * effect: each one tests Loaded() and its own pointer first. Unload ends this by resetting the
 * state, and ShutDown does the same after telling the plug-in. Pictures drawn by the plug-in are
 * kept here under numbers that hold until the next Unload.
 */
#include "ui/plugin.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "ui/plugin_file.h"

namespace jj {

namespace {

template <typename Fn>
bool Resolve(Module& module, const char* name, Fn& out) {
  out = reinterpret_cast<Fn>(module.Symbol(name));
  return out != nullptr;
}

}  // namespace

std::string PluginHost::Load(Platform& platform, const std::string& programFolder) {
  Unload();
  module_.reset();
  attached_ = false;
  std::string folder = programFolder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::error_code ec;
  // symlink_status does not follow a link, so a link whose target is gone still counts as present.
  // An error other than a missing path leaves the flag false, and the error code overload keeps
  // such errors from throwing.
  missing = std::filesystem::symlink_status(folder + "/" + kPluginRelativePath, ec).type() ==
            std::filesystem::file_type::not_found;
  // Only the program's own folder, by absolute path: never the working folder or a search path.
  if (std::string problem = PluginFileProblem(programFolder, kPluginRelativePath); !problem.empty()) return problem;
  auto module = platform.LoadModule(folder + "/" + kPluginRelativePath);
  if (!module) return "无法打开插件";
  JjInterfaceVersion version = nullptr;
  // The version is compared before the members are looked up, since a pointer cast to the wrong
  // signature cannot be detected later.
  if (!Resolve(*module, kPluginVersionSymbol, version) || version() != JJ_PLUGIN_INTERFACE_VERSION) {
    return "插件接口版本不符";
  }
  PluginApi api;
  bool complete = true;
// Once one required name fails, the && skips the remaining required look-ups. An optional name
// that fails just leaves its pointer null.
#define JJ_PLUGIN_RESOLVE_REQUIRED(type, name) complete = complete && Resolve(*module, #name, api.name);
#define JJ_PLUGIN_RESOLVE_OPTIONAL(type, name, exported) Resolve(*module, #exported, api.name);
  JJ_PLUGIN_REQUIRED_MEMBERS(JJ_PLUGIN_RESOLVE_REQUIRED)
  JJ_PLUGIN_OPTIONAL_MEMBERS(JJ_PLUGIN_RESOLVE_OPTIONAL)
#undef JJ_PLUGIN_RESOLVE_REQUIRED
#undef JJ_PLUGIN_RESOLVE_OPTIONAL
  if (!complete) return "插件缺少接口";
  // The members are stored only here, after every check, so a failed load leaves no half-filled
  // set in api_.
  module_ = std::move(module);
  api_ = api;
  state = PluginState::kLoaded;
  return {};
}

void PluginHost::Attach(const PluginApi& api) {
  module_.reset();
  api_ = api;
  attached_ = true;
  state = PluginState::kLoaded;
}

// The module and the pointers stay until the next Load or Attach; the state alone makes Loaded()
// false and stops the calls. Clearing the pictures restarts their numbers at the base.
void PluginHost::Unload() {
  state = PluginState::kNone;
  pictures.clear();
}

void PluginHost::RecState(int kind, bool on) {
  if (Loaded() && api_.rec_state) api_.rec_state(kind, on ? 1 : 0);
}

void PluginHost::ShutDown(int flag) {
  if (!Loaded()) return;
  // InitExit takes a pointer to 16 bits, so the flag is narrowed into a local that lives for the
  // length of the call.
  std::int16_t value = static_cast<std::int16_t>(flag);
  if (api_.InitExit) api_.InitExit(&value);
  Unload();
  shutDownAfterResults = false;
}

void PluginHost::RecMsg(const Packet& packet) {
  if (!Loaded() || !api_.Rec_MSG) return;
  // The plug-in receives a writable buffer, so it gets a copy and the caller's packet stays
  // unchanged.
  std::uint8_t copy[JJ_PLUGIN_PACKET];
  std::copy_n(packet.bytes().begin(), kPacketSize, copy);
  api_.Rec_MSG(copy);
}

void PluginHost::ClearUser(int seat) {
  if (Loaded() && api_.ClearUser) api_.ClearUser(seat);
}

void PluginHost::SetBankState(int s) {
  if (Loaded() && api_.setbankstate) api_.setbankstate(s);
}

void PluginHost::UpdataMyProp(bool on) {
  if (Loaded() && api_.UpdataMyProp) api_.UpdataMyProp(on ? 1 : 0);
}

void PluginHost::FixBuffPos() {
  if (Loaded() && api_.FixBuffPos) api_.FixBuffPos();
}

void PluginHost::SetKeyDown(int keyCode) {
  if (Loaded() && api_.SetKeyDown) api_.SetKeyDown(keyCode);
}

void PluginHost::ShowMvVideo(int n) {
  if (Loaded() && api_.ShowMvVideo) api_.ShowMvVideo(n, 0, 0);
}

void PluginHost::ShowGif(bool on) {
  if (Loaded() && api_.ShowGif) api_.ShowGif(1, on ? 1 : 0);
}

void PluginHost::InitShowNext(bool on) {
  if (Loaded() && api_.InitShowNext) api_.InitShowNext(on ? 1 : 0);
}

void PluginHost::InitShowEnd() {
  if (Loaded() && api_.InitShowEnd) api_.InitShowEnd();
}

int PluginHost::AddPicture(const JjPluginPicture& picture) {
  const int w = picture.width, h = picture.height;
  // Both sides must lie in 1 to 64, which also bounds the pixel read below to the picture's fixed
  // buffer.
  if (w <= 0 || h <= 0 || w > JJ_PLUGIN_PICTURE_SIDE || h > JJ_PLUGIN_PICTURE_SIDE) return -1;
  PluginPicture copy;
  copy.width = w;
  copy.height = h;
  copy.pixels.assign(picture.pixels, picture.pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  pictures.push_back(std::move(copy));
  // The number follows from the position: the first picture gets 90000, the third 90002. Removing
  // a single entry would shift the numbers after it.
  return kPluginPictureBase + static_cast<int>(pictures.size()) - 1;
}

const PluginPicture* PluginHost::Picture(int number) const {
  // Widened before subtracting, because a very negative number minus the base would overflow an
  // int.
  const long long i = static_cast<long long>(number) - kPluginPictureBase;
  if (i < 0 || i >= static_cast<long long>(pictures.size())) return nullptr;
  return &pictures[static_cast<std::size_t>(i)];
}

}  // namespace jj
