/*
 * Builds sounds as vectors of mono float samples and writes them out as wave files. Plucks, bells,
 * pads and noise bursts return new signals, the mixing functions add these into a destination in
 * place, and reverb returns a processed copy. Fading and normalizing change a signal in place, and
 * the writer clips whatever still exceeds full scale. Noise generators and filters carry state
 * from sample to sample, so the result depends on the order in which they are called.
 */
#include "synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>

namespace jj::sounds {

// Rounds to the nearest sample: 0.0005 s is 11.025 samples and gives 11.
int Samples(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

double Seconds(const Signal& s) { return static_cast<double>(s.size()) / kRate; }

double NoteHz(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

float Noise::White() {
  // xorshift32: plenty for noise, and the same on every machine.
  state_ ^= state_ << 13;
  // The shifts turn only zero into zero, so a nonzero state never gets stuck there.
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_ / 2147483648.0 - 1.0);
}

// Uses up one step of the generator, so an added or reordered call changes every later draw from
// the same Noise.
double Noise::Uniform(double lo, double hi) { return lo + (hi - lo) * (White() * 0.5 + 0.5); }

namespace {

struct Coefficients {
  double b0, b1, b2, a0, a1, a2;
};

// Angular frequency per sample, capped at 9922.5 Hz. Staying below half the sample rate keeps the
// sine, and with it alpha, positive for positive frequencies.
double Omega(double hz) { return 2 * kPi * std::min(hz, 0.45 * kRate) / kRate; }

}  // namespace

Biquad Biquad::LowPass(double hz, double q) {
  const double w = Omega(hz), alpha = std::sin(w) / (2 * q), c = std::cos(w);
  const Coefficients k{(1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha};
  Biquad f;
  // Dividing by a0 makes the leading feedback coefficient 1, so Run needs no division.
  f.b0_ = k.b0 / k.a0, f.b1_ = k.b1 / k.a0, f.b2_ = k.b2 / k.a0, f.a1_ = k.a1 / k.a0, f.a2_ = k.a2 / k.a0;
  return f;
}

Biquad Biquad::HighPass(double hz, double q) {
  const double w = Omega(hz), alpha = std::sin(w) / (2 * q), c = std::cos(w);
  // The three feed-forward terms sum to zero, so a constant input dies out completely.
  const Coefficients k{(1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha};
  Biquad f;
  f.b0_ = k.b0 / k.a0, f.b1_ = k.b1 / k.a0, f.b2_ = k.b2 / k.a0, f.a1_ = k.a1 / k.a0, f.a2_ = k.a2 / k.a0;
  return f;
}

Biquad Biquad::BandPass(double hz, double q) {
  const double w = Omega(hz), alpha = std::sin(w) / (2 * q), c = std::cos(w);
  const Coefficients k{alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha};
  Biquad f;
  f.b0_ = k.b0 / k.a0, f.b1_ = k.b1 / k.a0, f.b2_ = k.b2 / k.a0, f.a1_ = k.a1 / k.a0, f.a2_ = k.a2 / k.a0;
  return f;
}

float Biquad::Run(float x) {
  const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  // Older values must move first; storing x before shifting would lose the previous input.
  x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
  return static_cast<float>(y);
}

void Mix(Signal& dst, const Signal& src, int at, float gain) {
  // The offset must not be negative, as it is added to an unsigned size.
  if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
  for (std::size_t i = 0; i < src.size(); ++i) dst[at + i] += gain * src[i];
}

void MixWrapped(Signal& loop, const Signal& src, int at, float gain) {
  const std::size_t n = loop.size();
  // The loop must not be empty. With 10 samples and an offset of 8, source sample 3 lands on index
  // 1.
  for (std::size_t i = 0; i < src.size(); ++i) loop[(at + i) % n] += gain * src[i];
}

void Fade(Signal& s, double inSeconds, double outSeconds) {
  const auto n = static_cast<int>(s.size());
  // Capped at the signal's length; in a very short signal the two fades overlap and multiply.
  const int in = std::min(Samples(inSeconds), n), out = std::min(Samples(outSeconds), n);
  // The first and last samples land exactly on zero.
  for (int i = 0; i < in; ++i) s[i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / in));
  for (int i = 0; i < out; ++i) s[n - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / out));
}

namespace {

float Peak(const Signal& s) {
  float peak = 0;
  for (float x : s) peak = std::max(peak, std::abs(x));
  return peak;
}

// Silence gets a floor of -200 dB, where the logarithm would give minus infinity.
double ToDb(double amplitude) { return amplitude > 0 ? 20 * std::log10(amplitude) : -200.0; }

}  // namespace

void Normalize(Signal& s, double peakDb) {
  const float peak = Peak(s);
  // A silent signal has no peak to scale from and stays as it is.
  if (peak <= 0) return;
  const auto gain = static_cast<float>(std::pow(10.0, peakDb / 20) / peak);
  for (float& x : s) x *= gain;
}

double PeakDb(const Signal& s) { return ToDb(Peak(s)); }

double RmsDb(const Signal& s) {
  double sum = 0;
  for (float x : s) sum += static_cast<double>(x) * x;
  return s.empty() ? -200.0 : ToDb(std::sqrt(sum / s.size()));
}

namespace {

// A feedback comb with a low-pass in its loop: the room's walls absorb the highs first.
class Comb {
 public:
  Comb(int delay, double feedback, double damp) : buffer_(delay, 0.0f), feedback_(feedback), damp_(damp) {}
  float Run(float x) {
    // Read before the slot is overwritten, so the output lags the input by exactly the buffer's
    // length.
    const float out = buffer_[index_];
    // This low-pass passes a steady level unchanged, so the feedback must stay below 1 for the
    // echoes to die away.
    store_ = out * (1 - damp_) + store_ * damp_;
    buffer_[index_] = static_cast<float>(x + store_ * feedback_);
    index_ = (index_ + 1) % buffer_.size();
    return out;
  }

 private:
  std::vector<float> buffer_;
  double feedback_, damp_, store_ = 0;
  std::size_t index_ = 0;
};

class AllPass {
 public:
  explicit AllPass(int delay) : buffer_(delay, 0.0f) {}
  float Run(float x) {
    const float delayed = buffer_[index_];
    const float out = delayed - x;
    // A single 1 comes out as -1 at once, then as 1, 0.5, 0.25 and so on, one buffer length apart.
    buffer_[index_] = x + delayed * 0.5f;
    index_ = (index_ + 1) % buffer_.size();
    return out;
  }

 private:
  std::vector<float> buffer_;
  std::size_t index_ = 0;
};

}  // namespace

Signal Reverb(const Signal& dry, double wet, double room, double tailSeconds) {
  // Mutually prime delays near 25–31 ms keep the echoes from lining up into a flutter.
  std::array<Comb, 4> combs{Comb(557, room, 0.3), Comb(593, room, 0.3), Comb(641, room, 0.3), Comb(677, room, 0.3)};
  std::array<AllPass, 3> allPasses{AllPass(277), AllPass(211), AllPass(113)};
  Signal out(dry.size() + Samples(tailSeconds), 0.0f);
  // Four uncorrelated combs near 0.8 feedback carry about three times the input's level.
  const auto wetGain = static_cast<float>(wet * 0.3);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Past the dry signal's end, zeros go in so that the combs can ring out through the tail.
    const float x = i < dry.size() ? dry[i] : 0.0f;
    float r = 0;
    // The combs run side by side on the same input; the all-passes then run one after another on
    // their sum.
    for (Comb& c : combs) r += c.Run(x);
    for (AllPass& a : allPasses) r = a.Run(r);
    out[i] = x + wetGain * r;
  }
  return out;
}

Signal LoopReverb(const Signal& period, double wet, double room) {
  Signal three;
  three.reserve(period.size() * 3);
  for (int turn = 0; turn < 3; ++turn) three.insert(three.end(), period.begin(), period.end());
  // No tail is added, so the result is exactly three periods long and its last period carries the
  // echoes of the two before.
  const Signal r = Reverb(three, wet, room, 0);
  return Signal(r.end() - static_cast<std::ptrdiff_t>(period.size()), r.end());
}

// Sums up to 24 decaying sine partials, then scales the sum and shapes its start and end in a
// second pass.
Signal Pluck(const PluckTone& t) {
  constexpr double kDamping = 0.25;  // how long the player's hand takes to stop the string
  constexpr double kPickPosition = 0.13;
  constexpr double kStiffness = 0.00012;
  const int n = Samples(t.seconds + kDamping);
  Signal s(n, 0.0f);
  const double tilt = 2.3 - 1.3 * t.brightness;
  double total = 0;
  for (int k = 1; k <= 24; ++k) {
    // Stiffness stretches the upper partials: the 24th lies about 3.4% above a pure multiple.
    const double hz = k * t.hz * std::sqrt(1 + kStiffness * k * k);
    // Stops at the first partial whose highest pitch, with full vibrato and any upward bend,
    // passes 9261 Hz; later ones lie higher still. At least the first must fit, since the summed
    // amplitudes are divided by below.
    if (hz * (1 + t.vibrato) * std::pow(2.0, std::max(0.0, t.bendCents) / 1200) > 0.42 * kRate) break;
    // Partials with a node near the picking point are weak: for k = 8 the sine is only about
    // 0.125.
    const double amp = std::abs(std::sin(kPi * k * kPickPosition)) / std::pow(k, tilt);
    const double tau = t.decay / (1 + 0.45 * (k - 1) * (1.4 - t.brightness));
    // A constant factor per sample gives the exponential decay without calling exp in the inner
    // loop.
    const double fall = std::exp(-1.0 / (tau * kRate));
    total += amp;
    double phase = 0, level = amp;
    for (int i = 0; i < n; ++i) {
      const double time = static_cast<double>(i) / kRate;
      // The vibrato comes in once the attack has sounded, as a player presses the string behind the bridge.
      const double in = std::clamp((time - 0.18) / 0.3, 0.0, 1.0);
      const double vib = t.vibrato * in * std::sin(2 * kPi * 5.2 * time);
      const double bend = std::pow(2.0, t.bendCents / 1200 * std::min(1.0, time / t.seconds));
      // Phase is accumulated because the pitch changes over time; computing it from the current
      // pitch times the time would distort the glide.
      phase += 2 * kPi * hz * (1 + vib) * bend / kRate;
      s[i] += static_cast<float>(level * std::sin(phase));
      level *= fall;
    }
  }
  const int attack = Samples(0.0015), damp = Samples(t.seconds);
  for (int i = 0; i < n; ++i) {
    // Dividing by the sum of amplitudes keeps the partials within full scale even if all peak
    // together.
    double g = 1.0 / total;
    if (i < attack) g *= static_cast<double>(i) / attack;
    if (i >= damp) g *= 0.5 + 0.5 * std::cos(kPi * (i - damp) / (n - damp));
    s[i] *= static_cast<float>(g);
  }
  return s;
}

Signal Bell(const BellTone& t) {
  const int n = Samples(t.seconds);
  const int attack = Samples(0.002), release = std::max(1, n * 3 / 10);
  Signal s(n);
  for (int i = 0; i < n; ++i) {
    const double time = static_cast<double>(i) / kRate;
    // As the index decays, the FM sidebands fade and leave nearly a plain sine.
    const double index = t.index * std::exp(-time / t.indexDecay);
    double env = std::min(1.0, static_cast<double>(i) / attack) * std::exp(-time / t.decay);
    // Whatever still rings at the end dies away instead of stopping with a click.
    if (i >= n - release) env *= 0.5 - 0.5 * std::cos(kPi * (n - 1 - i) / release);
    s[i] =
        static_cast<float>(env * std::sin(2 * kPi * t.hz * time + index * std::sin(2 * kPi * t.hz * t.ratio * time)));
  }
  return s;
}

Signal Pad(const std::vector<double>& hz, double seconds, double attack, double release) {
  const int n = Samples(seconds), a = Samples(attack), r = Samples(release);
  Signal s(n, 0.0f);
  const double voices = 3.0 * static_cast<double>(hz.size());
  for (std::size_t note = 0; note < hz.size(); ++note) {
    for (int v = -1; v <= 1; ++v) {
      // Side voices sit 0.18% off pitch, about 0.8 Hz at 440 Hz, which gives a slow beating.
      const double f = hz[note] * (1 + 0.0018 * v);
      // Different starting phases keep the voices from all rising together at the first sample.
      const double start = 1.3 * v + 0.7 * static_cast<double>(note);
      for (int i = 0; i < n; ++i) {
        const double ph = start + 2 * kPi * f * i / kRate;
        s[i] += static_cast<float>((std::sin(ph) + 0.25 * std::sin(2 * ph) + 0.08 * std::sin(3 * ph)) / voices);
      }
    }
  }
  Biquad soften = Biquad::LowPass(1600);
  for (int i = 0; i < n; ++i) {
    double g = 1 + 0.08 * std::sin(2 * kPi * 0.3 * i / kRate);  // a slow breath
    if (i < a) g *= 0.5 - 0.5 * std::cos(kPi * i / a);
    if (i >= n - r) g *= 0.5 - 0.5 * std::cos(kPi * (n - 1 - i) / r);
    s[i] = soften.Run(static_cast<float>(s[i] * g));
  }
  return s;
}

// The filter is a copy, so the caller's keeps its state, while the noise is shared and moves on by
// one draw per sample.
Signal NoiseBurst(Noise& noise, double seconds, double attack, double decay, Biquad filter) {
  const int n = Samples(seconds), a = std::max(1, Samples(attack));
  Signal s(n);
  for (int i = 0; i < n; ++i) {
    const double time = static_cast<double>(i) / kRate;
    const double env = i < a ? static_cast<double>(i) / a : std::exp(-(time - attack) / decay);
    s[i] = static_cast<float>(env * filter.Run(noise.White()));
  }
  return s;
}

namespace {

void Put16(std::ofstream& f, std::uint16_t v) {
  // Low byte first, as RIFF requires, whatever the host's byte order.
  const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
  f.write(b, 2);
}

void Put32(std::ofstream& f, std::uint32_t v) {
  Put16(f, static_cast<std::uint16_t>(v & 0xffff));
  Put16(f, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

bool WriteWave(const std::string& path, const Signal& s) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  const auto dataBytes = static_cast<std::uint32_t>(s.size() * 2);
  f.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
  // the data header make 36.
  Put32(f, 36 + dataBytes);
  f.write("WAVEfmt ", 8);
  Put32(f, 16);
  Put16(f, 1);  // PCM
  Put16(f, 1);  // mono
  Put32(f, kRate);
  Put32(f, kRate * 2);
  Put16(f, 2);
  Put16(f, 16);
  f.write("data", 4);
  Put32(f, dataBytes);
  for (float x : s) {
    // Clamping comes before the conversion, since a value beyond 16 bits would wrap around into a
    // loud click.
    const long v = std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f);
    Put16(f, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  }
  // Flushing here brings out errors in data still buffered, which the destructor would swallow.
  return static_cast<bool>(f.flush());
}

}  // namespace jj::sounds
