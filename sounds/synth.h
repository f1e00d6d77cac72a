// A small synthesizer for the table's sounds: mono signals of floats at one rate, the few
// oscillators, filters and envelopes they are made of, and a 16-bit PCM wave writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace jj::sounds {

inline constexpr int kRate = 22050;
inline constexpr double kPi = 3.14159265358979323846;

using Signal = std::vector<float>;

int Samples(double seconds);
double Seconds(const Signal& s);
// Equal temperament from A4 = 440 Hz, in semitones.
double NoteHz(int semitonesFromA4);

// Seeded noise: every build writes the same files.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
  float White();  // in [-1, 1)
  double Uniform(double lo, double hi);

 private:
  std::uint32_t state_;
};

// Direct form I biquad after the usual cookbook formulas.
class Biquad {
 public:
  static Biquad LowPass(double hz, double q = 0.7071);
  static Biquad HighPass(double hz, double q = 0.7071);
  static Biquad BandPass(double hz, double q);  // 0 dB at the centre
  float Run(float x);
  void Reset() { x1_ = x2_ = y1_ = y2_ = 0; }

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Adds src into dst from sample `at`, growing dst when src runs past its end.
void Mix(Signal& dst, const Signal& src, int at, float gain = 1.0f);
// The same, but what runs past the end comes back at the start: a loop's tails cross its seam.
void MixWrapped(Signal& loop, const Signal& src, int at, float gain = 1.0f);

// A rising and a falling raised cosine at the ends, so that no file starts or stops with a step.
void Fade(Signal& s, double inSeconds, double outSeconds);
// Scales to the given peak in dBFS.
void Normalize(Signal& s, double peakDb);
double PeakDb(const Signal& s);
double RmsDb(const Signal& s);

// A small room: four damped combs and two all-passes, added to the dry signal. The result is
// longer than the input by the tail.
Signal Reverb(const Signal& dry, double wet, double room, double tailSeconds);
// The same for a loop: run over three turns and keep the last, so the tail of the end is heard
// at the start exactly as it would be on the next turn.
Signal LoopReverb(const Signal& period, double wet, double room);

// A plucked string (a zither's): harmonics from a pluck near the bridge, higher ones dying
// sooner, a touch of stiffness, the player's pressed vibrato after the attack, and a damped end.
struct PluckTone {
  double hz = 440;
  double seconds = 1;       // until the string is damped
  double decay = 1.2;       // the fundamental's time constant
  double brightness = 0.5;  // 0 dull .. 1 bright
  double vibrato = 0.0;     // depth as a fraction of the pitch
  double bendCents = 0.0;   // a slow slide over the note, e.g. -30 for a sigh
};
Signal Pluck(const PluckTone& tone);

// Two-operator FM: a bell or chime whose brightness dies faster than its loudness.
struct BellTone {
  double hz = 880;
  double ratio = 3.5;  // modulator to carrier
  double index = 2.0;
  double indexDecay = 0.1;
  double decay = 0.4;
  double seconds = 0.6;
};
Signal Bell(const BellTone& tone);

// A soft sustained chord: each note a few slightly detuned voices with a little second and third
// harmonic, a slow swell and release.
Signal Pad(const std::vector<double>& hz, double seconds, double attack, double release);

// Filtered noise under an exponential decay: clicks, slaps, flicks.
Signal NoiseBurst(Noise& noise, double seconds, double attack, double decay, Biquad filter);

// Writes 16-bit PCM mono RIFF/WAVE at kRate; false on any write error.
bool WriteWave(const std::string& path, const Signal& s);

}  // namespace jj::sounds
