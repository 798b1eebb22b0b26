#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "plugin/dynamics/BlockStatistics.h"
#include "plugin/analysis/MeterLevels.h"

// The meter's audio side, which runs whether or not the editor is open: each block's
// statistics handed to the levels for the bars while the meter is drawn, and the read-outs'
// held maxima, which follow every block so that no peak is missed while nothing is drawn.
// It also keeps the parameter-change hook's copies of the curve, which both sides read.
//
// Threads: Feed runs on the audio thread; the hook writes the curve from whichever thread
// changed a parameter; a click switches a hold on the editor's thread, which also takes the
// levels (MeterLevels states its own hand-over). Single values are relaxed atomics; a maximum
// is raised by compare-exchange, so that a reset by the editor's thread is never undone by
// an older, larger maximum.
class MeterFeed
{
public:
  enum Readout
  {
    kPeakReadout = 0,
    kReductionReadout = 1
  };
  static constexpr double kFloorDb = -40.0;  // the level scale's bottom
  static constexpr std::array<double, 2> kReadoutFloorDb{kFloorDb, 0.0};

  MeterFeed() = default;
  MeterFeed(const MeterFeed&) = delete;
  MeterFeed& operator=(const MeterFeed&) = delete;

  // ---- audio thread: one block; while the meter is not drawn only the maxima follow it.
  void Feed(const dynamics::BlockStatistics& left, const dynamics::BlockStatistics& right,
            int32_t frames, bool drawn);

  // ---- the hook's copies
  void SetThreshold(double dB) { thresholdDb.store(dB, std::memory_order_relaxed); }
  void SetRatio(double r) { ratio.store(r, std::memory_order_relaxed); }
  void SetMix(double m) { mix.store(m, std::memory_order_relaxed); }
  double ThresholdDb() const { return thresholdDb.load(std::memory_order_relaxed); }
  double Ratio() const { return ratio.load(std::memory_order_relaxed); }
  double Mix() const { return mix.load(std::memory_order_relaxed); }
  // The gain reduction the curve gives a peak level, dry/wet mix included.
  double ReductionDb(double peakDb) const;

  // ---- the read-outs' holds: switching one on starts its maximum from the floor, even when
  // no block ran while it was off.
  void SwitchHold(Readout readout);
  bool Holding(Readout readout) const { return holding[readout].load(std::memory_order_relaxed); }
  double MaximumDb(Readout readout) const
  {
    return maximumDb[readout].load(std::memory_order_relaxed);
  }

  // ---- editor thread: the levels the bars move to.
  MeterLevels& Levels() { return levels; }

private:
  MeterLevels levels{kFloorDb};
  std::atomic<double> thresholdDb{0.0};
  std::atomic<double> ratio{1.0};
  std::atomic<double> mix{1.0};
  std::array<std::atomic<bool>, 2> holding{};
  std::array<std::atomic<double>, 2> maximumDb{-36.0, 0.0};
};
