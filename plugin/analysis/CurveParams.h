#pragma once

#include <atomic>

// The compressor's static curve as the displays draw it: threshold (dB), ratio and the
// dry/wet mix (0 to 1). Set by the plug-in's parameter-change hook, on whichever thread
// changed the parameter; read by the Knee and Loudness views and the meter on the editor's
// thread and by the meter's feed on the audio thread. Single values, relaxed atomics: a
// display that reads a change one frame late redraws at the next.
class CurveParams
{
public:
  void SetThreshold(double dB) { thresholdDb.store(dB, std::memory_order_relaxed); }
  void SetRatio(double r) { ratio.store(r, std::memory_order_relaxed); }
  void SetMix(double m) { mix.store(m, std::memory_order_relaxed); }

  double ThresholdDb() const { return thresholdDb.load(std::memory_order_relaxed); }
  double Ratio() const { return ratio.load(std::memory_order_relaxed); }
  double Mix() const { return mix.load(std::memory_order_relaxed); }

private:
  std::atomic<double> thresholdDb{0.0};
  std::atomic<double> ratio{1.0};
  std::atomic<double> mix{1.0};
};
