#pragma once

#include <array>
#include <cstdint>

#include "platform/handover/TripleBuffer.h"
#include "plugin/dynamics/BlockStatistics.h"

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
// Threads: the audio thread feeds every block and keeps, per channel, the largest sample, the
// sum of squares and the sample count since drawing last took them; each block publishes
// them through a TripleBuffer, so the audio thread never waits. A publish that drawing has
// not yet taken is replaced by the next one, which holds its sums too; once drawing took one,
// the feed starts a new generation of sums. Drawing keeps the last snapshot it took and
// counts only what a snapshot of the same generation adds to it, so that a block is counted
// once even when drawing takes a snapshot between the feed's look and its publish (a peak
// may then count in two frames, which a maximum shrugs off). Nothing allocates after
// construction.
class MeterLevels
{
public:
  static constexpr double kRmsWindowSeconds = 0.3;
  static constexpr double kSilentAfterSeconds = 1.0;

  explicit MeterLevels(double floorDb);
  // The mean of two channels' levels, finite for any two finite levels.
  static double MeanOf(double a, double b) { return a * 0.5 + b * 0.5; }
  MeterLevels(const MeterLevels&) = delete;
  MeterLevels& operator=(const MeterLevels&) = delete;

  // ---- feed (audio thread)
  // One block of `frames` samples (none: nothing changes).
  void Feed(const dynamics::BlockStatistics& left, const dynamics::BlockStatistics& right,
            int32_t frames);
  // Nothing is drawn for now (the editor closed): what drawing has not taken is dropped, and
  // the first block fed afterwards makes drawing start afresh, as a meter just opened.
  void Pause();

  // ---- drawing (editor thread)
  // A drawn tick standing for `seconds`: takes what the feed published since the last one.
  void Advance(double seconds);
  double PeakDb() const { return peakDb; }
  double RmsDb() const { return rmsDb; }
  // The audio frames drawing has counted since construction: each fed block once.
  int64_t FramesCounted() const { return framesCounted; }

private:
  // What the feed hands over: sums of the current generation, the peaks since drawing last
  // took a snapshot.
  struct Snapshot
  {
    uint32_t generation = 0;
    bool restart = false;  // the generation follows a pause: drawing forgets what it holds
    int64_t frames = 0;
    std::array<double, 2> sumSquares{};
    std::array<double, 2> peak{};
  };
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

  // ---- feed
  Snapshot feed;
  bool paused = true;
  TripleBuffer<Snapshot> published;

  // ---- drawing
  Snapshot taken;
  std::array<Slice, kSlices> slices{};
  int newestSlice = 0;
  int slicesHeld = 0;
  int64_t framesCounted = 0;
  double secondsSinceAudio;
  double floorDb;
  double peakDb;
  double rmsDb;
};
