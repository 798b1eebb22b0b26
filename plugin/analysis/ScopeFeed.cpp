#include "plugin/analysis/ScopeFeed.h"

#include <emmintrin.h>

#include <algorithm>

namespace
{
constexpr double kCos45 = 0.7071067811865476;
constexpr double kSin45 = 0.7071067811865475;
}  // namespace

ScopeFeed::ScopeFeed() = default;

ScopeFeed::~ScopeFeed() = default;

void ScopeFeed::Prepare()
{
  if (!discs.NeedsStorage())
    return;
  ScopeDiscs prototype;
  prototype.xy.assign(2 * static_cast<size_t>(kMaxDiscs), 0.0);
  discs.Prepare(std::make_unique<TripleBuffer<ScopeDiscs>>(prototype));
}

void ScopeFeed::Feed(const ProcessedBlock& block)
{
  const StereoSamples samples = ChooseSource(block, settings.Source());
  AnalyseBlock(samples.left, samples.right, block.frames);
}

// The pair (l, r) at distance |(l, r)| * 0.9 minSide from the centre, turned by atan2(r, l) +
// 45 degrees: that rotation of the vector (l, r) is (l cos 45 - r sin 45, r cos 45 + l sin 45),
// with no trigonometry per sample.
void ScopeFeed::AnalyseBlock(const double* left, const double* right, int32_t blockLength)
{
  TripleBuffer<ScopeDiscs>* live = discs.Live();
  if (!live)
    return;
  ScopeDiscs& back = live->Back();
  const int32_t pairs = left && right && blockLength >= 3 ? blockLength / 3 : 0;
  const int32_t count = std::min(pairs, kMaxDiscs);
  // (x, y) = centre + a (l, r) + (-b, b) (r, l), both coordinates at once.
  const double a = 0.9 * placement.minSide * kCos45, b = 0.9 * placement.minSide * kSin45;
  const __m128d centre = _mm_set_pd(placement.centreY, placement.centreX);
  const __m128d along = _mm_set1_pd(a), across = _mm_set_pd(b, -b);
  double* xy = back.xy.data();
  const auto place = [&](int32_t k, int64_t pair) {
    const __m128d lr = _mm_set_pd(right[3 * pair], left[3 * pair]);
    const __m128d rl = _mm_shuffle_pd(lr, lr, 1);
    _mm_storeu_pd(xy + 2 * k,
                  _mm_add_pd(_mm_add_pd(centre, _mm_mul_pd(along, lr)), _mm_mul_pd(across, rl)));
  };
  // Every third pair from the first; a longer block's discs spread evenly over all of it.
  if (count == pairs)
    for (int32_t k = 0; k < count; ++k)
      place(k, k);
  else
    for (int32_t k = 0; k < count; ++k)
      place(k, static_cast<int64_t>(k) * pairs / count);
  back.count = count;
  live->Publish();
}

bool ScopeFeed::HasFresh() const { return discs.Live() && discs.Live()->HasFresh(); }

const ScopeDiscs* ScopeFeed::Take()
{
  TripleBuffer<ScopeDiscs>* live = discs.Live();
  return live && live->Take() ? &live->Front() : nullptr;
}
