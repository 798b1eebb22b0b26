#pragma once

// The compressor's block kernel, included by the GainKernel*.cpp files, each compiling it for
// its instruction set. Everything here has internal linkage.

#include <cstdint>
#include <emmintrin.h>

#include "plugin/dynamics/Decibels.h"
#include "plugin/dynamics/GainKernel.h"
#include "plugin/dynamics/VectorMath.h"

namespace dynamics
{
namespace
{

using vecmath::Lanes;
using vecmath::Select;
using vecmath::Splat;

constexpr double kGuard = kLevelGuard;
constexpr double kNonFinite = -1.0;  // an excess is never negative

// Frames [0, count) of a group into whole vectors; the rest of the lanes are silence.
template <class V>
VORSINT_VECMATH_INLINE void LoadGroup(const double* p, int32_t count, V& v)
{
  if (count == Lanes<V>::kCount)
  {
    __builtin_memcpy(&v, p, sizeof v);
    return;
  }
  v = Splat<V>(0.0);
  for (int32_t j = 0; j < count; ++j)
    v[j] = p[j];
}

template <class V>
VORSINT_VECMATH_INLINE void StoreGroup(double* p, int32_t count, const V& v)
{
  if (count == Lanes<V>::kCount)
  {
    __builtin_memcpy(p, &v, sizeof v);
    return;
  }
  for (int32_t j = 0; j < count; ++j)
    p[j] = v[j];
}

// over = max(20 log10(max(|L|, |R|) + guard) - threshold, 0) + guard, or kNonFinite when
// either sample is NaN or infinite.
template <class V>
VORSINT_VECMATH_INLINE void ExcessGroup(const double* left, const double* right, double* over,
                                        int32_t count, const V& threshold)
{
  V l, r;
  LoadGroup(left, count, l);
  LoadGroup(right, count, r);
  const V a = vecmath::FromBits<V>(vecmath::Bits(l) & 0x7FFFFFFFFFFFFFFFULL);
  const V b = vecmath::FromBits<V>(vecmath::Bits(r) & 0x7FFFFFFFFFFFFFFFULL);
  const V key = Select<V>(a > b, a, b);
  V ln;
  vecmath::Log<V>(key + kGuard, ln);
  const V excess = ln * kDbPerNeper - threshold;
  const V clean = Select<V>(excess > 0.0, excess, Splat<V>(0.0)) + kGuard;
  const auto finite = (a <= __DBL_MAX__) & (b <= __DBL_MAX__);
  StoreGroup(over, count, Select<V>(finite, clean, Splat<V>(kNonFinite)));
}

// gain = exp((slope - 1) * (envelope - guard) * ln(10) / 20), in place. A slope of at most 1
// (a compressor, not an expander) keeps the exponent at or below a hair above 0: the cheaper
// exponential covers it with the same bits.
template <class V, bool kSlopeAtMostOne>
VORSINT_VECMATH_INLINE void GainGroup(double* envelopeToGain, int32_t count, const V& slopeMinusOne)
{
  V env, gain;
  LoadGroup(envelopeToGain, count, env);
  const V exponent = slopeMinusOne * (env - kGuard) * kNeperPerDb;
  if (kSlopeAtMostOne)
    vecmath::ExpNotAboveHalfLn2<V>(exponent, gain);
  else
    vecmath::Exp<V>(exponent, gain);
  StoreGroup(envelopeToGain, count, gain);
}

// The envelope through one group, in place (excess in, envelope out): the one serial part.
// The step env' = over + c (env - over), c the attack coefficient when over > env and the
// release one otherwise, is computed as the larger (attack faster than release) or smaller
// (attack slower) of the two candidates (1 - c) over + c env: that is the same choice, because
// their difference is (ca - cr)(env - over). It keeps the chain from one envelope to the next
// at a multiply, an add and a max, with no compare and no branch on the audio. A non-finite
// frame leaves the envelope as it is.
template <bool kAttackFaster>
VORSINT_VECMATH_INLINE void EnvelopeGroup(double* overToEnvelope, int32_t count, __m128d& env,
                                          const GainKernelState& state)
{
  const __m128d attack = _mm_set_sd(state.attackCoef);
  const __m128d release = _mm_set_sd(state.releaseCoef);
  const __m128d attackRest = _mm_set_sd(1.0 - state.attackCoef);
  const __m128d releaseRest = _mm_set_sd(1.0 - state.releaseCoef);
  for (int32_t j = 0; j < count; ++j)
  {
    const double over = overToEnvelope[j];
    if (over != kNonFinite)
    {
      const __m128d o = _mm_set_sd(over);
      const __m128d viaAttack = _mm_add_sd(_mm_mul_sd(attackRest, o), _mm_mul_sd(attack, env));
      const __m128d viaRelease = _mm_add_sd(_mm_mul_sd(releaseRest, o), _mm_mul_sd(release, env));
      env = kAttackFaster ? _mm_max_sd(viaAttack, viaRelease) : _mm_min_sd(viaAttack, viaRelease);
    }
    overToEnvelope[j] = _mm_cvtsd_f64(env);
  }
}

// Frames go in groups of one vector. Three stages run interleaved a group apart: the excess
// of group g + 1, the envelope through group g and the gains of group g - 1. Only the middle
// one is serial; the other two do not wait for it, so the processor overlaps them with it.
// `gains` carries each group's excess, then its envelope, then its gains.
template <class V, bool kAttackFaster, bool kSlopeAtMostOne>
static inline void ComputeGainsPass(const double* left, const double* right, double* gains,
                                    int32_t frames, GainKernelState& state)
{
  constexpr int32_t W = Lanes<V>::kCount;
  const V threshold = Splat<V>(state.thresholdDb);
  const V slopeMinusOne = Splat<V>(state.slope - 1.0);
  __m128d env = _mm_set_sd(state.envelope);

  const int32_t groups = frames > 0 ? frames / W : 0;
  if (groups > 0)
  {
    ExcessGroup(left, right, gains, W, threshold);
    for (int32_t g = 0; g < groups; ++g)
    {
      if (g + 1 < groups)
        ExcessGroup(left + W * (g + 1), right + W * (g + 1), gains + W * (g + 1), W, threshold);
      EnvelopeGroup<kAttackFaster>(gains + W * g, W, env, state);
      if (g > 0)
        GainGroup<V, kSlopeAtMostOne>(gains + W * (g - 1), W, slopeMinusOne);
    }
    GainGroup<V, kSlopeAtMostOne>(gains + W * (groups - 1), W, slopeMinusOne);
  }
  const int32_t done = groups * W;
  if (frames > done)  // the last frames, in a vector padded with silence
  {
    const int32_t count = frames - done;
    ExcessGroup(left + done, right + done, gains + done, count, threshold);
    EnvelopeGroup<kAttackFaster>(gains + done, count, env, state);
    GainGroup<V, kSlopeAtMostOne>(gains + done, count, slopeMinusOne);
  }
  state.envelope = _mm_cvtsd_f64(env);
}

template <class V>
static inline void ComputeGainsBody(const double* left, const double* right, double* gains,
                                    int32_t frames, GainKernelState& state)
{
  const bool attackFaster = state.attackCoef <= state.releaseCoef;
  if (state.slope <= 1.0)
  {
    if (attackFaster)
      ComputeGainsPass<V, true, true>(left, right, gains, frames, state);
    else
      ComputeGainsPass<V, false, true>(left, right, gains, frames, state);
  }
  else if (attackFaster)
    ComputeGainsPass<V, true, false>(left, right, gains, frames, state);
  else
    ComputeGainsPass<V, false, false>(left, right, gains, frames, state);
}

template <class V>
static inline void MixBody(const double* in, const double* gains, double* out, int32_t frames,
                           double wet, double dry, double makeup)
{
  constexpr int32_t W = Lanes<V>::kCount;
  const V w = Splat<V>(wet), d = Splat<V>(dry), m = Splat<V>(makeup);
  for (int32_t i = 0; i < frames; i += W)
  {
    const int32_t count = frames - i < W ? frames - i : W;
    V x, g;
    LoadGroup(in + i, count, x);
    LoadGroup(gains + i, count, g);
    StoreGroup(out + i, count, V(((x * g) * w) * m + x * d));
  }
}

}  // namespace
}  // namespace dynamics
