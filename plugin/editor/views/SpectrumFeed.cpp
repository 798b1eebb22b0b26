#include "plugin/editor/views/SpectrumFeed.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "plugin/editor/views/VisualizerBase.h"

namespace
{

// out[j] = sample(j) for j < n, in runs of eight that the compiler turns into vector
// instructions.
template <typename Sample>
void FillInRuns(float* out, int n, Sample sample)
{
  constexpr int kRun = 8;
  int j = 0;
  for (; j + kRun <= n; j += kRun)
    for (int i = 0; i < kRun; ++i)
      out[j + i] = sample(j + i);
  for (; j < n; ++j)
    out[j] = sample(j);
}

// The chosen channel of n samples, in single precision as the transform takes them.
void MixChannels(int32_t mode, const double* left, const double* right, int n, float* out)
{
  if (mode == VisualizerBase::kLeftChannel)
    FillInRuns(out, n, [left](int j) { return static_cast<float>(left[j]); });
  else if (mode == VisualizerBase::kRightChannel)
    FillInRuns(out, n, [right](int j) { return static_cast<float>(right[j]); });
  else
    FillInRuns(out, n,
               [left, right](int j) { return static_cast<float>((left[j] + right[j]) * 0.5); });
}

}  // namespace

SpectrumFeed::SpectrumFeed() { PrepareForAudio(44100.0, kMinFrameLength); }

void SpectrumFeed::PrepareForAudio(double sampleRate, int32_t maxBlockLength)
{
  announcedRoom = std::clamp(maxBlockLength, kGatheringLength, kMaxFrameLength);
  // Whole hertz, as the bins are spaced; rates that are no number of hertz analyse nothing.
  const bool usable = std::isfinite(sampleRate) && sampleRate >= 1.0 &&
                      sampleRate < static_cast<double>(std::numeric_limits<int32_t>::max());
  const int32_t hz = usable ? static_cast<int32_t>(sampleRate) : 0;
  if (hz == sampleRateHz)
    return;
  sampleRateHz = hz;
  // Frames gathered or taken at the old rate would mix other frequencies into the bins:
  // drawing starts afresh at the new epoch.
  ++rateEpoch;
  gatheredCount = 0;
  runningRateHz.store(hz, std::memory_order_relaxed);
  runningEpoch.store(rateEpoch, std::memory_order_release);
}

void SpectrumFeed::Open()
{
  Frame prototype;
  frameRoom = announcedRoom;
  prototype.samples.assign(static_cast<size_t>(frameRoom), 0.0f);
  ring = std::make_unique<Ring>(kRingFrames, prototype);
  gathering.assign(kGatheringLength, 0.0f);
  gatheredCount = 0;
}

void SpectrumFeed::Close()
{
  ring.reset();
  gathering = {};
}

void SpectrumFeed::Feed(const double* left, const double* right, int32_t n, int32_t mode)
{
  if (!ring || !left || !right || n <= 0)
    return;
  // Shown again since the last block: what was gathered before belongs to another showing.
  if (const uint32_t showing = showings.load(std::memory_order_acquire); showing != feedShowing)
  {
    feedShowing = showing;
    gatheredCount = 0;
  }
  if (n >= kMinFrameLength)
  {
    // A long block is a frame by itself, cut to the frame's room; what was gathered waits
    // for the next short blocks.
    const int length = std::min(n, frameRoom);
    MixChannels(mode, left, right, length, ring->Back().samples.data());
    Publish(length);
    return;
  }
  // The channel is chosen once per frame, at its first block.
  if (gatheredCount == 0)
    gatherMode = mode;
  MixChannels(gatherMode, left, right, n, gathering.data() + gatheredCount);
  gatheredCount += n;
  if (gatheredCount < kMinFrameLength)
    return;
  std::copy_n(gathering.data(), gatheredCount, ring->Back().samples.data());
  Publish(std::exchange(gatheredCount, 0));
}

void SpectrumFeed::Publish(int32_t length)
{
  Frame& frame = ring->Back();
  frame.rateEpoch = rateEpoch;
  frame.showing = feedShowing;
  frame.rateHz = sampleRateHz;
  frame.length = length;
  ring->Publish();
}
