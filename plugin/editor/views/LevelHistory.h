#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

// The level of a stereo signal over the last ten seconds, counted in time: points of one
// fixed duration (5 ms at every sample rate), each holding the largest magnitude that each
// channel's samples reached within it. The point in progress is carried from block to block,
// so any split of the same audio into blocks, empty ones included, gives the same points:
// what hosts do with their cycles (automation points, loop ends) never shows.
//
// Threads. One thread records (the audio thread, or the host's thread announcing a rate,
// always under the plug-in's lock); one other thread reads (drawing). Complete points go into
// a ring of atomics made at construction; `end` tells the reader how far the points are
// complete, and `reserved` how far the recording may have started to overwrite the ring, so
// that a reader learns after its copy whether the recording ran into the part it copied. The
// recording never waits; a reader that was lapped simply reads again.
class LevelHistory
{
public:
  // The two channels' largest magnitudes within one point.
  struct Peaks
  {
    float left = 0.0f;
    float right = 0.0f;
  };

  static constexpr int32_t kPointsPerSecond = 200;
  static constexpr double kSeconds = 10.0;
  static constexpr int32_t kPoints = 2000;   // kSeconds of points
  // Room for the history and as much again that the recording may run ahead while a reader
  // copies; a power of two.
  static constexpr int32_t kRingSize = 4096;
  static_assert(kPoints == static_cast<int32_t>(kSeconds * kPointsPerSecond), "ten seconds of points");
  static_assert((kRingSize & (kRingSize - 1)) == 0 && kRingSize >= 2 * kPoints, "ring of whole histories");

  LevelHistory();

  // ---- recording (one thread at a time, under the plug-in's lock)
  // A new rate restarts the point in progress. Rates too low for a sample per point, and
  // rates that are not finite, are ignored.
  void SetSampleRate(double sampleRate);
  double SampleRate() const { return sampleRate; }
  // One pass over the block's samples of both channels (a null channel reads as silence).
  void Record(const double* left, const double* right, int32_t frames);
  // Forgets the point in progress: the next point starts with the next recorded sample (after
  // a pause, so that no point joins samples from both sides of it).
  void DropPartialPoint();

  // ---- reading (one thread)
  // One past the newest complete point. The history starts as kPoints points of silence, so
  // End() - kPoints is never negative.
  uint64_t End() const { return end.load(std::memory_order_acquire); }
  // The `count` points before `end` (an End() value), newest first, into out; false when the
  // recording may have overwritten some of them during the copy (out is then unusable).
  bool Read(uint64_t end, int32_t count, Peaks* out) const;

private:
  static constexpr uint64_t kRingMask = kRingSize - 1;

  void CompletePoint();

  std::unique_ptr<std::atomic<Peaks>[]> ring;
  std::atomic<uint64_t> end{kPoints};
  std::atomic<uint64_t> reserved{kPoints};

  // Recording side only: the rate, the samples since it was set, the point count since then
  // (which places the next point boundary), the complete points, and the point in progress.
  double sampleRate = 44100.0;
  int64_t position = 0;
  int64_t pointsSinceRate = 0;
  int64_t pointEnd = 0;
  uint64_t written = kPoints;
  double partialLeft = 0.0;
  double partialRight = 0.0;
};
