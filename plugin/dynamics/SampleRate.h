#pragma once

// The sample rates the audio side runs at: 1 Hz to 10 MHz, far beyond what hosts use at
// either end. Every rate in the range turns into finite coefficients and sample counts that
// fit their integers; a rate outside it (zero, negative, not finite, or so high that a few
// milliseconds overflow a count) is refused by each class on its own, which keeps the last
// rate it accepted.
namespace dynamics
{

constexpr double kMinSampleRate = 1.0;
constexpr double kMaxSampleRate = 1e7;
constexpr double kDefaultSampleRate = 44100.0;

// False for NaN too.
constexpr bool IsUsableSampleRate(double hz)
{
  return hz >= kMinSampleRate && hz <= kMaxSampleRate;
}

}  // namespace dynamics
