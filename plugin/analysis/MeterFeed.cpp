#include "plugin/analysis/MeterFeed.h"

#include "plugin/dynamics/Decibels.h"
#include "plugin/dynamics/StaticCurve.h"

namespace
{
// Raises a maximum that another thread may reset to its floor meanwhile.
void RaiseMaximum(std::atomic<double>& maximum, double value)
{
  double current = maximum.load(std::memory_order_relaxed);
  while (value > current &&
         !maximum.compare_exchange_weak(current, value, std::memory_order_relaxed))
  {}
}
}  // namespace

double MeterFeed::ReductionDb(double peakDb) const
{
  return dynamics::StaticReductionDb(peakDb, ThresholdDb(), Ratio(), Mix());
}

void MeterFeed::Feed(const dynamics::BlockStatistics& left, const dynamics::BlockStatistics& right,
                     int32_t frames, bool drawn)
{
  if (drawn)
    levels.Feed(left, right, frames);
  else
    levels.Pause();
  const bool holdingPeak = Holding(kPeakReadout);
  const bool holdingReduction = Holding(kReductionReadout);
  if (frames <= 0 || (!holdingPeak && !holdingReduction))
    return;
  const double peak = dynamics::LevelDb(MeterLevels::MeanOf(left.peak, right.peak), kFloorDb);
  if (holdingPeak)
    RaiseMaximum(maximumDb[kPeakReadout], peak);
  if (holdingReduction)
    RaiseMaximum(maximumDb[kReductionReadout], ReductionDb(peak));
}

void MeterFeed::SwitchHold(Readout readout)
{
  std::atomic<bool>& hold = holding[readout];
  if (!hold.load(std::memory_order_relaxed))
    maximumDb[readout].store(kReadoutFloorDb[readout], std::memory_order_relaxed);
  hold.store(!hold.load(std::memory_order_relaxed), std::memory_order_relaxed);
}
