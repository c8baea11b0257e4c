/*
 * Synthesises short effects and writes each as a WAV file. WriteAll makes one TMix per effect,
 * layers Tone and Noise calls into its sample buffer by adding, and ends with Write, which scales
 * the sum and encodes it. Volumes thus count only relative to the other layers of the same effect.
 * RtpMovie.cpp looks up Decision, Cursor, Item and Heal by these file names.
 */
#include "RtpSound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "platform/FileSystem.h"

namespace {

constexpr int kRate = 22050;

enum class EWave { Sine, Square, Triangle, Saw };

// A mono mix being built in floating point, written as 16-bit PCM.
class TMix {
 public:
  // One extra sample keeps the buffer from being empty: 0.5 seconds give 11026 samples.
  explicit TMix(double seconds) : Samples(static_cast<size_t>(seconds * kRate) + 1, 0.0) {}

  // A tone gliding from f0 to f1 Hz (exponentially), with a short attack
  // and an exponential decay.
  void Tone(double start, double length, double f0, double f1, EWave wave, double volume, double decay = 6.0,
            double vibrato = 0.0) {
    // Phase is summed from sample to sample, not computed as f * t, so a gliding pitch has no
    // jumps.
    double phase = 0;
    const size_t first = static_cast<size_t>(start * kRate), count = static_cast<size_t>(length * kRate);
    for (size_t i = 0; i < count && first + i < Samples.size(); ++i) {
      const double t = static_cast<double>(i) / kRate, u = t / length;
      // f0 and f1 must be above 0. Halfway from 220 to 440 Hz the pitch is 311, the middle in
      // musical steps. Vibrato is a fraction of the pitch at 7 Hz: 0.04 swings it by 4 percent.
      const double f = f0 * std::pow(f1 / f0, u) * (1 + vibrato * std::sin(2 * std::numbers::pi * 7 * t));
      phase += f / kRate;
      const double p = phase - std::floor(phase);
      double v = 0;
      switch (wave) {
        case EWave::Sine: v = std::sin(2 * std::numbers::pi * p); break;
        case EWave::Square: v = p < 0.5 ? 0.6 : -0.6; break;
        case EWave::Triangle: v = 4 * std::abs(p - 0.5) - 1; break;
        case EWave::Saw: v = (2 * p - 1) * 0.7; break;
      }
      Samples[first + i] += v * volume * Envelope(t, length, decay);
    }
  }

  // Noise through a one-pole low-pass whose cut-off glides from c0 to c1
  // (0 to 1: fraction of the full band).
  void Noise(double start, double length, double volume, double c0, double c1, double decay = 6.0) {
    double y = 0;
    const size_t first = static_cast<size_t>(start * kRate), count = static_cast<size_t>(length * kRate);
    for (size_t i = 0; i < count && first + i < Samples.size(); ++i) {
      // The 32-bit wrap is part of the generator. Seed starts at a fixed value in each mix, so the
      // noise comes out the same on each run.
      Seed = Seed * 1664525u + 1013904223u;
      // The upper 24 bits map to -1 up to just below 1.
      const double white = static_cast<double>(Seed >> 8) / static_cast<double>(1u << 24) * 2 - 1;
      const double t = static_cast<double>(i) / kRate, u = t / length;
      const double a = c0 + (c1 - c0) * u;
      // With a at 1 the white noise passes unchanged; the closer a is to 0, the duller the sound.
      y += a * (white - y);
      Samples[first + i] += y * volume * Envelope(t, length, decay);
    }
  }

  void Write(const std::string& path) const {
    // The tiny floor prevents a division by zero for a silent mix.
    double peak = 1e-9;
    for (double s : Samples) peak = std::max(peak, std::abs(s));
    const double gain = 0.85 / peak;
    std::vector<uint8_t> bytes;
    auto u32 = [&](uint32_t v) { for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(v >> (8 * k))); };
    auto u16 = [&](uint16_t v) { bytes.push_back(static_cast<uint8_t>(v)), bytes.push_back(static_cast<uint8_t>(v >> 8)); };
    const uint32_t dataBytes = static_cast<uint32_t>(Samples.size() * 2);
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    // 36 is the header after this field: 4 for WAVE, 24 for the fmt chunk and 8 for the data tag
    // and size.
    u32(36 + dataBytes);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // Chunk size, PCM, one channel, sample rate, bytes per second, bytes per frame, bits per
    // sample.
    u32(16), u16(1), u16(1), u32(kRate), u32(kRate * 2), u16(2), u16(16);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    u32(dataBytes);
    for (double s : Samples) u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(s * gain, -1.0, 1.0) * 32767))));
    if (!PlatformWriteFileAtomically(path, bytes).Ok()) throw std::runtime_error("cannot write " + path);
  }

 private:
  static double Envelope(double t, double length, double decay) {
    // Fades in over 4 ms and out over the last 10 ms to avoid clicks; in between, the level falls
    // towards exp(-decay) of its start.
    const double attack = std::min(1.0, t / 0.004);
    const double release = std::min(1.0, (length - t) / 0.01);
    return attack * std::max(0.0, release) * std::exp(-decay * t / length);
  }
  std::vector<double> Samples;
  uint32_t Seed = 12345;
};

}  // namespace

