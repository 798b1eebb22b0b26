#include "plugin/analysis/SpectrumFeed.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "plugin/analysis/SignalChoice.h"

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
void MixChannels(const ChosenChannel& chosen, int n, float* out)
{
  const double* a = chosen.first;
  const double* b = chosen.second;
  if (b)
    FillInRuns(out, n, [a, b](int j) { return static_cast<float>((a[j] + b[j]) * 0.5); });
  else
    FillInRuns(out, n, [a](int j) { return static_cast<float>(a[j]); });
}

}  // namespace

SpectrumFeed::SpectrumFeed() { PrepareForAudio(44100.0, kMinFrameLength); }

SpectrumFeed::Storage::Storage(int room, const Frame& prototype)
    : ring(kRingFrames, prototype), gathering(kGatheringLength, 0.0f), frameRoom(room)
{}

void SpectrumFeed::PrepareForAudio(double sampleRate, int32_t maxBlockLength)
{
  announcedRoom.store(std::clamp(maxBlockLength, kGatheringLength, kMaxFrameLength),
                      std::memory_order_relaxed);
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
  if (Storage* live = storage.Live())
    live->gatheredCount = 0;
  runningRateHz.store(hz, std::memory_order_relaxed);
  runningEpoch.store(rateEpoch, std::memory_order_release);
}

void SpectrumFeed::Prepare()
{
  if (!storage.NeedsStorage())
    return;
  Frame prototype;
  const int room = announcedRoom.load(std::memory_order_relaxed);
  prototype.samples.assign(static_cast<size_t>(room), 0.0f);
  storage.Prepare(std::make_unique<Storage>(room, prototype));
}

void SpectrumFeed::Feed(const ProcessedBlock& block)
{
  Storage* live = storage.Live();
  const StereoSamples samples = ChooseSource(block, settings.Source());
  const int32_t n = block.frames;
  if (!live || !samples.left || !samples.right || n <= 0)
    return;
  // Shown again since the last block: what was gathered before belongs to another showing.
  if (const uint32_t showing = settings.Showings(); showing != feedShowing)
  {
    feedShowing = showing;
    live->gatheredCount = 0;
  }
  if (n >= kMinFrameLength)
  {
    // A long block is a frame by itself, cut to the frame's room; what was gathered waits
    // for the next short blocks.
    const int length = std::min(n, live->frameRoom);
    MixChannels(ChooseChannel(samples, settings.Channel()), length,
                live->ring.Back().samples.data());
    Publish(*live, length);
    return;
  }
  // The channel is chosen once per frame, at its first block.
  if (live->gatheredCount == 0)
    live->gatherMode = settings.Channel();
  Gather(*live, samples, n, live->gatherMode);
}

void SpectrumFeed::Gather(Storage& live, const StereoSamples& samples, int32_t n, int32_t channel)
{
  MixChannels(ChooseChannel(samples, channel), n, live.gathering.data() + live.gatheredCount);
  live.gatheredCount += n;
  if (live.gatheredCount < kMinFrameLength)
    return;
  std::copy_n(live.gathering.data(), live.gatheredCount, live.ring.Back().samples.data());
  Publish(live, std::exchange(live.gatheredCount, 0));
}

void SpectrumFeed::Publish(Storage& live, int32_t length)
{
  Frame& frame = live.ring.Back();
  frame.rateEpoch = rateEpoch;
  frame.showing = feedShowing;
  frame.rateHz = sampleRateHz;
  frame.length = length;
  live.ring.Publish();
}
