// Four hostile round-end records at a table in any state of its declarations, then the score
// board's archive read back and the table history looked at.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "flow/client.h"
#include "flow/table_load.h"
#include "fuzz_client.h"
#include "protocol/messages.h"
#include "sim/sim_platform.h"
#include "ui/round_boards.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kTableBytes = 8;
  if (size < kTableBytes) return 0;
  jj::fuzz::FuzzClient fuzzed;
  auto& sim = fuzzed.sim;
  auto& client = fuzzed.client;
  sim.RunFor(300);
  jj::msg::LoginReply reply;
  reply.result = jj::wire::login_reply::kAccepted;
  sim.peer.Send(reply.Encode());
  sim.peer.Send(jj::Packet(jj::cmd::kDeal));
  sim.RunFor(200);

  // The table as the game left it: who holds the key fives, who went alone, the finishing places.
  auto& t = client.table;
  t.Players[0].seatMask = static_cast<std::uint8_t>(1 << (data[0] & 3));
  t.KeyFiveHolders = {data[1] % 6, data[2] % 6};
  t.LoneDeclared = data[3] & 1;
  t.WealthMultiplier = data[3] >> 1;
  for (int s = 0; s < 4; ++s) t.Players[s].finishPlace = static_cast<std::int16_t>(data[4 + s] % 6);
  t.PropResultTexts[1] = std::string(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 40));
  data += kTableBytes;
  size -= kTableBytes;

  for (int r = 0; r < 4; ++r) {
    std::array<std::uint8_t, jj::kPacketSize> bytes{};
    const std::size_t n = std::min(size, bytes.size());
    std::copy(data, data + n, bytes.begin());
    data += n;
    size -= n;
    jj::Packet record = jj::Packet::FromBytes(bytes);
    record.set_command(jj::cmd::kRoundEnd);
    sim.peer.Send(record);
  }
  sim.RunFor(1000);
  if (sim.ended()) return 0;
  sim.Invoke([&] { jj::LoadRoundBoard(client, client.seating.RoundCounter); });
  if (client.Hero.Num->onDblClick) {
    sim.Invoke([&] {
      client.Hero.Num->SetListIndex(0);
      client.Hero.Num->onDblClick();
    });
  }
  sim.RunFor(20000);
  return 0;
}
