// 1000 bots-only games through the server's room, headless and in-process. Every game is checked:
// 40 distinct cards dealt, every play legal, four round-end records, coins that balance.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "packets.h"
#include "room.h"
#include "protocol/wire.h"
#include "table.h"

namespace {

using namespace jj;
using namespace jj::server;

constexpr int kGames = 1000;

// The rules written out again, apart from the judge's code: one to four cards of one value or the
// two jokers; a follow has the same count and a higher top card; the first play holds 8♥.
bool Legal(const std::vector<Card>& cards, const std::vector<Card>& table, bool first) {
  if (cards.empty() || cards.size() > 4) return false;
  // A pair of jokers may differ in value, so it skips the same-value test below; a single joker
  // passes that test anyway.
  const bool jokers = cards.size() == 2 && cards[0].value >= 18 && cards[1].value >= 18;
  for (const auto& c : cards) {
    if (!jokers && c.value != cards[0].value) return false;
  }
  if (first && std::none_of(cards.begin(), cards.end(), [](const Card& c) { return c.value == 8 && c.suit == 4; })) {
    return false;
  }
  if (table.empty()) return true;
  // In a set of equal cards the top is their common value; only the joker pair needs the maximum.
  auto top = [](const std::vector<Card>& v) {
    std::uint8_t m = 0;
    for (const auto& c : v) m = std::max(m, c.value);
    return m;
  };
  return cards.size() == table.size() && top(cards) > top(table);
}

// Watches the table through each seat's packets and checks every game as it goes.
class Checker : public Room::Output {
 public:
  void Send(int seat, const Packet& p) override {
    // After the first failure nothing more is checked, so the handlers may return with their state
    // half updated.
    if (!error.empty()) return;
    switch (p.command()) {
      case cmd::kDeal:
        OnDeal(seat, p);
        break;
      case cmd::kTurn:
        // Deals are read for all four seats, but turns, records and coin changes from seat 0's
        // packets alone, so that one sent to several seats counts once.
        if (seat == 0) OnTurn(p);
        break;
      case cmd::kRoundEnd:
        if (seat == 0) OnRecord(p);
        break;
      case cmd::kPlayerCoins:
        if (seat == 0) kept += static_cast<std::int64_t>(msg::CoinChange::Decode(p).amount);
        break;
      default:
        break;
    }
  }
  void Report(const std::string&) override {}
  void Dismiss(int) override {}
  void SendToWatcher(std::uint64_t, const Packet&) override {}

  std::string error;
  std::int64_t kept = 0;  // the table's cuts and charges
  int games = 0;
  long plays = 0;
  long passes = 0;

 private:
  void Fail(const std::string& why) {
    // Keeps the first failure only. The counter holds finished games, so the game in progress is
    // one more: with games at 0 the message says game 1.
    if (error.empty()) error = "game " + std::to_string(games + 1) + ": " + why;
  }

  void OnDeal(int seat, const Packet& p) {
    // Seat 0's deal opens a new game and clears what the last one left; the checks rely on seat 0
    // being dealt first and seat 3 last.
    if (seat == 0) {
      faces_.clear();
      ids_.clear();
      records_ = 0;
      table_.clear();
      leads_ = true;
      first_ = true;
    }
    auto& hand = hands_[static_cast<std::size_t>(seat)];
    hand.clear();
    const msg::Deal deal = msg::Deal::Decode(p);
    const std::size_t n = deal.count;
    if (n != 10) Fail("a deal of " + std::to_string(n) + " cards");
    for (std::size_t i = 0; i < n && i < deal.cards.size(); ++i) {
      const std::uint32_t code = deal.cards[i];
      // The code packs the id in the top byte, the value in bits 8 to 15 and the suit in the low
      // four bits: 0x05000804 is id 5, value 8, suit 4.
      const Card c{static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code & 15),
                   static_cast<std::uint8_t>(code >> 24)};
      hand.push_back(c);
      // The suit is below 16, so each face has its own key: value 8, suit 4 gives 132. A card
      // dealt twice adds nothing to the set and leaves it short of 40.
      faces_.insert(c.value * 16 + c.suit);
      ids_.insert(c.id);
    }
    if (seat == 3 && (faces_.size() != 40 || ids_.size() != 40)) Fail("the deal is not 40 distinct cards");
  }

