// The sounds made at build time, read back from the build's common/ folder: every file the client
// plays is there as a well-formed PCM wave at a sensible level, the background music loops without
// a click, and the voice lines carry the names the client builds for a relayed phrase.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "client_fixture.h"
#include "flow/chat.h"
#include "server/bot.h"

namespace jj::test {
namespace {

namespace fs = std::filesystem;

const fs::path kCommon = JJ_COMMON_DIR;
constexpr std::uint32_t kRate = 22050;
constexpr double kFullScale = 32768.0;

std::uint32_t Le(const std::string& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

struct Wave {
  std::string fault;  // empty when well formed
  std::vector<std::int16_t> samples;

  double Seconds() const { return static_cast<double>(samples.size()) / kRate; }
  double PeakDb() const {
    int peak = 0;
    for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return 20 * std::log10(std::max(peak, 1) / kFullScale);
  }
  double RmsDb(std::size_t from, std::size_t count) const {
    double sum = 0;
    for (std::size_t i = from; i < from + count; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return 10 * std::log10(std::max(sum / count, 1e-3) / (kFullScale * kFullScale));
  }
};

Wave Fault(std::string why) {
  Wave w;
  w.fault = std::move(why);
  return w;
}

// Walks the RIFF chunks as a strict player would: every size must agree with the file.
Wave ReadWave(const fs::path& path) {
  Wave w;
  std::ifstream f(path, std::ios::binary);
  if (!f) return Fault("cannot open");
  const std::string b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return Fault("not RIFF/WAVE");
  if (Le(b, 4, 4) + 8 != b.size()) return Fault("RIFF size does not match the file size");
  bool haveFormat = false;
  std::size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::string id = b.substr(at, 4);
    const std::uint32_t size = Le(b, at + 4, 4);
    const std::size_t body = at + 8;
    if (body + size > b.size()) return Fault("chunk '" + id + "' runs past the end of the file");
    if (id == "fmt ") {
      if (size < 16) return Fault("short fmt chunk");
      const std::uint32_t tag = Le(b, body, 2), channels = Le(b, body + 2, 2), rate = Le(b, body + 4, 4);
      const std::uint32_t byteRate = Le(b, body + 8, 4), align = Le(b, body + 12, 2), bits = Le(b, body + 14, 2);
      if (tag != 1) return Fault("not PCM");
      if (channels != 1 || rate != kRate || bits != 16) return Fault("not 16-bit mono at 22050 Hz");
      if (align != channels * bits / 8 || byteRate != rate * align)
        return Fault("block align or byte rate inconsistent");
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) return Fault("data before fmt");
      if (size % 2 != 0) return Fault("data is not whole samples");
      if (body + size != b.size()) return Fault("data length does not reach the end of the file");
      for (std::size_t i = 0; i < size; i += 2) {
        w.samples.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(Le(b, body + i, 2))));
      }
      if (w.samples.empty()) return Fault("no samples");
      return w;
    }
    at = body + size + (size & 1);
  }
  return Fault("no data chunk");
}

// Checks shared by every file: loud enough to hear, never touching full scale.
void ExpectPlayable(const fs::path& path, const Wave& w) {
  ASSERT_TRUE(w.fault.empty()) << path << ": " << w.fault;
  EXPECT_GT(w.PeakDb(), -20.0) << path << " is all but silent";
  EXPECT_LT(w.PeakDb(), -1.0) << path << " reaches full scale";
}

struct Effect {
  const char* path;  // below common/
  double minSeconds, maxSeconds;
};

// What the client plays, with the length each sound has to keep to its moment at the table.
const Effect kEffects[] = {
    {"pk/sys020.wav", 0.02, 0.3},      // a card raised
    {"pk/sys030.wav", 0.02, 0.3},      // a card put back
    {"pk/sys110.wav", 0.1, 1.0},       // hint
    {"pk/sys080.wav", 0.05, 0.6},      // pass
    {"pk/sys070.wav", 0.05, 0.6},      // a play on the table
    {"pk/sys121.wav", 0.6, 1.6},       // round won
    {"pk/sys150.wav", 0.6, 1.6},       // round lost
    {"voices/sys010.wav", 0.3, 1.0},   // the deal
    {"music/majiang.wav", 8.0, 15.0},  // the background loop
    {"music/tishi.wav", 0.03, 0.3},    // once a second in the countdown
    {"music/dapai.wav", 0.05, 1.0},   {"music/qupai.wav", 0.05, 1.0},
    {"music/xipai.wav", 0.1, 1.0},    {"music/zhise.wav", 0.1, 1.0},
};

void PrintTo(const Effect& e, std::ostream* os) { *os << e.path; }

class SoundFileTest : public ::testing::TestWithParam<Effect> {};

TEST_P(SoundFileTest, IsAPlayableWaveOfItsLength) {
  const fs::path path = kCommon / GetParam().path;
  const Wave w = ReadWave(path);
  ExpectPlayable(path, w);
  if (!w.fault.empty()) return;
  EXPECT_GE(w.Seconds(), GetParam().minSeconds) << path;
  EXPECT_LE(w.Seconds(), GetParam().maxSeconds) << path;
}

INSTANTIATE_TEST_SUITE_P(Common, SoundFileTest, ::testing::ValuesIn(kEffects), [](const auto& info) {
  std::string name = info.param.path;
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return name;
});

