// jj-sounds: writes the table's wave files below an output folder (the build's common/).
//
//   jj-sounds --out <folder> [--report]
//
// --report prints each file's length, peak and loudness, to check them by eye before by ear.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "sounds.h"

namespace jj::sounds {

std::span<const SoundFile> SoundFiles() {
  // Clicks fade in within 1 ms so they stay crisp; everything fades out over a few milliseconds.
  static constexpr SoundFile kFiles[] = {
      {"pk/sys020.wav", CardRaised, -4, 0.0005, 0.01},
      {"pk/sys030.wav", CardLowered, -8, 0.0005, 0.01},
      {"pk/sys110.wav", Hint, -4, 0.001, 0.03},
      {"pk/sys080.wav", Pass, -6, 0.001, 0.02},
      {"pk/sys070.wav", PlayOnTable, -3, 0.0005, 0.02},
      {"pk/sys121.wav", RoundWon, -3, 0.002, 0.1},
      {"pk/sys150.wav", RoundLost, -4, 0.002, 0.1},
      {"voices/sys010.wav", Deal, -4, 0.002, 0.03},
      {"music/majiang.wav", TeaHouseLoop, -5, 0.02, 0.02},
      {"music/tishi.wav", CountdownTick, -6, 0.002, 0.02},
      {"music/dapai.wav", Discard, -4, 0.0005, 0.02},
      {"music/qupai.wav", Draw, -5, 0.002, 0.02},
      {"music/xipai.wav", Shuffle, -4, 0.002, 0.03},
      {"music/zhise.wav", Dice, -5, 0.001, 0.03},
  };
  return kFiles;
}

}  // namespace jj::sounds

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using namespace jj::sounds;
  fs::path out;
  bool report = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (arg == "--report") {
      report = true;
    } else {
      std::fprintf(stderr, "usage: jj-sounds --out <folder> [--report]\n");
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: jj-sounds --out <folder> [--report]\n");
    return 2;
  }
  for (const SoundFile& f : SoundFiles()) {
    Signal s = f.make();
    Fade(s, f.fadeIn, f.fadeOut);
    Normalize(s, f.peakDb);
    const fs::path path = out / f.path;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (!WriteWave(path.string(), s)) {
      std::fprintf(stderr, "jj-sounds: cannot write %s\n", path.string().c_str());
      return 1;
    }
    if (report) {
      std::printf("%-20s %6.3f s  peak %6.1f dBFS  rms %6.1f dBFS\n", f.path, Seconds(s), PeakDb(s), RmsDb(s));
    }
  }
  return 0;
}
