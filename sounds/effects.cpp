// Short effects: card clicks and slaps from filtered noise, chimes from FM, phrases from plucked strings.
#include <cmath>

#include "sounds.h"

namespace jj::sounds {

namespace {

// Semitones from A4: notes of the major pentatonic scale on C.
constexpr int kG4 = -2, kA4 = 0, kC5 = 3, kD5 = 5, kE5 = 7, kG5 = 10, kA5 = 12, kC6 = 15, kE6 = 19;

// A click: a narrow band of noise dying within milliseconds and a faint tone for a body.
Signal Click(std::uint32_t seed, double centreHz, double decay, double toneHz, double toneLevel) {
  Noise noise(seed);
  Signal s = NoiseBurst(noise, 0.07, 0.0005, decay, Biquad::BandPass(centreHz, 1.1));
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    s[i] += static_cast<float>(toneLevel * std::exp(-t / (2.5 * decay)) * std::sin(2 * kPi * toneHz * t));
  }
  return s;
}

// A card flicked off the pack: each a short high burst at its own pitch.
Signal Riffle(std::uint32_t seed, double seconds, int flicks) {
  Noise noise(seed);
  Signal s(Samples(seconds), 0.0f);
  for (int k = 0; k < flicks; ++k) {
    // Quicker in the middle of the riffle than at its ends.
    const double x = (k + 0.5) / flicks;
    const double at = seconds * 0.9 * (x + 0.12 * std::sin(2 * kPi * x) / (2 * kPi)) + noise.Uniform(-0.003, 0.003);
    const double level = std::pow(std::sin(kPi * x), 0.6) * noise.Uniform(0.55, 1.0);
    Biquad band = Biquad::BandPass(noise.Uniform(2400, 4600), 1.6);
    Signal flick = NoiseBurst(noise, 0.03, 0.0004, noise.Uniform(0.0025, 0.004), band);
    // Noise peaks vary a lot from flick to flick; one stray peak would set the level of the whole riffle.
    Normalize(flick, 0);
    Mix(s, flick, Samples(std::max(0.0, at)), static_cast<float>(level));
  }
  // The air the cards push: a soft low hiss under the flicks.
  Biquad air = Biquad::LowPass(1800);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double x = static_cast<double>(i) / s.size();
    s[i] += static_cast<float>(0.06 * std::sin(kPi * x) * air.Run(noise.White()));
  }
  return Reverb(s, 0.12, 0.6, 0.08);
}

// A bouncing die: hard plastic rings at a few high modes, each bounce softer and sooner than the last.
void DieBounces(Signal& s, Noise& noise, double start, double firstGap, const double (&modes)[3]) {
  double at = start, gap = firstGap, level = 1.0;
  for (int k = 0; k < 8 && at < 0.72; ++k) {
    Signal hit = NoiseBurst(noise, 0.04, 0.0003, 0.0012, Biquad::HighPass(1500));
    for (std::size_t i = 0; i < hit.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      double ring = 0;
      for (int m = 0; m < 3; ++m)
        ring += std::sin(2 * kPi * modes[m] * t) * std::exp(-t / (0.006 - 0.0012 * m)) / (m + 1);
      hit[i] = static_cast<float>(0.5 * hit[i] + 0.6 * ring);
    }
    Normalize(hit, 0);
    Mix(s, hit, Samples(at), static_cast<float>(level));
    at += gap * noise.Uniform(0.85, 1.15);
    gap *= 0.68;
    level *= 0.72;
  }
}

}  // namespace

Signal CardRaised() { return Click(20, 3800, 0.004, 2600, 0.25); }

Signal CardLowered() { return Click(30, 1700, 0.006, 1100, 0.3); }

Signal Hint() {
  Signal s(Samples(0.45), 0.0f);
  Mix(s, Bell({.hz = NoteHz(kE5), .ratio = 3.5, .index = 1.6, .indexDecay = 0.05, .decay = 0.16, .seconds = 0.4}), 0);
  Mix(s, Bell({.hz = NoteHz(kA5), .ratio = 3.5, .index = 1.8, .indexDecay = 0.06, .decay = 0.18, .seconds = 0.38}),
      Samples(0.07), 0.9f);
  return Reverb(s, 0.18, 0.7, 0.12);
}

Signal Pass() {
  // A small wooden block struck softly: a low mode, a weaker inharmonic one and a dull knock.
  Noise noise(80);
  Signal s = NoiseBurst(noise, 0.2, 0.0005, 0.003, Biquad::LowPass(1200));
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double f = 300 * (1 + 0.06 * std::exp(-t / 0.01));
    s[i] = static_cast<float>(0.25 * s[i] + std::sin(2 * kPi * f * t) * std::exp(-t / 0.035) +
                              0.3 * std::sin(2 * kPi * 2.53 * 300 * t) * std::exp(-t / 0.012));
  }
  return Reverb(s, 0.1, 0.55, 0.06);
}