TEST(SoundLoopTest, BackgroundMusicTurnsOverWithoutAClick) {
  const Wave w = ReadWave(kCommon / "music/majiang.wav");
  ASSERT_TRUE(w.fault.empty()) << w.fault;
  const std::size_t tenMs = kRate / 100;
  ASSERT_GT(w.samples.size(), 2 * tenMs);
  const int first = w.samples.front(), last = w.samples.back();
  EXPECT_LT(std::abs(first), 100) << "the loop starts away from zero";
  EXPECT_LT(std::abs(last), 100) << "the loop ends away from zero";
  EXPECT_LT(std::abs(last - first), 100) << "a step where the end meets the start";
  // Quiet on both sides of the seam, not merely faded in its last samples.
  EXPECT_LT(w.RmsDb(0, tenMs), -40.0);
  EXPECT_LT(w.RmsDb(w.samples.size() - tenMs, tenMs), -40.0);
  // Something plays in between.
  EXPECT_GT(w.RmsDb(0, w.samples.size()), -30.0);
}

constexpr const char* kVoiceNumbers[] = {"10", "20", "30", "40"};
constexpr int kVoiceKinds[] = {3, 2};  // a man's, a woman's

// Every phrase a voice code can name, in every voice: the bots' phrases and the two quick-phrase lists.
TEST(VoiceLineTest, EveryPhraseIsSpokenInEveryVoice) {
  std::vector<std::pair<char, int>> phrases;
  for (const server::BotPhrase& p : server::BotPhrases()) phrases.emplace_back(p.voiceLetter, p.voice);
  for (char letter : {'b', 'c'}) {
    for (int n = 1; n <= 12; ++n) phrases.emplace_back(letter, n);
  }
  for (const char* no : kVoiceNumbers) {
    for (int kind : kVoiceKinds) {
      for (const auto& [letter, number] : phrases) {
        const std::string name =
            std::string("v27") + no + std::to_string(kind) + letter + std::to_string(number) + ".wav";
        const fs::path path = kCommon / "tessmar" / name;
        ExpectPlayable(path, ReadWave(path));
      }
    }
  }
}

// What the client plays when the player at the left relays a phrase with a voice code.
std::vector<std::string> PlayedForVoiceLine(const std::string& voiceSet, const std::string& voiceNo, int voiceKind,
                                            char letter, std::uint8_t number) {
  Table t;
  t.Launch();
  t.LogIn();
  t.client.table.Players[0].seatMask = 1;
  t.client.table.Players[1].seatMask = 2;
  PlayerInfo& sender = t.client.table.PlayerInfos[1];
  sender.voiceSet = voiceSet;
  sender.voiceNo = voiceNo;
  sender.voiceKind = voiceKind;
  t.sim.soundDevice.calls.clear();
  msg::ChatLine line;
  line.seat = 2;
  line.voice = 1;
  line.voiceLetter = static_cast<std::uint8_t>(letter);
  line.voiceNumber = number;
  line.text = "x";
  t.sim.Invoke([&] { OnChatLine(t.client, line); });
  return t.sim.soundDevice.Played();
}

struct VoiceCase {
  const char* voiceNo;
  int voiceKind;
  char letter;
  std::uint8_t number;
  const char* file;
};

// A relayed phrase with a voice code plays the file of that name, and the file is there.
TEST(VoiceLineTest, TheClientFindsTheFileItNames) {
  const VoiceCase cases[] = {
      {"10", 3, 'a', 4, "v27103a4.wav"}, {"40", 2, 'b', 12, "v27402b12.wav"}, {"20", 3, 'c', 1, "v27203c1.wav"},
      {"30", 2, 'a', 6, "v27302a6.wav"}, {"40", 3, 'b', 10, "v27403b10.wav"}, {"10", 2, 'c', 12, "v27102c12.wav"},
  };
  for (const VoiceCase& c : cases) {
    SCOPED_TRACE(c.file);
    const auto played = PlayedForVoiceLine("27", c.voiceNo, c.voiceKind, c.letter, c.number);
    ASSERT_EQ(played.size(), 1u);
    const std::string suffix = std::string("/../common/tessmar/") + c.file;
    ASSERT_TRUE(played[0].ends_with(suffix)) << played[0];
    const fs::path path = kCommon / "tessmar" / c.file;
    ExpectPlayable(path, ReadWave(path));
  }
}

// The server's voice codes become part of a file name: only digits may; anything else plays no
// voice line.
TEST(VoiceLineTest, OnlyDigitVoiceCodesNameAFile) {
  struct CodeCase {
    std::string voiceSet, voiceNo;
    bool plays;
  };
  const CodeCase cases[] = {
      {"27", "10", true},  {"../..", "10", false}, {"27", "/etc", false}, {"2/", "10", false},
      {"27", "1 0", false}, {"27", "1\\0", false},  {"\\x", "10", false},  {"27", "10.", false},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.voiceSet + "|" + c.voiceNo);
    EXPECT_EQ(PlayedForVoiceLine(c.voiceSet, c.voiceNo, 3, 'a', 4).size(), c.plays ? 1u : 0u);
  }
}

}  // namespace
}  // namespace jj::test
