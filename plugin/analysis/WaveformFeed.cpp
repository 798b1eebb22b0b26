#include "plugin/analysis/WaveformFeed.h"

#include <emmintrin.h>

#include <algorithm>

namespace
{
// v[i] = a[i], or (a[i] + b[i]) * 0.5 when b is given; two lanes at a time, the same
// operations in the same order as one at a time.
void MixChannels(const double* a, const double* b, double* v, int32_t n)
{
  if (!b)
  {
    std::copy_n(a, n, v);
    return;
  }
  const __m128d half = _mm_set1_pd(0.5);
  int32_t i = 0;
  for (; i + 2 <= n; i += 2)
    _mm_storeu_pd(v + i, _mm_mul_pd(_mm_add_pd(_mm_loadu_pd(a + i), _mm_loadu_pd(b + i)), half));
  for (; i < n; ++i)
    v[i] = (a[i] + b[i]) * 0.5;
}

// The samples a curve shows: one channel a, or the mean of a and b.
struct Channels
{
  const double* a;
  const double* b;
  double operator()(int32_t i) const { return b ? (a[i] + b[i]) * 0.5 : a[i]; }
};
}  // namespace

WaveformFeed::WaveformFeed() = default;

WaveformFeed::~WaveformFeed() = default;

void WaveformFeed::Prepare()
{
  if (!storage.NeedsStorage())
    return;
  WaveformPoints prototype;
  prototype.values.assign(WaveformPoints::kCapacity, 0.0);
  prototype.frames.assign(WaveformPoints::kCapacity, 0);
  storage.Prepare(std::make_unique<Storage>(prototype));
}

void WaveformFeed::Start() { storage.Install(); }
// A held block stays live over a closing: the next opening shows it again.
void WaveformFeed::Stop()
{
  if (!(settings.Hold() && HasBlock()))
    storage.Withdraw();
}
void WaveformFeed::Release() { storage.Release(); }

void WaveformFeed::Feed(const ProcessedBlock& block)
{
  // Read once: the source, channel and hold chosen for the whole block.
  const StereoSamples samples = ChooseSource(block, settings.Source());
  if (!samples.left || !samples.right)
    return;
  const ChosenChannel chosen = ChooseChannel(samples, settings.Channel());
  // The curve spreads the block over n - 1 intervals and its construction needs three points:
  // a shorter block keeps the previous curve.
  Storage* live = storage.Live();
  if (!live || (settings.Hold() && live->published) || block.frames < 3)
    return;
  Record(live->points.Back(), chosen.first, chosen.second, block.frames);
  live->points.Publish();
  live->published = true;
}

const WaveformPoints* WaveformFeed::Take()
{
  Storage* live = storage.Live();
  return live && live->points.Take() ? &live->points.Front() : nullptr;
}

void WaveformFeed::Record(WaveformPoints& out, const double* a, const double* b,
                          int32_t blockLength)
{
  out.blockLength = blockLength;
  if (blockLength <= WaveformPoints::kCapacity)
  {
    MixChannels(a, b, out.values.data(), blockLength);
    out.count = blockLength;
    return;
  }
  Decimate(out, a, b, blockLength);
}

void WaveformFeed::Decimate(WaveformPoints& out, const double* a, const double* b,
                            int32_t blockLength)
{
  const Channels sample{a, b};
  double* values = out.values.data();
  int32_t* frames = out.frames.data();
  int32_t count = 0;
  const auto put = [&](int32_t i) {
    frames[count] = i;
    values[count] = sample(i);
    ++count;
  };
  const int64_t stretches = WaveformPoints::kCapacity / 2;
  for (int64_t s = 0; s < stretches; ++s)
  {
    const auto begin = static_cast<int32_t>(s * blockLength / stretches);
    const auto end = static_cast<int32_t>((s + 1) * blockLength / stretches);
    int32_t lowest = begin, highest = begin;
    double lowValue = sample(begin), highValue = lowValue;
    for (int32_t i = begin + 1; i < end; ++i)
    {
      const double v = sample(i);
      if (v < lowValue)
      {
        lowValue = v;
        lowest = i;
      }
      if (v > highValue)
      {
        highValue = v;
        highest = i;
      }
    }
    put(std::min(lowest, highest));
    if (highest != lowest)
      put(std::max(lowest, highest));
  }
  out.count = count;
}
