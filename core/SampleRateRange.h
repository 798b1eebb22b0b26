#pragma once

// The sample rates the plug-in accepts from a host. Real hosts run between 8 kHz and 768 kHz;
// the bounds leave room on both sides while keeping every count derived from the rate
// (envelope coefficients, history points, meter windows) finite. A rate outside them, NaN
// included, leaves the last accepted one in place.
constexpr double kMinSampleRate = 1.0;
constexpr double kMaxSampleRate = 1.0e7;

constexpr bool IsAcceptedSampleRate(double hz)
{
  return hz >= kMinSampleRate && hz <= kMaxSampleRate;
}
