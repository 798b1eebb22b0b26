#include "plugin/analysis/MeterFeed.h"

#include <algorithm>
#include <cmath>

#include "plugin/dynamics/Decibels.h"
#include "plugin/dynamics/StaticCurve.h"

MeterFeed::MeterFeed(const CurveParams& curve_) : curve(curve_) {}

double MeterFeed::ReductionDb(double peakDb) const
{
  return dynamics::StaticReductionDb(peakDb, curve.ThresholdDb(), curve.Ratio(), curve.Mix());
}

void MeterFeed::Feed(const ProcessedBlock& block, bool drawn)
{
  if (drawn)
    FeedSums(block);
  else
    Pause();
  FeedMaxima(block);
}

void MeterFeed::FeedSums(const ProcessedBlock& block)
{
  if (block.frames <= 0)
    return;
  // Drawing took everything published so far (or it starts afresh): a new generation.
  if (paused || !published.HasFresh())
  {
    sums = MeterSums{sums.generation + 1, paused, 0, {}, {}};
    paused = false;
  }
  sums.frames += block.frames;
  const std::array<const dynamics::BlockStatistics*, 2> channels{&block.inputLeft,
                                                                 &block.inputRight};
  for (size_t c = 0; c < 2; ++c)
  {
    const double sum = sums.sumSquares[c] + channels[c]->sumSquares;
    if (!std::isinf(sum))
      sums.sumSquares[c] = sum;
    sums.peak[c] = std::max(sums.peak[c], channels[c]->peak);
  }
  published.Back() = sums;
  published.Publish();
}

void MeterFeed::Pause()
{
  if (paused)
    return;
  paused = true;
  // An empty snapshot in place of the last one, in case drawing has not taken it.
  sums = MeterSums{sums.generation + 1, true, 0, {}, {}};
  published.Back() = sums;
  published.Publish();
}

void MeterFeed::FeedMaxima(const ProcessedBlock& block)
{
  const double peak = dynamics::LevelDb(MeanOf(block.inputLeft.peak, block.inputRight.peak),
                                        kFloorDb);
  for (const Readout r : {kPeakReadout, kReductionReadout})
  {
    const uint32_t switches = settings.Switches(r);
    if (switches != maximumSwitches[r])
    {
      maximumSwitches[r] = switches;
      maximum[r] = kReadoutFloorDb[r];
    }
    if (!(switches & 1u) || block.frames <= 0)
      continue;
    maximum[r] = std::max(maximum[r], r == kPeakReadout ? peak : ReductionDb(peak));
    publishedMaximum[r].store(maximum[r], std::memory_order_relaxed);
    publishedSwitches[r].store(switches, std::memory_order_release);
  }
}

// A maximum published for the current count of switches was raised from the floor since the
// hold went on; any other is an older hold's.
double MeterFeed::MaximumDb(Readout readout) const
{
  const uint32_t switches = settings.Switches(readout);
  if (publishedSwitches[readout].load(std::memory_order_acquire) != switches)
    return kReadoutFloorDb[readout];
  return publishedMaximum[readout].load(std::memory_order_relaxed);
}
