// A whole client on the deterministic backend, with a lobby window and a scripted server.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/card.h"
#include "cards/rules.h"
#include "flow/client.h"
#include "flow/play_action.h"
#include "flow/table_load.h"
#include "golden_layout.h"
#include "protocol/wire.h"
#include "sim/sim_platform.h"
#include "ui/card_view.h"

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

// Command 6: seat played these cards (none: a pass, or nothing before a lead), next's turn with
// seconds on the clock; state 1 opens a free lead.
inline Packet Turn(std::uint8_t seat, std::uint8_t next, std::uint8_t state, std::vector<CardCode> cards = {},
                   std::uint8_t seconds = 20) {
  Packet p(cmd::kTurn);
  p.Put(golden::kSeat, seat);
  p.Put(11, next);
  p.Put(golden::kResult, state);
  p.Put(17, static_cast<std::uint8_t>(cards.size()));
  p.Put(18, static_cast<std::uint8_t>(ClassifyPlay(cards)));
  for (std::size_t i = 0; i < cards.size(); ++i) {
    p.Put(20 + 4 * i, static_cast<std::uint8_t>(CardSuitMask(cards[i])));
    p.Put(21 + 4 * i, static_cast<std::uint8_t>(CardValue(cards[i])));
  }
  p.Put(255, seconds);
  return p;
}

// Command 4: a deal of these cards (up to a hand's ten) to the seat mask given, in the game numbered.
inline Packet DealPacket(const std::vector<CardCode>& hand, std::uint8_t seat = 0, std::uint32_t gameNumber = 0) {
  Packet deal(cmd::kDeal);
  deal.Put(golden::kSeat, seat);
  deal.Put(golden::deal::kCount, static_cast<std::uint8_t>(hand.size()));
  for (std::size_t k = 0; k < hand.size(); ++k) deal.PutU32Le(golden::deal::kCards + 4 * k, hand[k]);
  deal.PutU32Le(golden::kGameNumber, gameNumber);
  return deal;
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

  // Seated at mask 1 and dealt a one-card game numbered 0x01020380, which the reconnect request
  // must carry.
  void DealAGame() {
    client.table.Players[0].seatMask = 1;
    Packet deal(cmd::kDeal);
    deal.Put(golden::kSeat, 1);
    deal.Put(golden::deal::kCount, 1);
    deal.PutU32Le(golden::deal::kCards, MakeCard(8, 4, 12));
    deal.PutU32Le(golden::kGameNumber, 0x01020380);
    sim.peer.Send(deal);
    sim.RunFor(1000);
    ASSERT_TRUE(client.table.GameRunning);
  }

  // Packets the client wrote since the last call.
  std::vector<Packet> Sent() { return sim.peer.TakePackets(); }
  // The reconnect requests among them.
  std::vector<Packet> Requests() {
    std::vector<Packet> out;
    for (const Packet& p : Sent()) {
      if (p.command() == cmd::kReconnect) out.push_back(p);
    }
    return out;
  }

  std::vector<std::string> Lines(int list) const { return client.MainForm.Sysmsg[list]->items(); }

  sim::SimPlatform sim;
  Client client{sim};
  std::vector<Packet> sent;
};

}  // namespace jj::test
