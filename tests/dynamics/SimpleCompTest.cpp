/*
 * Checks the compressor's gains against a per-sample reference model and checks how it keeps
 * state. ComputeGains writes one gain per stereo frame and carries its envelope from call to call.
 * ProcessFrame does the same for a single frame, and ResetState returns the envelope to its idle
 * value. Apart from the defaults test, every compressor is built through MakeComp, so all four
 * settings are applied before any audio is processed. The expectations cover exact unity below the
 * threshold or at slope 1, identical results however a signal is split into calls, keying on the
 * louder channel, and an envelope that holds through NaN and infinite samples.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "plugin/dynamics/SimpleComp.h"
#include "tests/dynamics/ReferenceComp.h"
#include "tests/dynamics/TestSignal.h"

namespace
{

using dynamics::SimpleComp;

// Returns a freshly constructed compressor with all four settings applied, so each test begins
// from the idle envelope with no state shared between compressors.
SimpleComp MakeComp(double threshold, double slope, double attackMs, double releaseMs)
{
  SimpleComp comp;
  comp.SetThreshold(threshold);
  comp.SetSlope(slope);
  comp.SetAttack(attackMs);
  comp.SetRelease(releaseMs);
  return comp;
}

// Holds the four MakeComp arguments in the order MakeComp takes them.
struct Setting
{
  double threshold, slope, attackMs, releaseMs;
};

TEST(SimpleComp, ConstructionDefaults)
{
  SimpleComp comp;
  EXPECT_EQ(comp.GetAttack(), 10.0);
  EXPECT_EQ(comp.GetRelease(), 100.0);
  EXPECT_EQ(comp.GetSampleRate(), 44100.0);
  EXPECT_EQ(comp.GetThreshold(), 0.0);
  EXPECT_EQ(comp.GetSlope(), 1.0);
  // The idle envelope of 1e-25 is compared exactly, because later tests expect silence to leave it
  // at exactly this value.
  EXPECT_EQ(comp.GetEnvelope(), 1e-25);
}

TEST(SimpleComp, BlockGainsFollowThePerSampleFormula)
{
  const StereoSignal sig = MakeTestSignal(60000);
  const int n = static_cast<int>(sig.left.size());
  // The settings range from gentle to heavy (slope 0.1), include a case where attack is slower
  // than release, and include slope 1.
  for (const Setting& s : {Setting{-6, 0.5, 2, 50}, Setting{-36, 0.1, 1, 300},
                           Setting{0, 1.0 / 3.0, 50, 1}, Setting{-20, 1.0, 10, 100}})
  {
    SimpleComp comp = MakeComp(s.threshold, s.slope, s.attackMs, s.releaseMs);
    // The reference gets the compressor's own coefficients, so the test checks the per-sample gain
    // formula and not how millisecond times become coefficients.
    ReferenceComp ref{s.threshold, s.slope, comp.AttackCoefficient(), comp.ReleaseCoefficient()};
    std::vector<double> gains(n);
    comp.ComputeGains(sig.left.data(), sig.right.data(), gains.data(), n);
    double worst = 0.0;
    for (int i = 0; i < n; ++i)
    {
      const double expected = ref.Step(sig.left[i], sig.right[i]);
      worst = std::max(worst, std::fabs(gains[i] - expected) / expected);
    }
    EXPECT_LT(worst, 1e-12) << "threshold " << s.threshold << " slope " << s.slope;
    // The tolerance is absolute while the envelope is below 1 and relative once it exceeds 1.
    EXPECT_NEAR(comp.GetEnvelope(), ref.envelope, 1e-12 * std::max(1.0, ref.envelope));
  }
}

TEST(SimpleComp, HowTheSignalIsCutIntoCallsChangesNoBit)
{
  const StereoSignal sig = MakeTestSignal(20000, 5);
  const int n = static_cast<int>(sig.left.size());
  SimpleComp whole = MakeComp(-18, 0.25, 3, 80);
  std::vector<double> expected(n);
  whole.ComputeGains(sig.left.data(), sig.right.data(), expected.data(), n);

  SimpleComp pieces = MakeComp(-18, 0.25, 3, 80);
  std::vector<double> got(n);
  // The lengths include an empty call and sizes just around 256 and 1024; k % 9 cycles through all
  // nine, each cycle covers 1805 frames, and the last call is clipped to the frames left.
  const int cuts[] = {1, 7, 0, 255, 256, 257, 3, 1024, 2};
  int pos = 0;
  for (int k = 0; pos < n; ++k)
  {
    const int len = std::min(cuts[k % 9], n - pos);
    pieces.ComputeGains(sig.left.data() + pos, sig.right.data() + pos, got.data() + pos, len);
    pos += len;
  }
  EXPECT_EQ(got, expected);
  EXPECT_EQ(pieces.GetEnvelope(), whole.GetEnvelope());
  // Both compressors must also give the same next frame, so the state carried between calls must
  // match completely.
  EXPECT_EQ(pieces.ProcessFrame(0.5, 0.1), whole.ProcessFrame(0.5, 0.1));
}

TEST(SimpleComp, SilenceAndSignalsAtTheThresholdLeaveUnityGain)
{
  // Both levels stay below the -6 dB threshold, so no gain may differ from exactly 1 and the
  // envelope must never leave 1e-25.
  for (double level : {0.0, 0.5 /* -6.02 dB, just under */})
  {
    SimpleComp comp = MakeComp(-6, 0.5, 2, 50);
    std::vector<double> in(5000, level), gains(5000);
    comp.ComputeGains(in.data(), in.data(), gains.data(), 5000);
    for (double g : gains)
      ASSERT_EQ(g, 1.0) << "level " << level;
    EXPECT_EQ(comp.GetEnvelope(), 1e-25);
  }
  // Exactly at the threshold the excess is zero up to the rounding of the logarithm.
  {
    SimpleComp comp = MakeComp(-6, 0.5, 2, 50);
    // This is the threshold as an amplitude; the logarithm may round it slightly above, hence a
    // tolerance instead of an exact 1.
    std::vector<double> in(5000, std::pow(10.0, -6.0 / 20.0)), gains(5000);
    comp.ComputeGains(in.data(), in.data(), gains.data(), 5000);
    for (double g : gains)
      ASSERT_NEAR(g, 1.0, 1e-13);
  }
  // After compressing, silence lets the gain return to exactly 1 at the release rate.
  SimpleComp comp = MakeComp(-6, 0.5, 2, 50);
  // 2000 full-scale frames drive the compressor into reduction, then 200000 silent frames give the
  // release time to bring the gain back to exactly 1.
  std::vector<double> loud(2000, 1.0), quiet(200000, 0.0), gains(200000);
  comp.ComputeGains(loud.data(), loud.data(), gains.data(), 2000);
  comp.ComputeGains(quiet.data(), quiet.data(), gains.data(), 200000);
  EXPECT_TRUE(std::is_sorted(gains.begin(), gains.end()));
  EXPECT_EQ(gains.back(), 1.0);
}

