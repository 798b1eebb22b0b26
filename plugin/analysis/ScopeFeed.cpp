/*
 * Each block, Feed takes the chosen source copy, keeps every third sample pair in the triple
 * buffer's back snapshot and publishes it; Take hands the editor the newest. Prepare must run
 * before Start installs storage, or Feed ignores blocks.
 */
#include "plugin/analysis/ScopeFeed.h"

#include <algorithm>

#include "plugin/analysis/SignalChoice.h"

ScopeFeed::ScopeFeed() = default;

ScopeFeed::~ScopeFeed() = default;

void ScopeFeed::Prepare()
{
  if (!pairs.NeedsStorage())
    return;
  ScopePairs prototype;
  // Room for kMaxDiscs pairs is made here, so Feed never allocates.
  prototype.lr.assign(2 * static_cast<size_t>(kMaxDiscs), 0.0);
  pairs.Prepare(std::make_unique<TripleBuffer<ScopePairs>>(prototype));
}

void ScopeFeed::Feed(const ProcessedBlock& block)
{
  TripleBuffer<ScopePairs>* live = pairs.Live();
  if (!live)
    return;
  const StereoSamples samples = ChooseSource(block, settings.Source());
  const double* left = samples.left;
  const double* right = samples.right;
  const int32_t blockLength = block.frames;
  ScopePairs& back = live->Back();
  // A null channel or a block under three frames gives zero discs, still published.
  const int32_t whole = left && right && blockLength >= 3 ? blockLength / 3 : 0;
  const int32_t count = std::min(whole, kMaxDiscs);
  double* lr = back.lr.data();
  // For a 9000-frame block, whole is 3000 and count 2730: disc 2729 takes pair 2729*3000/2730 =
  // 2998, sample 8994.
  const auto keep = [&](int32_t k, int64_t pair) {
    lr[2 * k] = left[3 * pair];
    lr[2 * k + 1] = right[3 * pair];
  };
  // Every third pair from the first; a longer block's discs spread evenly over all of it.
  if (count == whole)
    for (int32_t k = 0; k < count; ++k)
      keep(k, k);
  else
    for (int32_t k = 0; k < count; ++k)
      keep(k, static_cast<int64_t>(k) * whole / count);
  // Drawing reads only the first count pairs.
  back.count = count;
  live->Publish();
}

bool ScopeFeed::HasFresh() const { return pairs.Live() && pairs.Live()->HasFresh(); }

const ScopePairs* ScopeFeed::Take()
{
  TripleBuffer<ScopePairs>* live = pairs.Live();
  return live && live->Take() ? &live->Front() : nullptr;
}
