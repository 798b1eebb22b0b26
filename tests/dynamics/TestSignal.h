#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

// Deterministic noise in [-1, 1) (splitmix64), one stream per seed.
class SplitMixNoise
{
public:
  explicit SplitMixNoise(uint64_t start) : state(start) {}

  double operator()()
  {
    state += 0x9E3779B97F4A7C15ULL;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-52 - 1.0;
  }

private:
  uint64_t state;
};

// A deterministic stereo test signal that exercises a compressor: bursts with sharp attacks
// and decays, a sustained tone with a swell, near-silence and silence, levels from -200 dB to
// above full scale, and channels that take turns being the louder.
struct StereoSignal
{
  std::vector<double> left, right;
};

inline StereoSignal MakeTestSignal(int frames, uint64_t seed = 1)
{
  StereoSignal s;
  s.left.resize(frames);
  s.right.resize(frames);
  SplitMixNoise noise(seed * 0x9E3779B97F4A7C15ULL + 1);
  for (int i = 0; i < frames; ++i)
  {
    const double t = i / 44100.0;
    const int section = (i / 6000) % 5;
    const double burstPhase = std::fmod(t, 0.25);
    const double burst = std::exp(-burstPhase * 30.0) * noise() * 1.3;
    const double tone = std::sin(2.0 * M_PI * 220.0 * t) *
                        (0.2 + 0.6 * std::fabs(std::sin(3.0 * t)));
    double l = 0.0, r = 0.0;
    switch (section)
    {
    case 0:
      l = burst + 0.3 * tone;
      r = 0.5 * burst + tone;
      break;
    case 1:
      l = tone;
      r = 0.05 * tone;
      break;
    case 2:
      l = 1e-10 * noise();
      r = 1e-10 * noise();
      break;  // -200 dB hiss
    case 3:
      l = 0.0;
      r = (i % 1200 < 3) ? 2.5 : 0.0;
      break;  // clicks above full scale
    case 4:
      l = burst;
      r = -burst;
      break;
    }
    s.left[i] = l;
    s.right[i] = r;
  }
  return s;
}