TEST(SimpleComp, FullScaleStepSettlesTowardsMinusThreeDecibelsAtRatioTwo)
{
  SimpleComp comp = MakeComp(-6, 0.5, 2, 50);
  // A full-scale key is 0 dB, which is 6 dB over the -6 dB threshold.
  const double over = 20.0 * std::log10(1.0) + 6.0;
  std::vector<double> ones(4000, 1.0), gains(4000);
  comp.ComputeGains(ones.data(), ones.data(), gains.data(), 4000);
  // First sample: the envelope moves (1 - 0.988726) of the way to 6 dB.
  const double env1 = over * (1.0 - std::exp(-1000.0 / 88200.0));
  EXPECT_NEAR(gains[0], std::pow(10.0, -0.5 * env1 / 20.0), 1e-12);
  // After 2 ms the envelope is 1 - 1/e of the way there.
  EXPECT_NEAR(20.0 * std::log10(gains[87]), -3.0 * (1.0 - std::exp(-1.0)), 0.01);
  EXPECT_NEAR(20.0 * std::log10(gains.back()), -3.0, 1e-9);
  // Sorted in reverse means the gain only falls while the attack approaches -3 dB.
  EXPECT_TRUE(std::is_sorted(gains.rbegin(), gains.rend()));
}

TEST(SimpleComp, SlopeOneIsExactlyUnity)
{
  // The signal reaches 2.5, far above the -36 dB threshold, yet slope 1 must give gains of exactly
  // 1.0.
  SimpleComp comp = MakeComp(-36, 1.0, 1, 1);
  const StereoSignal sig = MakeTestSignal(30000, 9);
  std::vector<double> gains(30000);
  comp.ComputeGains(sig.left.data(), sig.right.data(), gains.data(), 30000);
  for (double g : gains)
    ASSERT_EQ(g, 1.0);
}

