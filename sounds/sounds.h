// The table's sounds, each drawn from the synthesizer in synth.h, and where they go below common/.
#pragma once

#include <span>

#include "synth.h"

namespace jj::sounds {

struct SoundFile {
  const char* path;  // below common/
  Signal (*make)();
  double peakDb;  // clicks sit lower than the phrases, so nothing jumps out
  double fadeIn, fadeOut;
};

// Every file the generator writes.
std::span<const SoundFile> SoundFiles();

// effects.cpp
Signal CardRaised();
Signal CardLowered();
Signal Hint();
Signal Pass();
Signal PlayOnTable();
Signal RoundWon();
Signal RoundLost();
Signal Deal();
Signal CountdownTick();
Signal Discard();
Signal Draw();
Signal Shuffle();
Signal Dice();

// tea_house.cpp
Signal TeaHouseLoop();

}  // namespace jj::sounds
