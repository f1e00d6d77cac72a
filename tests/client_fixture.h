// A whole client on the deterministic backend, with a lobby window and a scripted server.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client.h"
#include "golden_layout.h"
#include "startup.h"
#include "protocol/wire.h"
#include "sim/sim_platform.h"

namespace jj::test {

// The lobby's usual line: fifteen fields, direct connection to port 9000.
inline constexpr const char* kLine = "alice$secret$127.0.0.1$9000$锦九一号房$0$$0$$$0$$$0$0$";

inline Packet ServerPacket(std::uint8_t command, std::uint8_t result = 0) {
  Packet p(command);
  p.Put(golden::kResult, result);
  return p;
}

inline Packet LoginReply(std::uint8_t result, std::uint8_t countdown = 15) {
  Packet p = ServerPacket(cmd::kLogin, result);
  p.Put(golden::login_reply::kCountdownSeconds, countdown);
  return p;
}

// A client with its lobby window on a backend of its own, for tables of cases that each need a
// fresh table.
struct Table {
  explicit Table(ScreenSize screen = {1280, 1024}) {
    sim.screen = screen;
    sim.windowLink.windows.insert(kDefaultLobbyTitle);
  }
  void Launch(std::string_view line = kLine) {
    sim.Invoke([&] { MainForm_Load(client, line); });
  }
  // Lets the socket connect and the login go out (and answers it when asked to).
  void LogIn(bool answer = true) {
    sim.RunFor(300);
    if (!answer) return;
    sim.peer.Send(LoginReply(golden::login_reply::kAccepted));
    sim.RunFor(100);
  }

  sim::SimPlatform sim;
  Client client{sim};
};

class ClientTest : public ::testing::Test {
 protected:
  ClientTest() { sim.windowLink.windows.insert(kDefaultLobbyTitle); }

  // Starts the client with a command line, as the lobby does.
  void Launch(std::string_view line = kLine) {
    sim.Invoke([&] { MainForm_Load(client, line); });
  }

  // Starts, lets the socket connect and the login go out, and answers it.
  void LaunchAndLogIn() {
    Launch();
    sim.RunFor(300);
    sent = sim.peer.TakePackets();
    sim.peer.Send(LoginReply(golden::login_reply::kAccepted));
    sim.RunFor(100);
    sim.windowLink.Clear();
  }

  // Packets the client wrote since the last call.
  std::vector<Packet> Sent() { return sim.peer.TakePackets(); }

  std::vector<std::string> Lines(int list) const { return client.MainForm.Sysmsg[list]->items(); }

  sim::SimPlatform sim;
  Client client{sim};
  std::vector<Packet> sent;
};

}  // namespace jj::test
