#pragma once

#include "platform/handover/TripleBuffer.h"
#include "plugin/analysis/FeedSettings.h"
#include "plugin/analysis/ProcessedBlock.h"

// The Knee view's audio side: each block's input level (its peak in dB, floored) in the
// channel the view's strip selects, published as the latest snapshot. The view judges at its
// first tick after a new level whether to let its display fall or rise towards it.
//
// Storage: three levels, kept for the instance's life. Threads: Feed runs on the audio
// thread, Take on the editor's; neither waits, nothing allocates.
class KneeFeed
{
public:
  // The floor of the Knee's level scale: quieter blocks read as this.
  static constexpr double kFloorDb = -36.0;

  KneeFeed() : levels(kFloorDb) {}

  // ---- audio thread
  void Feed(const ProcessedBlock& block);
  // The peaks of one block's input channels: the level of the chosen channel.
  void FeedPeaks(double peakLeft, double peakRight);

  // ---- editor thread
  FeedSettings& Settings() { return settings; }
  // The newest level in dB, or null when no block came since the last take.
  const double* Take() { return levels.Take() ? &levels.Front() : nullptr; }

private:
  FeedSettings settings;
  TripleBuffer<double> levels;
};
