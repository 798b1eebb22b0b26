/*
 * Checks the compressor's gain kernels and the output mix kernels. Each vector build must give the
 * SSE2 build's bits exactly. Every gain kernel must follow ReferenceComp's per-sample formula to a
 * relative error under 1e-12, however the signal is split into calls, since GainKernelState
 * carries the envelope from one call to the next. The dispatch functions must pick the build that
 * matches a processor's AVX2 and AVX-512 flags. Builds the running processor lacks are skipped.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

#include "plugin/dynamics/GainKernel.h"
#include "tests/dynamics/ReferenceComp.h"
#include "tests/dynamics/TestSignal.h"

namespace
{

using namespace dynamics;

TEST(GainKernel, EveryInstructionSetGivesIdenticalBits)
{
  StereoSignal sig = MakeTestSignal(30001, 8);
  // A NaN and an infinity put non-finite frames mid-signal, where each build must hold its
  // envelope in the same way.
  sig.left[100] = __builtin_nan("");
  sig.right[2000] = -__builtin_inf();
  const int n = static_cast<int>(sig.left.size());
  struct Variant
  {
    const char* name;
    GainKernel kernel;
    bool available;
  };
  const Variant variants[] = {{"AVX2", ComputeGainsAvx2, CpuHasAvx2()},
                              {"AVX-512", ComputeGainsAvx512, CpuHasAvx512()}};
  for (double slope : {0.5, 0.1, 1.0})
  {
    // The fields are a threshold of -24 dB, the slope, the attack and release coefficients, and a
    // starting envelope of 1e-25, the same near-zero start that ReferenceComp uses.
    GainKernelState base{-24.0, slope, 0.98, 0.9995, 1e-25};
    std::vector<double> expected(n);
    // The SSE2 build is the reference here, and every wider build must match its gains bit for
    // bit.
    ComputeGainsSse2(sig.left.data(), sig.right.data(), expected.data(), n, base);
    for (const Variant& v : variants)
    {
      if (!v.available)
      {
        std::printf("skipped %s: not on this processor\n", v.name);
        continue;
      }
      GainKernelState state{-24.0, slope, 0.98, 0.9995, 1e-25};
      std::vector<double> gains(n);
      v.kernel(sig.left.data(), sig.right.data(), gains.data(), n, state);
      EXPECT_EQ(gains, expected) << v.name;
      // The final envelope must match too, since it carries into the next call.
      EXPECT_EQ(state.envelope, base.envelope) << v.name;
    }
  }
}

// Each processor runs the fastest build it has: AVX-512 where present, AVX2 where only that is
// (most desktop processors), the per-frame kernel on the rest.
TEST(GainKernel, EachProcessorRunsTheFastestBuildItHas)
{
  struct Case
  {
    const char* processor;
    CpuFeatures features;
    GainKernel gains;
    MixKernel mix;
  };
  // The feature flags are AVX2 first, then AVX-512. A baseline processor gets the scalar gain
  // kernel but still the SSE2 mix.
  const Case cases[] = {
      {"baseline x86-64", {false, false}, ComputeGainsScalar, MixSse2},
      {"AVX2", {true, false}, ComputeGainsAvx2, MixAvx2},
      {"AVX2 and AVX-512", {true, true}, ComputeGainsAvx512, MixAvx512},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(GainKernelFor(c.features), c.gains) << c.processor;
    EXPECT_EQ(MixKernelFor(c.features), c.mix) << c.processor;
  }
  // BestGainKernel must make the same choice as GainKernelFor does for the processor running the
  // test.
  EXPECT_EQ(BestGainKernel(), GainKernelFor(ThisCpu()));
}

// The per-frame kernel is chosen where it beats the vector ones: it must give the same gains
// to rounding, hold the envelope on non-finite frames as they do, and not depend on how a
// signal is cut into calls.
TEST(GainKernel, EveryKernelFollowsThePerSampleFormula)
{
  StereoSignal sig = MakeTestSignal(30001, 3);
  sig.left[100] = __builtin_nan("");
  sig.right[2000] = -__builtin_inf();
  sig.left[12001] = __builtin_inf();
  const int n = static_cast<int>(sig.left.size());
  struct Variant
  {
    const char* name;
    GainKernel kernel;
    bool available;
  };
  const Variant variants[] = {{"scalar", ComputeGainsScalar, true},
                              {"SSE2", ComputeGainsSse2, true},
                              {"AVX2", ComputeGainsAvx2, CpuHasAvx2()},
                              {"AVX-512", ComputeGainsAvx512, CpuHasAvx512()}};
  // These are the coefficients for a 2 ms attack and a 50 ms release at 44100 Hz: 2 × 44100 =
  // 88200 and 50 × 44100 = 2205000.
  const double attack = std::exp(-1000.0 / 88200.0), release = std::exp(-1000.0 / 2205000.0);
  // A slope of 1.5 takes the formula's exponent positive once over the threshold, so gains go
  // above one.
  for (double slope : {0.5, 0.1, 1.0, 1.5})
    for (const Variant& v : variants)
    {
      if (!v.available)
        continue;
      ReferenceComp ref{-24.0, slope, attack, release};
      GainKernelState state{-24.0, slope, attack, release, 1e-25};
      std::vector<double> gains(n);
      // In uneven pieces, so that the vector kernels' padded tails are crossed too.
      for (int pos = 0, k = 0; pos < n; ++k)
      {
        // The piece lengths are 1, 38, 75 and so on, from 1 + 37k mod 600, with the last piece
        // clipped at the signal's end.
        const int len = std::min(n - pos, 1 + (k * 37) % 600);
        v.kernel(sig.left.data() + pos, sig.right.data() + pos, gains.data() + pos, len, state);
        pos += len;
      }
      double worst = 0.0;
      for (int i = 0; i < n; ++i)
      {
        const double expected = ref.Step(sig.left[i], sig.right[i]);
        // The error is taken relative to the reference gain and kept at its worst over the whole
        // signal.
        worst = std::max(worst, std::fabs(gains[i] - expected) / expected);
      }
      EXPECT_LT(worst, 1e-12) << v.name << " slope " << slope;
      // The envelope tolerance scales with the envelope once it exceeds 1.
      EXPECT_NEAR(state.envelope, ref.envelope, 1e-12 * std::max(1.0, ref.envelope)) << v.name;
    }
}

}  // namespace

namespace
{

TEST(MixKernel, MultipliesOutInTheStatedOrderOnEveryInstructionSet)
{
  using namespace dynamics;
  // Gains are derived from the right channel so that they change from frame to frame.
  StereoSignal sig = MakeTestSignal(1001, 13);  // odd: every kernel has a tail
  std::vector<double> gains(sig.left.size());
  for (size_t i = 0; i < gains.size(); ++i)
    gains[i] = 0.3 + 0.7 * std::fabs(sig.right[i]);
  const int n = static_cast<int>(gains.size());
  const double wet = 0.37, dry = 1.0 - wet, makeup = 1.9952623149688795;
  std::vector<double> expected(n);
  // The expected sum is built with the same grouping of multiplies and adds that the kernels are
  // held to, so rounding matches and an exact comparison can be made.
  for (int i = 0; i < n; ++i)
    expected[i] = ((sig.left[i] * gains[i]) * wet) * makeup + sig.left[i] * dry;
  struct Variant
  {
    MixKernel kernel;
    bool available;
  };
  for (Variant v :
       {Variant{MixSse2, true}, Variant{MixAvx2, CpuHasAvx2()}, Variant{MixAvx512, CpuHasAvx512()}})
  {
    if (!v.available)
      continue;
    std::vector<double> out(n);
    v.kernel(sig.left.data(), gains.data(), out.data(), n, wet, dry, makeup);
    EXPECT_EQ(out, expected);
    std::vector<double> inPlace = gains;  // the output may be the gain buffer itself
    // With the gain buffer as output, each gain must be read before its slot is overwritten.
    v.kernel(sig.left.data(), inPlace.data(), inPlace.data(), n, wet, dry, makeup);
    EXPECT_EQ(inPlace, expected);
  }
}

}  // namespace
