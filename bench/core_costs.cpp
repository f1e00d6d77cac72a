// What the core costs per idle pump tick and per dispatched packet, counted by callgrind.
//
// First, uncounted, one client plays whole games against the reference server's table with three
// bots (on short clocks, chatty bots, hidden automatic play), and every packet the table sends it
// is kept. Then a fresh client logs in on the deterministic backend at a table with two bots,
// which waits for a fourth player, and, counted:
//   idle:    sits there for N pump ticks (its keep-alive and the echo included);
//   packets: is fed the kept packets one by one, two pump ticks (one receive task) after each.
// Run under valgrind --tool=callgrind --collect-atstart=no; each phase is dumped on its own
// ("idle", "packets") and the figures it prints tell how to divide the totals.
//
// usage: core_costs [IDLE_TICKS] [GAMES]   (default 2000 ticks, 3 games)
#include <valgrind/callgrind.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "flow/client.h"
#include "flow/table_load.h"
#include "protocol/packet.h"
#include "room_bridge.h"
#include "session/lobby.h"
#include "session/session.h"
#include "sim/sim_platform.h"

namespace {

constexpr const char* kLine = "alice$secret$127.0.0.1$9000$锦九一号房$0$$0$$$0$$$0$0$";

jj::server::ServerOptions Options(int bots) {
  jj::server::ServerOptions options;
  options.autoHide = 1;  // the client plays by itself after its first time-out, as the soak does
  auto& g = options.game;
  g.seed = 7;
  g.bots = bots;
  g.turnSeconds = 2;
  g.bidSeconds = 1;
  g.botDelayMs = 300;
  g.botChatPercent = 25;
  g.readySeconds = 2;
  return options;
}

jj::server::AccountBook Accounts() {
  jj::server::AccountBook accounts;
  accounts.Add("alice", "secret");
  return accounts;
}

// Every packet the table sent the client from its seating to the end of whole games, in order.
std::vector<jj::Packet> RecordGames(int games) {
  jj::sim::SimClock clock;
  jj::sim::SimPlatform platform(clock, 1);
  platform.windowLink.windows.insert(jj::kDefaultLobbyTitle);
  jj::Client client(platform);
  jj::test::RoomBridge bridge(clock, Options(3), Accounts());
  bridge.room().AddBots(3, clock.now());  // as the server does once it listens
  std::vector<jj::Packet> sent;
  int over = 0;
  bridge.Connect(platform.peer);
  bridge.onSent = [&](int, const jj::Packet& p) { sent.push_back(p); };
  bridge.onReport = [&](const std::string& line) {
    if (line.find(" over") != std::string::npos) ++over;
  };
  platform.Invoke([&] { jj::MainForm_Load(client, kLine); });
  for (int step = 0; over < games && step < 30 * 60 * games && !platform.ended(); ++step) platform.RunFor(1000);
  if (over < games) {
    std::fprintf(stderr, "core_costs: only %d of %d games ended while recording (client ended: %d)\n", over, games,
                 platform.ended());
    std::exit(1);
  }
  return sent;
}

}  // namespace

int main(int argc, char** argv) {
  const int idleTicks = argc > 1 ? std::atoi(argv[1]) : 2000;
  const int games = argc > 2 ? std::atoi(argv[2]) : 3;
  const std::vector<jj::Packet> recorded = RecordGames(games);

  // The counted client logs in at a table with two bots, which waits for a fourth player.
  jj::sim::SimClock clock;
  jj::sim::SimPlatform platform(clock, 2);
  platform.windowLink.windows.insert(jj::kDefaultLobbyTitle);
  jj::Client client(platform);
  jj::test::RoomBridge table(clock, Options(2), Accounts());
  table.room().AddBots(2, clock.now());
  table.Connect(platform.peer);
  platform.Invoke([&] { jj::MainForm_Load(client, kLine); });
  platform.RunFor(5000);
  if (!table.SeatOf(platform.peer)) {
    std::fprintf(stderr, "core_costs: the client did not log in and sit down (login %d, seat %d, ended %d)\n",
                 client.session.LoginSent, table.SeatOf(platform.peer).value_or(-1), platform.ended());
    return 1;
  }

  // Idle: the keep-alive and its echo included, as at a real table.
  const std::int64_t idleStart = platform.now();
  CALLGRIND_TOGGLE_COLLECT;
  platform.RunFor(static_cast<std::int64_t>(idleTicks) * jj::kPumpIntervalMs);
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_DUMP_STATS_AT("idle");
  const std::int64_t idleMs = platform.now() - idleStart;

  // Packets: from now on nobody reads what the client writes; the recorded games arrive instead.
  platform.peer.onWritten = nullptr;
  platform.peer.onClosed = nullptr;
  int strays = 0;
  table.onSent = [&](int, const jj::Packet&) { ++strays; };
  const std::int64_t packetsStart = platform.now();
  std::size_t fed = 0;
  CALLGRIND_TOGGLE_COLLECT;
  for (const jj::Packet& p : recorded) {
    platform.peer.Send(p);
    platform.RunFor(2 * jj::kPumpIntervalMs);  // one receive task
    ++fed;
    if (platform.ended()) break;
  }
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_DUMP_STATS_AT("packets");
  const std::int64_t packetsMs = platform.now() - packetsStart;
  platform.peer.TakeBytes();

  std::printf("idle ticks %lld\n", static_cast<long long>(idleMs / jj::kPumpIntervalMs));
  std::printf("packets %zu\n", fed);
  std::printf("packet ticks %lld\n", static_cast<long long>(packetsMs / jj::kPumpIntervalMs));
  std::printf("games %d\n", games);
  if (strays != 0 || platform.ended() || fed != recorded.size()) {
    std::fprintf(stderr, "core_costs: the replay went wrong (%d packets from the idle table, ended %d)\n", strays,
                 platform.ended());
    return 1;
  }
  return 0;
}
