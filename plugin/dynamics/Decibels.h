#pragma once

#include <cmath>

// Decibel constants and conversions shared by the compressor, the plug-in and the analysis.
namespace dynamics
{

constexpr double kDbPerNeper = 8.685889638065037;    // 20 / ln(10): dB = ln(amplitude) * this
constexpr double kNeperPerDb = 0.11512925464970228;  // ln(10) / 20: amplitude = exp(dB * this)
// The make-up gain's own, shorter form of ln(10) / 20: the make-up factor, and with it every
// rendered sample, is exp(dB * this) to the bit.
constexpr double kMakeupNeperPerDb = 0.1151292546497;
// Keeps log() finite on silence; the compressor's envelope carries it as an offset.
constexpr double kLevelGuard = 1e-25;

inline double DbToAmplitude(double dB) { return std::exp(dB * kNeperPerDb); }
inline double MakeupGain(double dB) { return std::exp(dB * kMakeupNeperPerDb); }

// 20 * log10 |amplitude|, raised to floorDb. Silence (minus infinity) and an undefined level
// (NaN) both come out as the floor.
inline double LevelDb(double amplitude, double floorDb)
{
  const double dB = std::log(std::fabs(amplitude)) * kDbPerNeper;
  return dB > floorDb ? dB : floorDb;
}

}  // namespace dynamics