TEST(SimpleComp, TheLouderChannelKeysBothChannels)
{
  const StereoSignal sig = MakeTestSignal(12000, 4);
  // louder holds the larger magnitude of each frame, and silent is all zeros.
  std::vector<double> louder(sig.left.size()), silent(sig.left.size(), 0.0);
  for (size_t i = 0; i < louder.size(); ++i)
    louder[i] = std::max(std::fabs(sig.left[i]), std::fabs(sig.right[i]));
  SimpleComp a = MakeComp(-12, 0.3, 2, 40), b = MakeComp(-12, 0.3, 2, 40),
             c = MakeComp(-12, 0.3, 2, 40);
  std::vector<double> ga(louder.size()), gb(louder.size()), gc(louder.size());
  const int n = static_cast<int>(louder.size());
  a.ComputeGains(sig.left.data(), sig.right.data(), ga.data(), n);
  // The louder magnitude on either channel, with silence on the other, must give the same bits as
  // the real stereo signal, so only max(|L|, |R|) keys the gain and sign plays no part.
  b.ComputeGains(louder.data(), silent.data(), gb.data(), n);
  c.ComputeGains(silent.data(), louder.data(), gc.data(), n);
  EXPECT_EQ(ga, gb);
  EXPECT_EQ(ga, gc);
}

TEST(SimpleComp, NonFiniteSamplesDoNotPoisonTheEnvelope)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const StereoSignal clean = MakeTestSignal(40000, 2);
  const int n = static_cast<int>(clean.left.size());
  const double releaseMs = 50.0;
  // Every third frame from 3000 to 3400 on one channel is replaced by the bad value.
  const int burstStart = 3000, burstEnd = 3400;
  SimpleComp reference = MakeComp(-20, 0.25, 2, releaseMs);
  std::vector<double> expected(n);
  reference.ComputeGains(clean.left.data(), clean.right.data(), expected.data(), n);

  for (double bad : {nan, inf, -inf})
    for (int channel : {0, 1})
    {
      StereoSignal dirty = clean;
      for (int i = burstStart; i < burstEnd; i += 3)
        (channel == 0 ? dirty.left : dirty.right)[i] = bad;
      SimpleComp comp = MakeComp(-20, 0.25, 2, releaseMs);
      std::vector<double> gains(n);
      comp.ComputeGains(dirty.left.data(), dirty.right.data(), gains.data(), n);
      for (int i = 0; i < n; ++i)
        ASSERT_TRUE(std::isfinite(gains[i])) << "sample " << i;
      // Before the burst nothing differs; a release time after it both runs agree closely,
      // and after ten they agree to rounding.
      for (int i = 0; i < burstStart; ++i)
        ASSERT_EQ(gains[i], expected[i]);
      // Ten release times come to 10 · 50 ms · 44.1 samples/ms = 22050 samples, so the check
      // starts at frame 25450.
      const int settled = burstEnd + static_cast<int>(10 * releaseMs * 44.1);
      for (int i = settled; i < n; ++i)
        ASSERT_NEAR(gains[i], expected[i], 1e-4 * expected[i]) << "sample " << i;
      EXPECT_NEAR(comp.GetEnvelope(), reference.GetEnvelope(), 1e-9);
    }

  // While the key is not finite the envelope holds exactly, and so does the gain.
  SimpleComp comp = MakeComp(-20, 0.25, 2, releaseMs);
  double gain = 1.0;
  // 300 frames at 0.9 drive the envelope well above the -20 dB threshold; gain keeps the last
  // result.
  for (int i = 0; i < 300; ++i)
    gain = comp.ProcessFrame(0.9, -0.4);
  const double held = comp.GetEnvelope();
  for (double bad : {nan, inf, -inf})
  {
    // A bad value on either channel must return the previous gain unchanged and leave the envelope
    // bit-identical.
    EXPECT_EQ(comp.ProcessFrame(bad, 0.1), gain);
    EXPECT_EQ(comp.ProcessFrame(0.0, bad), gain);
    EXPECT_EQ(comp.GetEnvelope(), held);
  }
}

TEST(SimpleComp, ResetStateReturnsToTheIdleEnvelope)
{
  SimpleComp comp = MakeComp(-6, 0.5, 2, 50);
  ReferenceComp ref{-6, 0.5, comp.AttackCoefficient(), comp.ReleaseCoefficient()};
  const double expected = ref.Step(1.0, 1.0);  // the first step of the attack towards -3 dB
  EXPECT_NEAR(comp.ProcessFrame(1.0, 1.0), expected, 1e-12);
  EXPECT_LT(expected, 1.0);
  // After the reset the envelope must be back at exactly 1e-25, and a silent frame must give unity
  // gain again.
  comp.ResetState();
  EXPECT_EQ(comp.GetEnvelope(), 1e-25);
  EXPECT_EQ(comp.ProcessFrame(0.0, 0.0), 1.0);
}

}  // namespace