void TRtpSound::WriteAll(const std::string& folder) {
  auto save = [&](const TMix& m, const char* name) { m.Write(folder + "/" + name + ".wav"); };
  {
    TMix m(0.06);
    m.Tone(0, 0.05, 1500, 1500, EWave::Square, 0.5, 4);
    save(m, "Cursor");
  }
  {
    TMix m(0.2);
    m.Tone(0, 0.07, 988, 988, EWave::Square, 0.5, 2);
    m.Tone(0.06, 0.13, 1480, 1480, EWave::Square, 0.5, 4);
    save(m, "Decision");
  }
  {
    TMix m(0.18);
    m.Tone(0, 0.07, 880, 880, EWave::Triangle, 0.6, 2);
    m.Tone(0.06, 0.11, 587, 587, EWave::Triangle, 0.6, 4);
    save(m, "Cancel");
  }
  {
    TMix m(0.3);
    m.Tone(0, 0.28, 140, 120, EWave::Square, 0.5, 1.5, 0.04);
    // About 7 Hz above the square wave all along, so the two beat against each other.
    m.Tone(0, 0.28, 147, 127, EWave::Saw, 0.3, 1.5);
    save(m, "Buzzer");
  }
  {
    TMix m(1.0);
    m.Noise(0, 0.9, 0.6, 0.05, 0.6, 2);
    // Four voices a fifth apart (220, 330, 495, 742.5 Hz), each rising an octave.
    for (int k = 0; k < 4; ++k) m.Tone(k * 0.08, 0.5, 220.0 * std::pow(1.5, k), 440.0 * std::pow(1.5, k), EWave::Saw, 0.25, 3);
    save(m, "BattleStart");
  }
  {
    TMix m(0.6);
    for (int k = 0; k < 4; ++k) m.Noise(k * 0.12, 0.09, 0.6, 0.4, 0.1, 4);
    m.Tone(0, 0.55, 900, 200, EWave::Triangle, 0.3, 2);
    save(m, "Escape");
  }
  {
    TMix m(0.25);
    m.Noise(0, 0.22, 0.9, 0.9, 0.15, 3);
    save(m, "Attack1");
  }
  {
    TMix m(0.35);
    m.Noise(0, 0.3, 0.7, 0.6, 0.05, 5);
    m.Tone(0, 0.25, 160, 50, EWave::Sine, 0.9, 4);
    save(m, "Attack2");
  }
  {
    TMix m(0.35);
    m.Tone(0, 0.3, 110, 45, EWave::Sine, 1.0, 4);
    m.Noise(0, 0.15, 0.5, 0.3, 0.05, 5);
    save(m, "Damage");
  }
  {
    TMix m(0.25);
    m.Noise(0, 0.2, 0.8, 1.0, 0.3, 6);
    m.Tone(0, 0.12, 700, 300, EWave::Square, 0.3, 5);
    save(m, "EnemyDamage");
  }
  {
    TMix m(0.25);
    m.Noise(0, 0.22, 0.5, 0.08, 0.7, 3);
    m.Tone(0.02, 0.18, 400, 1400, EWave::Sine, 0.3, 3);
    save(m, "Evasion");
  }
  {
    TMix m(0.8);
    for (int k = 0; k < 8; ++k) m.Tone(k * 0.07, 0.2, 1200 - k * 110, 900 - k * 90, EWave::Square, 0.25, 3);
    m.Noise(0, 0.75, 0.4, 0.5, 0.02, 3);
    save(m, "EnemyDefeat");
  }
  {
    TMix m(0.5);
    const double notes[4] = {1047, 1319, 1568, 2093};
    for (int k = 0; k < 4; ++k) m.Tone(k * 0.06, 0.3, notes[k], notes[k], EWave::Sine, 0.5, 4);
    save(m, "Item");
  }
  {
    TMix m(0.8);
    const double notes[6] = {523, 659, 784, 1047, 1319, 1568};
    for (int k = 0; k < 6; ++k) m.Tone(k * 0.07, 0.4, notes[k], notes[k], EWave::Triangle, 0.4, 3, 0.01);
    save(m, "Heal");
  }
}
