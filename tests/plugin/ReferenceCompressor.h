#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/dynamics/ReferenceComp.h"
#include "tests/dynamics/TestSignal.h"

// The whole audio path written out sample by sample with the C library, independently of the
// plug-in's block code: the yardstick the tests compare it with.
struct ReferenceCompressor
{
  double gainDb = 0.0, thresholdDb = -6.0, ratio = 2.0, attackMs = 2.0, releaseMs = 50.0,
         dryWetPercent = 100.0, sampleRate = 44100.0;
  double envelope = 1e-25;

  void Process(const double* inL, const double* inR, double* outL, double* outR, int32_t n)
  {
    ReferenceComp comp{thresholdDb, 1.0 / ratio, std::exp(-1000.0 / (attackMs * sampleRate)),
                       std::exp(-1000.0 / (releaseMs * sampleRate)), envelope};
    const double makeup = std::exp(gainDb * 0.1151292546497);
    const double wet = dryWetPercent / 100.0, dry = 1.0 - wet;
    for (int32_t i = 0; i < n; ++i)
    {
      const double l = inL[i], r = inR[i];
      const double gain = comp.Step(l, r);
      outL[i] = ((l * gain) * wet) * makeup + l * dry;
      outR[i] = ((r * gain) * wet) * makeup + r * dry;
    }
    envelope = comp.envelope;
  }
};

// A deterministic stereo programme: drum-like bursts, a sustained tone with a swell, a quiet
// passage, silence and clicks above full scale, with the louder channel changing sides.
inline void MakeProgramme(int32_t frames, std::vector<double>& left, std::vector<double>& right,
                          uint64_t seed = 1)
{
  left.resize(frames);
  right.resize(frames);
  SplitMixNoise noise(seed * 0x9E3779B97F4A7C15ULL + 7);
  for (int32_t i = 0; i < frames; ++i)
  {
    const double t = i / 44100.0;
    const double beat = std::fmod(t, 0.5);
    const double kick = std::exp(-beat * 25.0) *
                        std::sin(2 * M_PI * 55.0 * beat * (1.0 + 2.0 * std::exp(-beat * 40.0)));
    const double snareAt = std::fmod(t + 0.25, 0.5);
    const double snare = std::exp(-snareAt * 35.0) * noise() * 0.8;
    const double tone = std::sin(2 * M_PI * 330.0 * t) * (0.1 + 0.4 * std::fabs(std::sin(0.7 * t)));
    const int section = (i / 22050) % 4;
    double l = kick + 0.6 * snare + tone, r = kick + snare + 0.5 * tone;
    if (section == 2)
    {
      l *= 0.01;
      r *= 0.001;
    }
    if (section == 3 && i % 5000 < 2)
      l = 2.0;
    left[i] = l;
    right[i] = r;
  }
}
