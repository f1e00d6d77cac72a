// The round's end at a long-running table: four records in, the score board filled, archived
// beside the program, and an early round's board brought back from an archive of 200 rounds.
#include <benchmark/benchmark.h>

#include "flow/client.h"
#include "flow/results_panel.h"
#include "flow/table_load.h"
#include "protocol/messages.h"
#include "sim/sim_platform.h"
#include "ui/round_boards.h"

namespace {

using namespace jj;

struct LoggedInTable {
  LoggedInTable() {
    sim.windowLink.windows.insert(kDefaultLobbyTitle);
    sim.Invoke([&] { MainForm_Load(client, "alice$pw$127.0.0.1$9000$Room$0$$0$$$0$$$0$0$"); });
    sim.RunFor(300);
    msg::LoginReply reply;
    reply.result = wire::login_reply::kAccepted;
    sim.peer.Send(reply.Encode());
    sim.RunFor(100);
    client.table.Players[0].seatMask = 1;
    for (int s = 0; s < 4; ++s) {
      msg::RoundEnd& r = client.table.RoundEndRecords[s];
      r = {};
      r.seat = static_cast<std::uint8_t>(1 << s);
      r.baseStake = 300;
      r.sign = s == 0 ? wire::round_end::kWon : wire::round_end::kLost;
      r.total = 600;
      r.result = 570;
      r.flags[3] = 1;
      client.table.PlayerInfos[s].nickname = "玩家" + std::to_string(s);
      client.seating.seatPortraits[s] = {client.table.PlayerInfos[s].nickname, "3"};
    }
    client.table.RoundEndCount = 4;
  }
  // What the round-end handler does with the fourth record.
  void EndRound() {
    for (Control* list : client.Score.State) list->ClearItems();
    ShowRoundResults(client);
  }
  sim::SimPlatform sim;
  Client client{sim};
};

// Each iteration is one more round at the same table, so the archive grows as in a long session.
void BM_RoundEnd(benchmark::State& state) {
  LoggedInTable table;
  for (auto _ : state) table.EndRound();
  state.counters["rounds"] = table.client.seating.RoundCounter;
}
BENCHMARK(BM_RoundEnd)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_LookBack(benchmark::State& state) {
  LoggedInTable table;
  for (int k = 0; k < 200; ++k) table.EndRound();
  for (auto _ : state) LoadRoundBoard(table.client, 2);
}
BENCHMARK(BM_LookBack)->Unit(benchmark::kMillisecond);

}  // namespace
