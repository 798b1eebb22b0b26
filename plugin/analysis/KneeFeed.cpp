#include "plugin/analysis/KneeFeed.h"

#include "plugin/dynamics/Decibels.h"
#include "plugin/analysis/SignalChoice.h"

void KneeFeed::Feed(double peakLeft, double peakRight, int32_t channelMode)
{
  double x;
  switch (channelMode)
  {
  case kLeftChannel: x = peakLeft; break;
  case kRightChannel: x = peakRight; break;
  default: x = (peakLeft + peakRight) * 0.5; break;
  }
  const double level = dynamics::LevelDb(x, floorDb);
  inputLevelDb.store(level, std::memory_order_relaxed);
  // Strictly below: an unchanged level holds the display where it is.
  levelFalling.store(level < ShownLevelDb(), std::memory_order_relaxed);
}
