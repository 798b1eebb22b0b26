/*
 * Publishes each block's input peak, in the channel its settings choose, as a floored dB level for
 * the Knee view.
 */
#include "plugin/analysis/KneeFeed.h"

#include "plugin/dynamics/Decibels.h"

void KneeFeed::Feed(const ProcessedBlock& block)
{
  FeedPeaks(block.inputLeft.peak, block.inputRight.peak);
}

void KneeFeed::FeedPeaks(double peakLeft, double peakRight)
{
  const double peak = ChooseChannel(settings.Channel(), peakLeft, peakRight);
  levels.Back() = dynamics::LevelDb(peak, kFloorDb);
  levels.Publish();
}