Signal PlayOnTable() {
  // The cards' faces hitting the cloth: a broad burst, its brighter edge, and the table's thump.
  Noise noise(70);
  Signal body = NoiseBurst(noise, 0.2, 0.0006, 0.018, Biquad::BandPass(1400, 0.6));
  Signal edge = NoiseBurst(noise, 0.2, 0.0004, 0.006, Biquad::HighPass(3000));
  Signal s(body.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    s[i] = static_cast<float>(body[i] + 0.5 * edge[i] + 0.35 * std::sin(2 * kPi * 130 * t) * std::exp(-t / 0.025));
  }
  return Reverb(s, 0.1, 0.5, 0.08);
}

Signal RoundWon() {
  // Up the pentatonic scale, the last note held under a small chime.
  const int notes[] = {kG4, kC5, kD5, kE5, kG5, kC6};
  Signal s(Samples(1.1), 0.0f);
  for (int k = 0; k < 6; ++k) {
    const bool last = k == 5;
    Signal note = Pluck({.hz = NoteHz(notes[k]),
                         .seconds = last ? 0.7 : 0.35,
                         .decay = last ? 0.5 : 0.3,
                         .brightness = 0.7,
                         .vibrato = last ? 0.004 : 0.0});
    Mix(s, note, Samples(0.085 * k), 0.8f);
  }
  Mix(s, Bell({.hz = NoteHz(kE6), .ratio = 2.0, .index = 1.2, .indexDecay = 0.1, .decay = 0.25, .seconds = 0.6}),
      Samples(0.085 * 5), 0.25f);
  s = Reverb(s, 0.25, 0.78, 0);
  s.resize(Samples(1.1));
  return s;
}

Signal RoundLost() {
  // Down the scale, slower and duller, the last note sagging.
  const int notes[] = {kA5, kE5, kD5, kA4};
  Signal s(Samples(1.15), 0.0f);
  for (int k = 0; k < 4; ++k) {
    const bool last = k == 3;
    Signal note = Pluck({.hz = NoteHz(notes[k]),
                         .seconds = last ? 0.55 : 0.25,
                         .decay = last ? 0.45 : 0.3,
                         .brightness = 0.3,
                         .vibrato = last ? 0.006 : 0.0,
                         .bendCents = last ? -40.0 : 0.0});
    Mix(s, note, Samples(0.17 * k), 0.8f);
  }
  s = Reverb(s, 0.25, 0.75, 0);
  s.resize(Samples(1.15));
  return s;
}

Signal Deal() { return Riffle(10, 0.6, 26); }

Signal CountdownTick() {
  // One soft beep: a sine and its octave, quick to rise and fall, quiet enough to repeat every second.
  Signal s(Samples(0.14));
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double env = std::min(1.0, t / 0.004) * std::exp(-t / 0.035);
    s[i] = static_cast<float>(env * (std::sin(2 * kPi * 1320 * t) + 0.2 * std::sin(2 * kPi * 2640 * t)));
  }
  return s;
}

Signal Discard() {
  Noise noise(90);
  Signal s = NoiseBurst(noise, 0.25, 0.0005, 0.012, Biquad::BandPass(2000, 0.8));
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    s[i] += static_cast<float>(0.5 * std::sin(2 * kPi * 620 * t) * std::exp(-t / 0.02));
  }
  return Reverb(s, 0.12, 0.6, 0.06);
}

Signal Draw() {
  // A card slid off the pile: a hiss that brightens as it goes, ending in a light click.
  Noise noise(100);
  Signal s(Samples(0.2));
  Biquad low = Biquad::LowPass(900), high = Biquad::HighPass(1800);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double x = static_cast<double>(i) / s.size();
    const float n = noise.White();
    s[i] = static_cast<float>(std::sin(kPi * x) * ((1 - x) * low.Run(n) + x * 0.7 * high.Run(n)));
  }
  Mix(s, Click(101, 3200, 0.003, 2200, 0.2), Samples(0.19), 0.8f);
  return Reverb(s, 0.1, 0.55, 0.06);
}

Signal Shuffle() {
  Signal s(Samples(0.8), 0.0f);
  Mix(s, Riffle(40, 0.36, 16), 0);
  Mix(s, Riffle(41, 0.36, 16), Samples(0.38), 0.9f);
  s.resize(Samples(0.8));
  return s;
}

Signal Dice() {
  Noise noise(60);
  Signal s(Samples(0.8), 0.0f);
  const double first[3] = {2150, 3420, 5030};
  const double second[3] = {2380, 3710, 4870};
  DieBounces(s, noise, 0.01, 0.16, first);
  DieBounces(s, noise, 0.045, 0.13, second);
  s.resize(Samples(0.8));
  return Reverb(s, 0.12, 0.6, 0);
}

}  // namespace jj::sounds
