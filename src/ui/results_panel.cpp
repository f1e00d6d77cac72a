#include "ui/results_panel.h"

#include "client.h"
#include "table/round_end.h"
#include "table/seats.h"
#include "ui/sound.h"

namespace jj {

namespace {

constexpr std::size_t kSeat = 6;
constexpr std::size_t kSign = 62;  // 1 = the seat won

// The own record among the four, by its seat.
const Packet* OwnRecord(const Client& client) {
  for (const Packet& record : client.table.RoundEndRecords) {
    if (RelativeSeat(client, record.Get(kSeat)) == 0) return &record;
  }
  return nullptr;
}

}  // namespace

void ShowRoundResults(Client& client) {
  auto& t = client.table;
  auto& m = client.MainForm;
  // The score board, the table history and the players' bookkeeping come with the results panel.
  client.cards.DealtSoFar = 0;
  t.DeclaredFlag = t.SeizedFlag = t.OpeningDeclaredFlag = false;
  m.Sysmsg[0]->ClearItems();
  m.Sysmsg[0]->AddItem("请点击【继续】按钮继续游戏！");
  m.Sysmsg[1]->ClearItems();
  m.Sysmsg[1]->AddItem("游戏将在15秒内开始");
  client.session.HoldIncomingLeave = false;
  if (!t.SpectatorMode) {
    t.GameButtonPressed[2] = false;
    t.GameRunning = false;
    t.NextGamePrepared = false;
    StartReadyCountdown(client, 15);
  }
  // The round-end sound follows the own result: the win sound only when the own record says won.
  const Packet* own = OwnRecord(client);
  PlaySoundEffect(client, own && own->Get(kSign) == 1 ? "pk/sys121.wav" : "pk/sys150.wav");
  if (client.plugin.shutDownAfterResults) {
    client.plugin.ShutDown();
  } else {
    t.PluginResultsState = 2;
  }
}

bool ResultsStep(Client& client) {
  auto& t = client.table;
  if (!client.plugin.Loaded()) {
    t.ResultsPending = false;
    if (t.PluginResultsState == 1) ShowRoundResults(client);
    return false;
  }
  return true;
}

}  // namespace jj
