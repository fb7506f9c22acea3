// Synthesises Tilegrove's sound effects from struck wood, glazed tile and kalimba tines, all in
// G major pentatonic. Usage: tilegrove-sounds OUTPUT_DIR

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kSampleRate = 44100;
constexpr double kPi = std::numbers::pi;

using Samples = std::vector<double>;

struct Partial {
  double ratio;  // Of the note's frequency.
  double gain;
  double decay;  // Seconds to fall to 1/e.
};

constexpr std::array<Partial, 4> kKalimba{
    {{1.0, 1.0, 0.24}, {2.0, 0.12, 0.12}, {3.0, 0.04, 0.07}, {5.9, 0.09, 0.025}}};
constexpr std::array<Partial, 3> kWood{{{1.0, 1.0, 0.02}, {2.57, 0.4, 0.01}, {4.6, 0.14, 0.005}}};
constexpr std::array<Partial, 3> kTile{{{1.0, 1.0, 0.06}, {2.32, 0.3, 0.03}, {3.9, 0.08, 0.014}}};

// Frequency of a scale degree: 0 is G4, and there are five degrees to the octave.
double Note(int degree) {
  constexpr std::array<int, 5> kSemitones{0, 2, 4, 7, 9};
  const int step = (degree % 5 + 5) % 5;
  const int octave = (degree - step) / 5;
  return 392.0 * std::exp2(octave + kSemitones[static_cast<std::size_t>(step)] / 12.0);
}

std::size_t ToIndex(double seconds) {
  return static_cast<std::size_t>(std::lround(seconds * kSampleRate));
}

double ToSeconds(std::size_t index) { return static_cast<double>(index) / kSampleRate; }

// Rises from 0 to 1 as x does, with no corner at either end for the ear to hear as a click.
double Ramp(double x) { return 0.5 - 0.5 * std::cos(kPi * std::clamp(x, 0.0, 1.0)); }

// The share of the way to its input that a one-pole low-pass filter moves with each sample.
double Smoothing(double cutoff_hz) { return 1.0 - std::exp(-2.0 * kPi * cutoff_hz / kSampleRate); }

void Strike(Samples& out, double start, std::span<const Partial> material, int degree,
            double gain) {
  constexpr double kAttack = 0.002;
  const double frequency = Note(degree);
  const std::size_t first = ToIndex(start);
  for (std::size_t i = first; i < out.size(); ++i) {
    const double t = ToSeconds(i - first);
    double value = 0.0;
    for (const Partial& partial : material) {
      value += partial.gain * std::exp(-t / partial.decay) *
               std::sin(2.0 * kPi * frequency * partial.ratio * t);
    }
    out[i] += gain * Ramp(t / kAttack) * value;
  }
}

// A swell of noise whose band glides from one frequency to another, like air or paper.
void Swish(Samples& out, double start, double length, double from_hz, double to_hz, double gain) {
  constexpr double kDamping = 0.7;
  // The engine's output is the same in every standard library; a distribution's is not.
  std::minstd_rand random;
  double low = 0.0;
  double band = 0.0;
  double softened = 0.0;
  const std::size_t first = ToIndex(start);
  const std::size_t end = std::min(out.size(), ToIndex(start + length));
  for (std::size_t i = first; i < end; ++i) {
    const double progress = ToSeconds(i - first) / length;
    const double centre = from_hz * std::pow(to_hz / from_hz, progress);
    const double tuning = 2.0 * std::sin(kPi * centre / kSampleRate);
    const double noise = 2.0 * static_cast<double>(random()) / std::minstd_rand::max() - 1.0;
    low += tuning * band;
    band += tuning * (noise - low - kDamping * band);
    softened += Smoothing(centre) * (band - softened);
    out[i] += gain * Ramp(progress / 0.35) * Ramp((1.0 - progress) / 0.65) * softened;
  }
}

Samples LevelComplete() {
  Samples out(ToIndex(1.8));
  double time = 0.0;
  for (const int degree : {0, 2, 3, 5, 4}) {
    Strike(out, time, kKalimba, degree, 0.7);
    time += 0.11;
  }
  time += 0.08;
  for (const int degree : {-5, -2, 2, 5, 10}) {
    Strike(out, time, kKalimba, degree, degree == 5 ? 1.0 : 0.4);
    time += 0.018;
  }
  return out;
}

Samples ButtonClick() {
  Samples out(ToIndex(0.11));
  Strike(out, 0.0, kWood, 5, 1.0);
  return out;
}

Samples BoosterUse() {
  Samples out(ToIndex(0.8));
  Strike(out, 0.0, kWood, -2, 0.9);
  Swish(out, 0.0, 0.34, 400.0, 2400.0, 1.6);
  for (int i = 0; i < 6; ++i) Strike(out, 0.04 + 0.035 * i, kKalimba, 3 + i, 0.16 + 0.02 * i);
  return out;
}

