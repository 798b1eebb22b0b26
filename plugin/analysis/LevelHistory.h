#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/handover/SpscRing.h"
#include "plugin/analysis/FeedSettings.h"
#include "plugin/analysis/ProcessedBlock.h"

// The level of a stereo signal, counted in time: points of one fixed duration (5 ms at every
// sample rate), each holding the largest magnitude that each channel's samples reached within
// it. The point in progress is carried from block to block, so any split of the same audio
// into blocks, empty ones included, gives the same points: what hosts do with their cycles
// (automation points, loop ends) never shows.
//
// One recording serves every view that shows the input's level: each point is measured once
// and handed to each view through a stream of its own (a view drains its stream into the
// history it draws). A stream whose settings hold it receives nothing; released, its next
// point holds only the samples recorded after the release.
//
// Threads. One thread records (the audio thread, or the host's thread announcing a rate,
// always under the plug-in's lock); each stream has one reader (its view, drawing). A stream
// holds kPoints points, so a view that drains nothing for ten seconds (the editor closed)
// still finds the whole history it shows; older points are given up, and the reader is told.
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
  static constexpr int32_t kPoints = 2000;  // kSeconds of points
  static_assert(kPoints == static_cast<int32_t>(kSeconds * kPointsPerSecond),
                "ten seconds of points");
  // Point ends within one block that its statistics pass measures between: blocks of up to
  // 640 ms.
  static constexpr int32_t kMaxCuts = 128;

  using Stream = SpscRing<Peaks>;

  explicit LevelHistory(int streams);

  // ---- a stream's reader (its view, on the editor's thread): the points recorded since the
  // last reading (Stream::Read), and the settings whose hold stops the stream.
  Stream& StreamAt(int i) { return *streams[static_cast<size_t>(i)].points; }
  FeedSettings& SettingsAt(int i) { return streams[static_cast<size_t>(i)].settings; }

  // ---- recording (one thread at a time, under the plug-in's lock)
  // A new rate restarts the point in progress. Rates outside the usable range
  // (dynamics/SampleRate.h) are refused: the recording goes on at the last good one. Below
  // kPointsPerSecond a sample outlasts a point, and a point that gets no sample of its own
  // holds the last sample's level: the history still counts time.
  void SetSampleRate(double sampleRate);
  double SampleRate() const { return sampleRate; }
  // Where points end within the next block of `frames` samples (the first kMaxCuts such
  // places), for the pass that measures the block: with the peaks it takes between them the
  // history records the block without reading it again.
  dynamics::BlockCuts PointCuts(int32_t frames);
  // One block of both channels (a null channel reads as silence). Peaks measured over the
  // pieces between PointCuts(frames)'s cuts stand for the samples of each piece that is one
  // point's share of the block; whatever they do not cover is read from the samples.
  void Record(const double* left, const double* right, int32_t frames,
              const PiecePeaks& measured = {});
  // The input copy of a processed block, with what its statistics pass measured.
  void Feed(const ProcessedBlock& block)
  {
    Record(block.input.left, block.input.right, block.frames, block.inputPoints);
  }

private:
  // A stream and, on the recording side, its share of the point in progress: a stream held
  // during the point takes only what came after the release.
  struct Sink
  {
    std::unique_ptr<Stream> points;
    FeedSettings settings;
    Peaks partial;
    bool held = false;  // as read at the block's start
  };

  static float Peak(const double* channel, int32_t at, int32_t count);
  // Samples [from, to) of a block: the measured piece's peaks where that piece is this
  // stretch, else the samples'.
  static Peaks PeaksOf(const double* left, const double* right, int32_t frames, int32_t from,
                       int32_t to, const PiecePeaks& measured, int32_t piece);
  // The sample at which point k since the rate was set ends.
  int64_t PointEnd(int64_t k) const;
  void CompletePoint();

  std::vector<Sink> streams;

  // Recording side only: the rate, the samples since it was set, the point count since then
  // (which places the next point boundary), and the magnitudes of the last sample (what a
  // point without samples of its own holds).
  double sampleRate = 44100.0;
  int64_t position = 0;
  int64_t pointsSinceRate = 0;
  int64_t pointStart = 0;
  int64_t pointEnd = 0;
  Peaks lastSample;
  std::array<int32_t, kMaxCuts> cuts{};  // PointCuts' answer
};
