#pragma once

// The headless editor with mouse gestures (as the menus' tests have it) and what the Scope and
// Waveform tests add: blocks whose output copy is kept, and test signals.

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/editor/menus/MenuFixture.h"

namespace scope_test
{

// Test signals of n samples.
enum class Wave
{
  kSlowSine,
  kTone,
  kNoise,
  kSquare
};

inline std::vector<double> MakeWave(Wave wave, int n)
{
  std::vector<double> s(static_cast<size_t>(n));
  unsigned seed = 7;
  for (int i = 0; i < n; ++i)
  {
    seed = seed * 1664525u + 1013904223u;
    const double noise = (seed >> 8) * (1.0 / 16777216.0) - 0.5;
    double v = 0.0;
    switch (wave)
    {
    case Wave::kSlowSine: v = 0.7 * std::sin(2.0 * M_PI * 2.5 * i / n); break;  // 2.5 periods
    case Wave::kTone: v = 0.5 * std::sin(2.0 * M_PI * 440.0 * i / 44100.0); break;
    case Wave::kNoise: v = 1.2 * noise; break;
    case Wave::kSquare: v = (i / 37) % 2 ? 0.6 : -0.3; break;
    }
    s[static_cast<size_t>(i)] = v;
  }
  return s;
}

class ViewFixture : public menu_test::MenuFixture
{
protected:
  // One process call that keeps the output copy.
  void ProcessKeepingOutput(const std::vector<double>& left, const std::vector<double>& right,
                            std::vector<double>& outLeft, std::vector<double>& outRight)
  {
    std::vector<double> inL = left, inR = right;
    outLeft.assign(left.size(), 0.0);
    outRight.assign(left.size(), 0.0);
    double* ins[2] = {inL.data(), inR.data()};
    double* outs[2] = {outLeft.data(), outRight.data()};
    plug->ProcessBlock(ins, outs, static_cast<int32_t>(left.size()));
  }

  // The editor's pixels in r, row by row.
  std::vector<uint32_t> Pixels(const IRECT& r)
  {
    std::vector<uint32_t> pixels;
    for (int y = r.T; y < r.B; ++y)
      for (int x = r.L; x < r.R; ++x)
        pixels.push_back(graphics->PixelAt(x, y));
    return pixels;
  }

  // Sets a parameter as the host does.
  void SetParameter(int index, double value)
  {
    plug->GetParam(index)->SetValue(value);
    plug->ApplyParamChange(index);
  }
};

}  // namespace scope_test
