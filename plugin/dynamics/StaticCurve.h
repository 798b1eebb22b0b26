#pragma once

#include "plugin/dynamics/Decibels.h"

// The compressor's static hard-knee curve as the displays read it: the reduction a steady
// level receives, and what is left of it once the dry signal is mixed back in.
namespace dynamics
{

// Nothing up to the threshold, 1 - 1 / ratio of the excess above it.
inline double CurveReductionDb(double levelDb, double thresholdDb, double ratio)
{
  return levelDb > thresholdDb ? (1.0 - 1.0 / ratio) * (levelDb - thresholdDb) : 0.0;
}

// A reduction seen against the dry signal after the dry/wet mix:
// -20 log10(mix 10^(-reduction / 20) + 1 - mix): all of it at mix 1, nothing at mix 0.
inline double MixedReductionDb(double reductionDb, double mix)
{
  return -std::log(std::fabs(mix * DbToAmplitude(-reductionDb) + (1.0 - mix))) * kDbPerNeper;
}

// The curve's reduction for a level after the mix; never below 0 (an undefined input gives
// 0, and so does a level at or below the threshold, exactly).
inline double StaticReductionDb(double levelDb, double thresholdDb, double ratio, double mix)
{
  const double curve = CurveReductionDb(levelDb, thresholdDb, ratio);
  if (!(curve > 0.0))
    return 0.0;
  const double mixed = MixedReductionDb(curve, mix);
  return mixed > 0.0 ? mixed : 0.0;
}

}  // namespace dynamics