  void OnTurn(const Packet& packet) {
    const msg::Turn turn = msg::Turn::Decode(packet);
    const int seat = SeatOfMask(turn.seat);
    const std::size_t n = turn.count;
    const std::uint8_t state = turn.state;
    if (n == 0) {
      // An empty turn before the game's first play is not counted as a pass.
      if (!first_) {
        ++passes;
        if (leads_) Fail("a pass on a free lead");
      }
    } else {
      ++plays;
      auto& hand = hands_[static_cast<std::size_t>(seat)];
      std::vector<Card> cards;
      for (std::size_t i = 0; i < n && i < turn.cards.size(); ++i) {
        // The turn is matched by face, with id 0 as a filler; the card taken from the hand brings
        // the dealt id.
        const Card face{turn.cards[i].value, static_cast<std::uint8_t>(turn.cards[i].suit & 15), 0};
        const auto held = std::find_if(hand.begin(), hand.end(), [&](const Card& c) { return c.SameFace(face); });
        if (held == hand.end()) {
          Fail("a card not held: " + CardName(face));
          return;
        }
        cards.push_back(*held);
        // Taking the card out of the hand makes a second play of it fail as not held.
        hand.erase(held);
      }
      // Here leads_ still holds what the previous turn left; on a free lead there is nothing to
      // beat, so an empty table is passed.
      if (!Legal(cards, leads_ ? std::vector<Card>{} : table_, first_)) Fail("an illegal play: " + CardNames(cards));
      if (turn.type != cards.size()) Fail("a wrong play type");
      table_ = cards;
      first_ = false;
    }
    // This turn's state decides whether the next play is a free lead, so it is set only after the
    // cards have been judged.
    leads_ = state == round_state::kWonLead || state == round_state::kHandedLead;
    if (leads_ || state == round_state::kOver) table_.clear();
  }

  void OnRecord(const Packet& packet) {
    const msg::RoundEnd record = msg::RoundEnd::Decode(packet);
    // The count of records so far is also the seat expected next, 0 to 3.
    if (SeatOfMask(record.seat) != records_) Fail("records out of seat order");
    const std::uint64_t total = record.total;
    const std::uint64_t after = record.result;
    const std::uint8_t sign = record.sign;
    if (records_ == 0) {
      gains_ = losses_ = 0;
    }
    if (sign == 1) {
      // Gains are summed before the cut, because only then do they equal the losses; a total of
      // 600 with a result of 570 adds 600 here and 30 to kept.
      gains_ += total;
      kept += static_cast<std::int64_t>(total - after);
    }
    if (sign == 2) losses_ += total;
    if (after > total) Fail("more after the cut than before");
    if (++records_ == 4) {
      // Checked before the game is counted, so that a failure names the right game.
      if (gains_ != losses_) Fail("gains " + std::to_string(gains_) + " and losses " + std::to_string(losses_));
      ++games;
    }
  }

  std::array<std::vector<Card>, 4> hands_;
  std::set<int> faces_;
  std::set<int> ids_;
  std::vector<Card> table_;
  bool leads_ = true;
  bool first_ = true;
  int records_ = 0;
  std::uint64_t gains_ = 0;
  std::uint64_t losses_ = 0;
};

void BM_ThousandBotGames(benchmark::State& state) {
  for (auto _ : state) {
    RoomSettings settings;
    settings.seed = 20240601;
    settings.botDelayMs = 0;
    settings.startCoins = 1000000000;
    settings.tableCharge = 10;
    settings.score.feePercent = 5;
    settings.score.wealth = 2;
    // Declared before the room, so it outlives the room that sends to it.
    Checker checker;
    Room room(settings, checker);
    const auto start = std::chrono::steady_clock::now();
    room.AddBots(4, 0);
    std::int64_t before = 0;
    for (int s = 0; s < 4; ++s) before += room.stats(room.profile(s).account)->coins;
    std::int64_t now = 0;
    while (room.gamesPlayed() < kGames && checker.error.empty()) {
      const auto next = room.NextDeadline();
      if (!next) {
        checker.error = "the table stopped";
        break;
      }
      // Time is simulated and jumps straight to the next deadline; a deadline already past leaves
      // it unchanged, so it never runs backwards.
      now = std::max(now, *next);
      room.Tick(now);
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The loop ends on the room's own count; the checker must have seen four records for as many
    // games.
    if (checker.error.empty() && checker.games < kGames)
      checker.error = "only " + std::to_string(checker.games) + " games";
    // The last game ended a moment ago and the next one has started; coins move only at the end.
    std::int64_t after = 0;
    for (int s = 0; s < 4; ++s) after += room.stats(room.profile(s).account)->coins;
    // What the four players lost together must equal the cuts and charges the checker added up
    // from the packets.
    if (checker.error.empty() && before - after != checker.kept) {
      checker.error = "coins do not balance: " + std::to_string(before - after) + " left the players, the table kept " +
                      std::to_string(checker.kept);
    }
    if (!checker.error.empty()) {
      state.SkipWithError(checker.error.c_str());
      return;
    }
    // The time includes the checker's work. 1000 games in 500 ms would print as 2000 games/s.
    const double ms = std::chrono::duration<double, std::milli>(elapsed).count();
    std::printf("%d bot games in %.1f ms (%.0f games/s); %ld plays and %ld passes checked; table kept %lld coins\n",
                kGames, ms, kGames * 1000.0 / ms, checker.plays, checker.passes,
                static_cast<long long>(before - after));
    state.counters["games"] = kGames;
    state.counters["ms"] = ms;
  }
}
// One iteration already plays all the games; without the fixed count the library would choose how
// often to repeat them.
BENCHMARK(BM_ThousandBotGames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
