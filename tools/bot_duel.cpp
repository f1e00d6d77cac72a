// Two bot levels against each other on the server's own room, in process. Each deal is played
// twice: level a in seats 1 and 3 and level b in seats 2 and 4, then swapped, so that each level
// plays every seat of every deal once and the luck of the deal cancels.
//
//   bot_duel --deals N --seed S --a LEVEL --b LEVEL [--threads T] [--samples K] [--think MS]
//           [--no-declarations]              the play alone: every prompt passed
//   bot_duel --measure --deals N --seed S      the hand evaluation's weights from self-play
#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bot_levels.h"
#include "bot_normal.h"
#include "bot_view.h"
#include "room.h"

namespace {

using namespace jj::server;

// Every seat starts with this many coins, and PlayOnce subtracts the same constant afterwards, so
// only the change over one game is left.
constexpr std::int64_t kStartCoins = 1'000'000'000;

// Swallows everything the room sends out. It holds no state, so one instance can serve many rooms
// in turn.
class Quiet : public Room::Output {
 public:
  void Send(int, const jj::Packet&) override {}
  void Report(const std::string&) override {}
  void Dismiss(int) override {}
  void SendToWatcher(std::uint64_t, const jj::Packet&) override {}
};

// Times every decision of the bot it wraps.
class Timed final : public Bot {
 public:
  // The bot is owned, but the vector is only borrowed and must outlive this object. A null vector
  // turns the recording off.
  Timed(std::unique_ptr<Bot> inner, std::vector<double>* ms) : inner_(std::move(inner)), ms_(ms) {}
  std::uint16_t Declare(const Game& game, int seat, Rng& rng) override {
    const auto start = std::chrono::steady_clock::now();
    const auto bit = inner_->Declare(game, seat, rng);
    // Noted after the inner call returns, so the time covers the whole decision.
    Note(start);
    return bit;
  }
  Play Choose(const Game& game, int seat, Rng& rng) override {
    const auto start = std::chrono::steady_clock::now();
    Play play = inner_->Choose(game, seat, rng);
    Note(start);
    return play;
  }

 private:
  // Uses the steady clock, which does not jump when the system time is changed, and stores
  // fractional milliseconds.
  void Note(std::chrono::steady_clock::time_point start) {
    if (ms_ != nullptr) {
      ms_->push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
  }
  std::unique_ptr<Bot> inner_;
  std::vector<double>* ms_;
};

// A level that never declares: the self-play the hand evaluation is measured on, and a duel of the
// play alone.
class Silent final : public Bot {
 public:
  // The default inner bot is the normal level, and Measure relies on that when it makes its bots
  // with no argument.
  explicit Silent(std::unique_ptr<Bot> inner = MakeBot(BotLevel::kNormal)) : inner_(std::move(inner)) {}
  std::uint16_t Declare(const Game& game, int seat, Rng& rng) override {
    const auto p = game.declarations().prompt();
    // Passes only when the prompt's mask offers a pass. Without a prompt, or where passing is not
    // on offer, the inner bot decides, so the answer stays one the game can accept.
    if (p && (p->mask & jj::decl::kPass) != 0) return jj::decl::kPass;
    return inner_->Declare(game, seat, rng);
  }
  Play Choose(const Game& game, int seat, Rng& rng) override { return inner_->Choose(game, seat, rng); }

