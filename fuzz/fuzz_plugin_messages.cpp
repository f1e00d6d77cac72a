// Hostile props traffic from a server into a table with the sample props plug-in loaded. Every
// input packet is steered to the plug-in's path: a command 19 of plug-in length (272 or 260), a
// command 44, 45 or 46, or a round-end record or a deal that start and end its score step and box
// round; other commands are mapped onto these. Byte 0 of a packet is also what the player does next: a plug-in key, a click on a prop or
// box, the bank, or a wait long enough for the box countdown. The plug-in is compiled in, so its
// Rec_MSG and what it hands back run under the sanitizers too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <string>

#include "flow/client.h"
#include "flow/table_load.h"
#include "packet_sequence.h"
#include "protocol/messages.h"
#include "sim/sim_platform.h"
#include "ui/plugin.h"
#include "ui/plugin_members.h"

#include "../plugins/props/pictures.cpp"
#include "../plugins/props/props_plugin.cpp"

namespace {

namespace fs = std::filesystem;

// Field 14 switches the plug-in on.
constexpr const char* kLaunchLine = "alice$pw$127.0.0.1$9000$Room$0$$0$$$0$$$1$0$";
constexpr std::uint8_t kSteered[] = {19, 19, 44, 45, 46, 9, 1};

std::map<std::string, void*> SamplePlugin() {
  std::map<std::string, void*> symbols = {
      {jj::kPluginVersionSymbol, reinterpret_cast<void*>(&JjPluginInterfaceVersion)}};
#define JJ_SAMPLE_SYMBOL(type, name) symbols[#name] = reinterpret_cast<void*>(static_cast<type>(&name));
  JJ_PLUGIN_REQUIRED_MEMBERS(JJ_SAMPLE_SYMBOL)
#undef JJ_SAMPLE_SYMBOL
  return symbols;
}

// The file the loader's checks look at; the members come from SamplePlugin().
std::string PlacePluginFile(const std::string& programFolder) {
  const fs::path tools = fs::path(programFolder) / "plugin" / "tools";
  fs::create_directories(tools);
  for (const fs::path& p : {tools.parent_path(), tools}) fs::permissions(p, fs::perms(0755));
  const fs::path file = tools / "PropDll.so";
  std::ofstream(file.string()).put('\0');
  fs::permissions(file, fs::perms(0644));
  return file.string();
}

jj::Packet Info(std::uint8_t seat, const std::string& account) {
  jj::msg::PlayerInfo p;
  p.ownSeat = 1;
  p.seat = seat;
  p.account = account;
  p.nickname = account;
  p.coins = 1000;
  p.noPlugin = 0;
  return p.Encode();
}

void Act(jj::sim::SimPlatform& sim, jj::Client& client, std::uint8_t what, std::uint8_t which) {
  auto& m = client.MainForm;
  switch (what % 8) {
    case 4:
      if (m.Pic1->onKeyDown) {
        int key = jj::vk::kF1 + 1 + which % 5;  // F2-F6
        sim.Invoke([&] { m.Pic1->onKeyDown(key, 0); });
      }
      break;
    case 5: {
      const auto& props = client.props.ImgProp;
      if (!props.empty()) {
        jj::Control* c = props[which % props.size()];
        if (c->onClick) sim.Invoke([&] { c->onClick(); });
      }
      break;
    }
    case 6:
      if (m.Bank->onClick) sim.Invoke([&] { m.Bank->onClick(); });
      break;
    case 7:
      sim.RunFor(7000);  // past the box countdown and the reveal
      break;
    default:
      break;
  }
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
  return jj::fuzz::MutatePacketSequence(data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  jj::sim::SimPlatform sim;
  sim.screen = {1280, 1024};
  sim.windowLink.windows.insert(jj::kDefaultLobbyTitle);
  sim.modules[PlacePluginFile(sim.ProgramFolder())] = SamplePlugin();
  jj::Client client(sim);
  sim.Invoke([&] { jj::MainForm_Load(client, kLaunchLine); });
  sim.RunFor(300);
  jj::msg::LoginReply reply;
  reply.result = jj::wire::login_reply::kAccepted;
  sim.peer.Send(reply.Encode());
  sim.peer.Send(Info(1, "alice"));
  sim.peer.Send(Info(2, "bob"));
  sim.peer.Send(Info(4, "carol"));
  sim.peer.Send(Info(8, "dave"));
  sim.RunFor(400);

  for (std::size_t at = 0; at + jj::kPacketSize <= size && !sim.ended(); at += jj::kPacketSize) {
    jj::Packet p = jj::Packet::FromBytes(std::span(data + at, jj::kPacketSize));
    if (std::find(std::begin(kSteered), std::end(kSteered), p.command()) == std::end(kSteered)) {
      p.set_command(kSteered[p.command() % std::size(kSteered)]);
    }
    const std::uint32_t length = jj::wire::chat::kPayloadLength.Get(p);
    if (p.command() == jj::cmd::kChat && length != 272 && length != 260) {
      jj::wire::chat::kPayloadLength.Put(p, (length & 1) != 0 ? 272 : 260);
    }
    sim.peer.Send(p);
    sim.RunFor(60);
    Act(sim, client, p.Get(0), p.Get(1));
  }
  sim.RunFor(10000);
  sim.peer.TakePackets();
  return 0;
}
