#pragma once

#include <array>
#include <cstdint>

#include "plugin/analysis/MeterFeed.h"

// The levels a meter's bars move to, measured at each drawn frame from all the audio fed since
// the frame before, so that what the meter shows does not depend on how the host splits its
// blocks or how often the editor is drawn.
//
// The peak is the mean of the two channels' largest samples since the last frame. A frame to
// which no audio came keeps the peak of the last one that had some (blocks of 4096 samples
// come about every tenth frame). The RMS is taken over the frames of the last 300 ms of
// drawn time, whole frames, long enough to read a 20 Hz tone steadily; it is the mean of the
// two channels' RMS values. When that window holds no audio it reaches back to the newest
// frame that does, so that blocks longer than the window do not make the bar dip. Audio that
// stopped coming a second ago reads as silence: a host that stops calling the process when
// its transport stops leaves a meter that falls rather than one that stays lit.
//
// The sums come from the meter's feed (MeterFeed), which sums each block of a generation.
// Drawing keeps the last snapshot it took and counts only what a snapshot of the same
// generation adds to it, so that a block is counted once even when drawing takes a snapshot
// between the feed's look and its publish (a peak may then count in two frames, which a
// maximum shrugs off). Editor thread only; nothing allocates after construction.
class MeterLevels
{
public:
  static constexpr double kRmsWindowSeconds = 0.3;
  static constexpr double kSilentAfterSeconds = 1.0;

  MeterLevels(MeterFeed& feed, double floorDb);
  MeterLevels(const MeterLevels&) = delete;
  MeterLevels& operator=(const MeterLevels&) = delete;

  // An editor tick standing for `seconds`: takes what the feed published since the last one.
  void Advance(double seconds);
  double PeakDb() const { return peakDb; }
  double RmsDb() const { return rmsDb; }
  // The audio frames drawing has counted since construction: each fed block once.
  int64_t FramesCounted() const { return framesCounted; }

private:
  // The audio of one drawn tick.
  struct Slice
  {
    double seconds = 0.0;
    int64_t frames = 0;
    std::array<double, 2> sumSquares{};
  };
  // A tick stands for at least one frame of the editor's 120 a second: a second of them fits.
  static constexpr int kSlices = 128;

  void Forget();
  double WindowRmsDb() const;

  MeterFeed& feed;
  MeterSums taken;
  std::array<Slice, kSlices> slices{};
  int newestSlice = 0;
  int slicesHeld = 0;
  int64_t framesCounted = 0;
  double secondsSinceAudio;
  double floorDb;
  double peakDb;
  double rmsDb;
};
