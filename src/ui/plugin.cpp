#include "ui/plugin.h"

namespace jj {

namespace {

template <typename Fn>
bool Resolve(Module& module, const char* name, Fn& out) {
  out = reinterpret_cast<Fn>(module.Symbol(name));
  return out != nullptr;
}

}  // namespace

bool PluginHost::Load(Platform& platform, const std::string& programFolder) {
  state = PluginState::kNone;
  module_.reset();
  attached_ = false;
  // Only the program's own folder, by absolute path: never the working folder or a search path.
  if (programFolder.empty() || programFolder.front() != '/') return false;
  auto module = platform.LoadModule(programFolder + "/" + kPluginRelativePath);
  if (!module) return false;
  PluginApi api;
  bool complete = Resolve(*module, "Initdll", api.Initdll) && Resolve(*module, "GetBaoInfo", api.GetBaoInfo) &&
                  Resolve(*module, "CheckSendBuff", api.CheckSendBuff) &&
                  Resolve(*module, "GetSendBuff", api.GetSendBuff) && Resolve(*module, "Rec_MSG", api.Rec_MSG) &&
                  Resolve(*module, "InitShowEnd", api.InitShowEnd) &&
                  Resolve(*module, "GetScoreInfo", api.GetScoreInfo) &&
                  Resolve(*module, "InitShowNext", api.InitShowNext) &&
                  Resolve(*module, "SetUserinfo", api.SetUserinfo) && Resolve(*module, "ClearUser", api.ClearUser) &&
                  Resolve(*module, "SetKeyDown", api.SetKeyDown) && Resolve(*module, "FixBuffPos", api.FixBuffPos) &&
                  Resolve(*module, "ShowMvVideo", api.ShowMvVideo) && Resolve(*module, "ShowGif", api.ShowGif) &&
                  Resolve(*module, "setbankstate", api.setbankstate) &&
                  Resolve(*module, "rec_state", api.rec_state) &&
                  Resolve(*module, "UpdataMyProp", api.UpdataMyProp) && Resolve(*module, "InitExit", api.InitExit);
  if (!complete) return false;
  module_ = std::move(module);
  api_ = api;
  state = PluginState::kLoaded;
  return true;
}

void PluginHost::Attach(const PluginApi& api) {
  module_.reset();
  api_ = api;
  attached_ = true;
  state = PluginState::kLoaded;
}

void PluginHost::RecState(int kind, bool on) {
  if (Loaded() && api_.rec_state) api_.rec_state(kind, on ? 1 : 0);
}

void PluginHost::ShutDown() {
  if (!Loaded()) return;
  std::int16_t flag = 0;
  if (api_.InitExit) api_.InitExit(&flag);
  state = PluginState::kNone;
  shutDownAfterResults = false;
}

void PluginHost::RecMsg(const Packet& packet) {
  if (!Loaded() || !api_.Rec_MSG) return;
  std::uint8_t copy[JJ_PLUGIN_PACKET];
  for (std::size_t i = 0; i < kPacketSize; ++i) copy[i] = packet.bytes()[i];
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

}  // namespace jj