Samples Paging() {
  Samples out(ToIndex(0.26));
  Swish(out, 0.0, 0.13, 1100.0, 2600.0, 1.0);
  Swish(out, 0.09, 0.15, 1900.0, 800.0, 0.7);
  return out;
}

Samples PutBlock() {
  Samples out(ToIndex(0.2));
  Strike(out, 0.0, kWood, -2, 1.0);
  // Phone speakers barely play the low knock, so a higher one carries it.
  Strike(out, 0.003, kWood, 3, 0.5);
  Strike(out, 0.012, kTile, 8, 0.07);
  return out;
}

Samples DestroyBlock() {
  Samples out(ToIndex(0.55));
  Strike(out, 0.0, kWood, 0, 0.7);
  double time = 0.0;
  double gain = 1.0;
  for (const int degree : {10, 7, 9, 6, 8, 5}) {
    Strike(out, time, kTile, degree, gain);
    time += 0.03 + 0.1 * time;
    gain *= 0.82;
  }
  return out;
}

Samples Bonus() {
  Samples out(ToIndex(0.9));
  Strike(out, 0.0, kTile, 7, 0.7);
  Strike(out, 0.07, kTile, 8, 0.7);
  Strike(out, 0.14, kTile, 12, 0.3);
  Strike(out, 0.14, kKalimba, 10, 0.8);
  return out;
}

// One tick for each sector edge that passes the pointer, on the same ease as the wheel on screen.
Samples Wheel() {
  constexpr double kSpinTime = 4.0;
  constexpr double kSectors = 34.0;
  Samples out(ToIndex(kSpinTime));
  int ticks = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double u = ToSeconds(i) / kSpinTime;
    const double turned = u * u * u * (u * (6.0 * u - 15.0) + 10.0);
    // The pointer starts and stops in the middle of a sector.
    if (turned * kSectors < ticks + 0.5) continue;
    const double speed = std::pow(4.0 * u * (1.0 - u), 2.0);
    Strike(out, ToSeconds(i), kWood, ticks % 2 == 0 ? 4 : 3, 1.0 - 0.3 * speed);
    ++ticks;
  }
  return out;
}

// Removes any offset, fades the tail to silence and sets the peak level.
Samples Master(Samples samples, double peak_dbfs) {
  const double smoothing = Smoothing(30.0);
  const double fade = 0.2 * static_cast<double>(samples.size());
  double offset = 0.0;
  double peak = 0.0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    offset += smoothing * (samples[i] - offset);
    samples[i] = (samples[i] - offset) * Ramp(static_cast<double>(samples.size() - 1 - i) / fade);
    peak = std::max(peak, std::abs(samples[i]));
  }
  const double gain = std::pow(10.0, peak_dbfs / 20.0) / peak;
  for (double& sample : samples) sample *= gain;
  return samples;
}

void WriteWav(const std::filesystem::path& path, const Samples& samples) {
  constexpr std::uint32_t kSampleBytes = 2;
  const auto data_bytes = static_cast<std::uint32_t>(samples.size() * kSampleBytes);
  std::ofstream file(path, std::ios::binary);
  const auto put = [&file](std::uint32_t value, std::uint32_t bytes) {
    for (std::uint32_t i = 0; i < bytes; ++i) file.put(static_cast<char>(value >> (8 * i)));
  };
  file << "RIFF";
  put(36 + data_bytes, 4);
  file << "WAVEfmt ";
  put(16, 4);  // Size of the format chunk.
  put(1, 2);   // PCM.
  put(1, 2);   // Mono.
  put(kSampleRate, 4);
  put(kSampleRate * kSampleBytes, 4);
  put(kSampleBytes, 2);
  put(8 * kSampleBytes, 2);
  file << "data";
  put(data_bytes, 4);
  for (const double sample : samples) {
    put(static_cast<std::uint16_t>(std::lround(sample * 32767.0)), kSampleBytes);
  }
  file.close();
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

struct Effect {
  const char* file;
  Samples (*make)();
  double peak_dbfs;
};

// The sounds heard most often are the quietest.
constexpr std::array<Effect, 8> kEffects{{
    {"level_complete.wav", LevelComplete, -8.5},
    {"button_click.wav", ButtonClick, -15.0},
    {"booster_use.wav", BoosterUse, -10.0},
    {"paging.wav", Paging, -18.0},
    {"put_block.wav", PutBlock, -11.0},
    {"destroy_block.wav", DestroyBlock, -11.0},
    {"bonus.wav", Bonus, -13.0},
    {"wheel.wav", Wheel, -13.0},
}};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tilegrove-sounds OUTPUT_DIR\n";
    return EXIT_FAILURE;
  }
  try {
    const std::filesystem::path directory = argv[1];
    std::filesystem::create_directories(directory);
    for (const Effect& effect : kEffects) {
      WriteWav(directory / effect.file, Master(effect.make(), effect.peak_dbfs));
    }
  } catch (const std::exception& error) {
    std::cerr << "tilegrove-sounds: " << error.what() << '\n';
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
