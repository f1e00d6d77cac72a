// The background loop: a zither melody in the pentatonic scale on D over plucked bass notes and
// soft pads, four bars at 72 beats a minute. Every part that rings past the end comes back at the
// start, and the last bar breathes out, so the loop turns over without a seam.
#include <cmath>
#include <iterator>

#include "sounds.h"

namespace jj::sounds {

namespace {

// 22050 * 60 / 72: a whole number of samples per beat keeps every bar on the same grid each turn.
constexpr int kBeat = 18375;
constexpr int kBeats = 16;
constexpr double kBeatSeconds = static_cast<double>(kBeat) / kRate;

// Semitones from A4.
constexpr int kFs2 = -27, kA2 = -24, kB2 = -22, kD3 = -19, kE3 = -17, kFs3 = -15, kA3 = -12, kB3 = -10;
constexpr int kD4 = -7, kE4 = -5, kFs4 = -3, kA4 = 0, kB4 = 2, kD5 = 5;
constexpr int kA6 = 24;

struct Note {
  double beat;
  double beats;
  int pitch;
};

// The first note comes a moment after the loop's start, so the turn falls in a quiet spot and
// the fade at the ends never blunts an attack.
constexpr double kLeadSeconds = 0.08;

int At(double beat) { return static_cast<int>(std::lround(beat * kBeat + kLeadSeconds * kRate)); }

// One bar a line.
constexpr Note kMelody[] = {
    {0, 1, kA4},   {1, 0.5, kB4},   {1.5, 0.5, kA4}, {2, 1, kFs4}, {3, 0.5, kE4},   {3.5, 0.5, kFs4},  //
    {4, 1.5, kA4}, {5.5, 0.5, kD5}, {6, 1, kB4},     {7, 1, kA4},                                      //
    {8, 1, kFs4},  {9, 0.5, kE4},   {9.5, 0.5, kD4}, {10, 1, kE4}, {11, 0.5, kFs4}, {11.5, 0.5, kA4},  //
    {12, 1, kE4},  {13, 2.2, kD4},                                                                     //
};

// Grace notes a zither player flicks in just before the beat.
constexpr Note kGraces[] = {{5.42, 0.08, kB4}, {12.93, 0.07, kFs4}};

constexpr Note kBass[] = {
    {0, 2, kD3},  {2, 2, kA2},     //
    {4, 2, kB2},  {6, 2, kFs2},    //
    {8, 2, kE3},  {10, 2, kB2},    //
    {12, 1, kA2}, {13, 2.2, kD3},  //
};

struct Chord {
  double beat;
  int pitches[3];
};

constexpr Chord kPads[] = {{0, {kD3, kA3, kD4}}, {4, {kB2, kFs3, kD4}}, {8, {kE3, kB3, kE4}}, {12, {kD3, kA3, kD4}}};

}  // namespace

Signal TeaHouseLoop() {
  Signal loop(static_cast<std::size_t>(kBeat) * kBeats, 0.0f);
  for (const Note& n : kMelody) {
    const bool held = n.beats >= 1;
    const Signal s = Pluck({.hz = NoteHz(n.pitch),
                            .seconds = n.beats * kBeatSeconds,
                            .decay = 1.0,
                            .brightness = 0.55,
                            .vibrato = held ? 0.004 : 0.0});
    MixWrapped(loop, s, At(n.beat), 0.55f);
  }
  for (const Note& n : kGraces) {
    const Signal s = Pluck({.hz = NoteHz(n.pitch), .seconds = n.beats * kBeatSeconds, .decay = 0.3, .brightness = 0.5});
    MixWrapped(loop, s, At(n.beat), 0.3f);
  }
  for (const Note& n : kBass) {
    const Signal s = Pluck({.hz = NoteHz(n.pitch), .seconds = n.beats * kBeatSeconds, .decay = 1.6, .brightness = 0.3});
    MixWrapped(loop, s, At(n.beat), 0.4f);
  }
  for (std::size_t k = 0; k < std::size(kPads); ++k) {
    const bool last = k + 1 == std::size(kPads);
    // Each pad reaches into the next bar to cross-fade; the last one has died out by the loop's end.
    const double seconds = 4 * kBeatSeconds + (last ? 0.0 : 1.0);
    const auto& p = kPads[k].pitches;
    const Signal s = Pad({NoteHz(p[0]), NoteHz(p[1]), NoteHz(p[2])}, seconds, 0.9, last ? 1.6 : 1.0);
    MixWrapped(loop, s, At(kPads[k].beat), 0.22f);
  }
  // A small bell at the start of the first and third bars.
  for (double beat : {0.0, 8.0}) {
    const Signal s =
        Bell({.hz = NoteHz(kA6), .ratio = 2.76, .index = 1.0, .indexDecay = 0.15, .decay = 0.7, .seconds = 2.0});
    MixWrapped(loop, s, At(beat), 0.06f);
  }
  return LoopReverb(loop, 0.3, 0.82);
}

}  // namespace jj::sounds
