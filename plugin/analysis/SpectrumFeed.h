#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/handover/FeedStorage.h"
#include "platform/handover/SpscRing.h"
#include "plugin/analysis/FeedSettings.h"
#include "plugin/analysis/ProcessedBlock.h"

// The Spectrum view's audio side: gathers the chosen source's samples, mixed to the chosen
// channel, into frames and hands each finished frame to drawing.
//
// A frame is a block of 1024 samples or more by itself, or else the first gathering of short
// blocks that reaches 1024 (1024 to 2046 samples, no remainder carried over); the channel is
// chosen at a frame's first block. Each frame travels with its length, the rate it was taken
// at and the counts of rate changes and showings at its gathering, so that drawing can pass
// over frames of an earlier rate or showing. The source, the channel and the showings are the
// view's settings (FeedSettings).
//
// Storage: the frames live in a ring of kRingFrames records, with the gathering of short blocks
// beside it, while the editor is open. They are made and released on the editor's thread
// without the instance lock (Prepare, Release) and swapped in and out under it (Start, Stop),
// so a closed feed publishes nothing, holds only its counters, and a block never meets half-
// made storage. A frame holds the largest announced block, at least the 2046 samples that short
// blocks can gather (apart, until they make a frame) and at most the transform's length. A
// block size announced while the editor is open that outgrows the ring's frames is cut to them
// until the next open: drawing reads the ring without the instance lock, so only the editor's
// opening and closing may make or release it.
//
// Threads: Feed runs on the audio thread; PrepareForAudio, Start and Stop under the instance
// lock, like the process call; Prepare, Release and Read on the editor's thread. A new
// showing in the settings makes the feed start its gathering afresh. Nothing allocates in
// Feed.
class SpectrumFeed
{
public:
  static constexpr int kMinFrameLength = 1024;
  static constexpr int kMaxFrameLength = 32768;  // the transform's length
  // Frames the ring holds for a drawing that falls behind: as many as drawing averages.
  static constexpr int kRingFrames = 3;

  struct Frame
  {
    uint32_t rateEpoch = 0;  // changes with the running rate
    uint32_t showing = 0;    // the view's showings when the frame was gathered
    int32_t rateHz = 0;
    int32_t length = 0;
    std::vector<float> samples;  // the frame's first `length` entries
  };
  using Ring = SpscRing<Frame>;

  SpectrumFeed();

  // The running rate in whole hertz (rates that are no number of hertz give 0) and the largest
  // block; a new rate starts the gathering afresh at a new epoch.
  void PrepareForAudio(double sampleRate, int32_t maxBlockLength);

  // ---- the storage's lifecycle (see above); each step changes nothing when it has nothing to do
  void Prepare();
  void Start() { storage.Install(); }
  void Stop() { storage.Withdraw(); }
  void Release() { storage.Release(); }

  // Audio thread: one processed block, of the source and channel the settings choose.
  void Feed(const ProcessedBlock& block);

  // ---- editor thread
  FeedSettings& Settings() { return settings; }
  // Hands each frame finished since the last reading to take(frame), oldest first, and
  // answers how many frames were lost before them (a drawing that fell behind); nothing while
  // closed. Keep take short: while the reading lasts, a full ring drops new frames.
  template <class Take>
  uint64_t Read(Take take)
  {
    Storage* live = storage.Live();
    if (!live)
      return 0;
    const Ring::Reading reading = live->ring.Read();
    for (size_t i = 0; i < reading.Size(); ++i)
      take(reading[i]);
    return reading.Lost();
  }
  // The room of the ring's frames: what PrepareForAudio announced when the live storage was
  // made (0 while closed).
  int FrameRoom() const { return storage.Live() ? storage.Live()->frameRoom : 0; }

  // Any thread: the running rate and the count of its changes.
  int32_t RunningRateHz() const { return runningRateHz.load(std::memory_order_relaxed); }
  uint32_t RunningEpoch() const { return runningEpoch.load(std::memory_order_acquire); }

private:
  static constexpr int kGatheringLength = 2 * kMinFrameLength - 2;

  struct Storage
  {
    Storage(int room, const Frame& prototype);
    Ring ring;
    std::vector<float> gathering;  // short blocks until they make a frame
    int frameRoom;
    int gatheredCount = 0;
    int32_t gatherMode = 0;
  };

  void Gather(Storage& live, const StereoSamples& samples, int32_t n, int32_t channel);
  void Publish(Storage& live, int32_t length);

  FeedSettings settings;
  FeedStorage<Storage> storage;
  // For the next Prepare; written under the instance lock, read on the editor's thread.
  std::atomic<int> announcedRoom{kGatheringLength};
  uint32_t rateEpoch = 0;
  int32_t sampleRateHz = 0;
  uint32_t feedShowing = 0;               // the showing being gathered
  std::atomic<uint32_t> runningEpoch{0};  // rateEpoch, for drawing
  std::atomic<int32_t> runningRateHz{0};
};