 private:
  std::unique_ptr<Bot> inner_;
};

struct Options {
  int deals = 2000;
  std::uint64_t seed = 1;
  BotLevel a = BotLevel::kNormal;
  BotLevel b = BotLevel::kEasy;
  // Zero means one thread for each processor that Processors() finds.
  int threads = 0;
  SearchBudget budget;
  bool measure = false;
  bool silent = false;  // nobody declares
};

// One game of the deal; the coins each seat won or lost, and the room's last game for a look.
struct Played {
  std::array<std::int64_t, 4> coins{};
  // Kept alive because Measure reads the finished game through a pointer obtained from the room.
  std::unique_ptr<Room> room;
};

// The seed depends only on the run's seed and the deal's index, not on the thread, so both plays
// of a deal in Duel start from the same seed, whichever thread takes it.
std::uint64_t DealSeed(std::uint64_t seed, int deal) { return MixSeed(seed, static_cast<std::uint64_t>(deal) + 1, 7); }

// Plays one game on a simulated clock: time jumps straight to the room's next deadline, so nothing
// sleeps. The calling thread drives the room from start to end.
Played PlayOnce(std::uint64_t seed, const std::function<std::unique_ptr<Bot>(int)>& makeBot) {
  RoomSettings settings;
  settings.seed = seed;
  settings.botDelayMs = 0;
  settings.botChatPercent = 0;
  settings.tableCharge = 0;
  settings.startCoins = kStartCoins;
  // One game is enough, since the loop below stops as soon as gamesPlayed() leaves zero.
  settings.games = 1;
  settings.makeBot = makeBot;
  Played out;
  // The output object is static so that it outlives the room returned to the caller, and per
  // thread so that parallel plays do not share it.
  static thread_local Quiet quiet;
  out.room = std::make_unique<Room>(settings, quiet);
  Room& room = *out.room;
  Millis now = 0;
  room.AddBots(4, now);
  // The guard bounds the loop at 100000 ticks in case the game does not finish; a room with no
  // deadline left also ends it.
  for (int guard = 0; guard < 100000 && room.gamesPlayed() == 0; ++guard) {
    const auto next = room.NextDeadline();
    if (!next) break;
    // A deadline already in the past must not turn the clock back.
    now = std::max(now, *next);
    room.Tick(now);
  }
  for (int s = 0; s < 4; ++s) {
    // Statistics are looked up by account, not by seat. A seat without any counts as no gain and
    // no loss.
    const auto* st = room.stats(room.profile(s).account);
    out.coins[static_cast<std::size_t>(s)] = st == nullptr ? 0 : st->coins - kStartCoins;
  }
  return out;
}

struct DealResult {
  std::int64_t gain = 0;  // a's seats less b's seats, both plays
};

// Nearest-rank percentile: with 5 values and p 0.5, ceil(2.5) is 3, so index 2, the middle one, is
// returned; with 10 values and p 0.99 it is the largest. The vector is taken by value, so sorting
// leaves the caller's order alone.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto k = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1;
  return v[std::min(k, v.size() - 1)];
}

int Processors() {
  cpu_set_t set;
  // The affinity mask counts the processors this process may run on, which can be fewer than the
  // machine has. The fallback may report 0 when the count is unknown, hence the floor of one.
  if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

// Runs job(i) for i in [0, n) on the given number of threads.
template <typename Job>
void Parallel(int n, int threads, Job job) {
  // Workers draw the next index from this shared counter, so each index is handed out once and a
  // slow deal does not hold up the others. The job runs on several threads at once and should
  // write only to slots picked by its own i or t.
  std::atomic<int> next{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    // The thread number is copied because the loop changes it; the rest is captured by reference,
    // which holds because the threads are joined before this function returns.
    pool.emplace_back([&, t] {
      for (int i = next++; i < n; i = next++) job(i, t);
    });
  }
  for (auto& th : pool) th.join();
}

int Duel(const Options& o) {
  const int threads = o.threads > 0 ? o.threads : Processors();
  std::vector<DealResult> results(static_cast<std::size_t>(o.deals));
  // One list per thread, so Timed can append without a lock. They are merged after the threads
  // have joined.
  std::vector<std::vector<double>> times(static_cast<std::size_t>(threads));
  Parallel(o.deals, threads, [&](int deal, int thread) {
    std::vector<double>* ms = &times[static_cast<std::size_t>(thread)];
    const std::uint64_t seed = DealSeed(o.seed, deal);
    std::int64_t gain = 0;
    for (int play = 0; play < 2; ++play) {
      // The first play seats a at 0 and 2, the second at 1 and 3.
      auto isA = [play](int seat) { return (seat % 2 == 0) == (play == 0); };
      const auto made = PlayOnce(seed, [&](int seat) -> std::unique_ptr<Bot> {
        std::unique_ptr<Bot> bot = MakeBot(isA(seat) ? o.a : o.b, o.budget);
        // Silent goes inside Timed, so forced passes are timed and counted as decisions too.
        if (o.silent) bot = std::make_unique<Silent>(std::move(bot));
        // Only a's bots are timed, so the decision count and the percentiles printed below
        // describe level a alone.
        if (isA(seat)) return std::make_unique<Timed>(std::move(bot), ms);
        return bot;
      });
      // If seat 0 wins 300 and the others lose 100 each, the first play gives a 300-100+100+100 =
      // 400. Should the swapped play end the same way at the seats, it gives -400 and the deal
      // sums to 0.
      for (int s = 0; s < 4; ++s) gain += (isA(s) ? 1 : -1) * made.coins[static_cast<std::size_t>(s)];
    }
    results[static_cast<std::size_t>(deal)].gain = gain;
  });
  double sum = 0;
  for (const auto& r : results) sum += static_cast<double>(r.gain);
  const double n = static_cast<double>(o.deals);
  const double mean = sum / n;
  double var = 0;
  for (const auto& r : results) var += (static_cast<double>(r.gain) - mean) * (static_cast<double>(r.gain) - mean);
  // The sample deviation divides by n-1, so a single deal gets zero instead of a division by zero.
  // Both plays of a deal form one observation, because they share the same cards.
  const double sd = o.deals > 1 ? std::sqrt(var / (n - 1)) : 0;
  // Half the width of a 95% interval under the normal approximation. Gains of 100 and 300 have
  // mean 200 and deviation 141.4, which gives 196 and the interval [4, 396].
  const double half = 1.96 * sd / std::sqrt(n);
  int better = 0;
  int decided = 0;
  for (const auto& r : results) {
    // Drawn deals are left out of the share of deals a won, though they still count in the mean.
    if (r.gain == 0) continue;
    ++decided;
    if (r.gain > 0) ++better;
  }
  std::vector<double> all;
  for (const auto& t : times) all.insert(all.end(), t.begin(), t.end());
  std::printf(
      "duel: deals=%d a=%s b=%s a_gain_per_deal=%.1f ci95=[%.1f,%.1f] a_better_deals=%.3f decisions=%zu "
      "ms_p50=%.3f ms_p99=%.3f\n",
      o.deals, BotLevelName(o.a), BotLevelName(o.b), mean, mean - half, mean + half,
      decided == 0 ? 0.0 : static_cast<double>(better) / decided, all.size(), Percentile(all, 0.5),
      Percentile(all, 0.99));
  return 0;
}

// Least squares by the normal equations, solved by elimination with partial pivoting.
std::array<double, kHandFeatures> Fit(const std::vector<std::array<double, kHandFeatures>>& x,
                                      const std::vector<double>& y) {
  // The matrix holds the features' products with each other, plus a last column of their products
  // with y. No constant term is added here. With no rows it stays zero and all weights come out
  // zero.
  constexpr int k = kHandFeatures;
  double a[k][k + 1] = {};
  for (std::size_t n = 0; n < x.size(); ++n) {
    for (int i = 0; i < k; ++i) {
      for (int j = 0; j < k; ++j) a[i][j] += x[n][static_cast<std::size_t>(i)] * x[n][static_cast<std::size_t>(j)];
      a[i][k] += x[n][static_cast<std::size_t>(i)] * y[n];
    }
  }
  for (int c = 0; c < k; ++c) {
    int pivot = c;
    for (int r = c + 1; r < k; ++r) {
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    }
    for (int j = 0; j <= k; ++j) std::swap(a[c][j], a[pivot][j]);
    // A pivot this small means the column is empty or nearly a combination of earlier ones. It is
    // skipped, and the same threshold below gives its weight as zero.
    if (std::fabs(a[c][c]) < 1e-12) continue;
    // Rows above the pivot are cleared as well as those below, so no back substitution is needed
    // and each weight is a single division.
    for (int r = 0; r < k; ++r) {
      if (r == c) continue;
      // Taken before the row changes, since the inner loop overwrites a[r][c] first.
      const double f = a[r][c] / a[c][c];
      for (int j = c; j <= k; ++j) a[r][j] -= f * a[c][j];
    }
  }
  std::array<double, k> w{};
  for (int i = 0; i < k; ++i) w[static_cast<std::size_t>(i)] = std::fabs(a[i][i]) < 1e-12 ? 0 : a[i][k] / a[i][i];
  return w;
}

// Plays the deals with four Silent bots, then fits the features of each dealt hand to its result,
// separately by the number of fives. Of the options it uses only deals, seed and threads.
int Measure(const Options& o) {
  const int threads = o.threads > 0 ? o.threads : Processors();
  struct Sample {
    int fives = 0;
    std::array<double, kHandFeatures> f{};
    double result = 0;
  };
  std::vector<std::array<Sample, 4>> samples(static_cast<std::size_t>(o.deals));
  Parallel(o.deals, threads, [&](int deal, int) {
    const auto made = PlayOnce(DealSeed(o.seed, deal), [](int) { return std::make_unique<Silent>(); });
    // The pointer is used only while made, which holds the room, is in scope.
    const Game* g = made.room->lastGame();
    const Outcome& out = g->outcome();
    for (int s = 0; s < 4; ++s) {
      const auto i = static_cast<std::size_t>(s);
      const ValueCounts hand = CountValues(g->dealt(s));
      Sample& x = samples[static_cast<std::size_t>(deal)][i];
      // Counted from the hand as dealt, not from what is left after play, because the weights are
      // meant to judge a hand before it is played.
      x.fives = hand[static_cast<std::size_t>(ValueIndex(kFive))];
      x.f = HandFeatures(hand);
      // The target depends on the group: hands with two fives use a third of their share, without
      // the capture and double factors, while the others use the share multiplied by both.
      x.result = x.fives == 2 ? out.shares[i] / 3.0 : out.shares[i] * out.captureFactor * out.doubleFactor;
    }
  });
  std::printf("measure: deals=%d seed=%llu (second level, no declarations)\n", o.deals,
              static_cast<unsigned long long>(o.seed));
  for (int fives = 0; fives <= 2; ++fives) {
    std::vector<std::array<double, kHandFeatures>> x;
    std::vector<double> y;
    for (const auto& deal : samples) {
      for (const auto& s : deal) {
        if (s.fives != fives) continue;
        x.push_back(s.f);
        y.push_back(s.result);
      }
    }
    // The bands below are filled from the same hands the weights were fitted on, so they show how
    // well the fit sorts them, not how it does on new deals.
    const auto w = Fit(x, y);
    std::printf("fives=%d hands=%zu weights={", fives, x.size());
    for (std::size_t i = 0; i < w.size(); ++i) std::printf("%s%.4f", i == 0 ? "" : ", ", w[i]);
    std::printf("}\n");
    // How the fitted value sorts the hands: the mean result in each band of it.
    std::array<double, 16> sum{};
    std::array<int, 16> count{};
    for (std::size_t n = 0; n < x.size(); ++n) {
      double e = 0;
      for (std::size_t i = 0; i < w.size(); ++i) e += w[i] * x[n][i];
      const double width = fives == 2 ? 0.25 : 0.5;
      // With width 0.5, a prediction of 1.3 gives floor(2.6) + 8 = band 10, printed as [1.0, 1.5).
      // Floor puts -0.2 in band 7, where truncation would put it in band 8. The two end bands also
      // collect everything beyond their printed bounds.
      const int band = std::clamp(static_cast<int>(std::floor(e / width)) + 8, 0, 15);
      sum[static_cast<std::size_t>(band)] += y[n];
      ++count[static_cast<std::size_t>(band)];
    }
    for (int b = 0; b < 16; ++b) {
      if (count[static_cast<std::size_t>(b)] == 0) continue;
      // Must match the width used when filling the bands, or the printed bounds would be wrong.
      const double width = fives == 2 ? 0.25 : 0.5;
      std::printf("  predicted [%5.2f,%5.2f) hands=%6d mean result %6.3f\n", (b - 8) * width, (b - 7) * width,
                  count[static_cast<std::size_t>(b)],
                  sum[static_cast<std::size_t>(b)] / count[static_cast<std::size_t>(b)]);
    }
  }
  return 0;
}

bool Number(std::string_view text, long long low, long long high, long long* out) {
  char* end = nullptr;
  // strtoll needs a terminated string, which a string_view does not promise. The end pointer
  // points into this copy.
  const std::string s(text);
  const long long v = std::strtoll(s.c_str(), &end, 10);
  // The empty text needs its own test: strtoll returns 0 and stops at the terminator, which would
  // pass where 0 is allowed. Text such as 12x stops at the x and is refused. On failure the output
  // is left untouched.
  if (s.empty() || *end != '\0' || v < low || v > high) return false;
  *out = v;
  return true;
}

// Returns the exit status, so main can report a bad option and leave in one statement.
int Usage(const char* why) {
  std::fprintf(stderr,
               "bot_duel: %s\n"
               "usage: bot_duel --deals N --seed S --a LEVEL --b LEVEL [--threads T] [--samples K] [--think MS]\n"
               "                [--no-declarations]\n"
               "       bot_duel --measure --deals N --seed S [--threads T]\n"
               "levels: easy normal strong oracle (or 1..4)\n",
               why);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (name == "--measure") {
      o.measure = true;
      continue;
    }
    if (name == "--no-declarations") {
      o.silent = true;
      continue;
    }
    // The two flags without a value are handled above; anything else takes the next argument. An
    // unknown option in last place is therefore reported as lacking a value.
    if (i + 1 >= argc) return Usage("an option needs a value");
    const std::string_view value = argv[++i];
    long long n = 0;
    if (name == "--deals") {
      if (!Number(value, 1, 10000000, &n)) return Usage("--deals needs 1..10000000");
      o.deals = static_cast<int>(n);
    } else if (name == "--seed") {
      // The upper bound is the largest signed 64-bit value, because Number parses into a signed
      // type.
      if (!Number(value, 0, 0x7FFFFFFFFFFFFFFFll, &n)) return Usage("--seed needs 0..2^63-1");
      o.seed = static_cast<std::uint64_t>(n);
    } else if (name == "--a" || name == "--b") {
      const auto level = ParseBotLevel(value);
      if (!level) return Usage("unknown level");
      (name == "--a" ? o.a : o.b) = *level;
    } else if (name == "--threads") {
      // Zero is refused here, so the automatic thread count is chosen only by leaving the option
      // out.
      if (!Number(value, 1, 256, &n)) return Usage("--threads needs 1..256");
      o.threads = static_cast<int>(n);
    } else if (name == "--samples") {
      if (!Number(value, 1, 100000, &n)) return Usage("--samples needs 1..100000");
      o.budget.samples = static_cast<int>(n);
    } else if (name == "--think") {
      if (!Number(value, 0, 600000, &n)) return Usage("--think needs 0..600000");
      o.budget.thinkMs = static_cast<int>(n);
    } else {
      return Usage("unknown option");
    }
  }
  return o.measure ? Measure(o) : Duel(o);
}
