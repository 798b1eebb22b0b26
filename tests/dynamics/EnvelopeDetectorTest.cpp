/*
 * Checks the detectors' one-pole coefficient exp(-1000 / (ms × rate)) at several rates, and that
 * the rate and time-constant setters recompute it. A compound envelope must pass a rate change on
 * to its attack and release detectors, and the RMS variants to their averager too. Rates outside
 * kMinSampleRate to kMaxSampleRate are refused: a setter keeps the last good rate, and a
 * constructor falls back to kDefaultSampleRate.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "plugin/dynamics/AttRelEnvelope.h"
#include "plugin/dynamics/EnvelopeDetector.h"
#include "plugin/dynamics/SampleRate.h"
#include "plugin/dynamics/SimpleComp.h"
#include "plugin/dynamics/SimpleCompRms.h"
#include "plugin/dynamics/SimpleGateRms.h"

namespace
{

using namespace dynamics;

TEST(EnvelopeDetector, CoefficientAtEachRate)
{
  struct Case
  {
    double ms, hz, expected;
  };
  // For example, 2 ms at 44100 Hz gives exp(-1000 / 88200) = exp(-0.011338) ≈ 0.988726.
  const Case cases[] = {
      {2, 44100, 0.988726},  {50, 44100, 0.999547}, {2, 48000, 0.989637},
      {50, 48000, 0.999583}, {2, 96000, 0.994805},  {300, 96000, 0.999965},
  };
  for (const Case& c : cases)
  {
    EnvelopeDetector d(c.ms, c.hz);
    EXPECT_NEAR(d.GetCoefficient(), c.expected, 5e-7) << c.ms << " ms at " << c.hz;
    // Besides matching the table to 5e-7, the coefficient must equal the formula itself to within
    // a few units in the last place.
    EXPECT_DOUBLE_EQ(d.GetCoefficient(), std::exp(-1000.0 / (c.ms * c.hz)));
  }
}

TEST(EnvelopeDetector, SettersRecomputeTheCoefficient)
{
  EnvelopeDetector d(2, 44100);
  d.SetSampleRate(96000);
  EXPECT_EQ(d.GetSampleRate(), 96000);
  EXPECT_EQ(d.GetCoefficient(), std::exp(-1000.0 / (2 * 96000.0)));
  d.SetTimeConstant(10);
  EXPECT_EQ(d.GetTimeConstant(), 10);
  EXPECT_EQ(d.GetCoefficient(), std::exp(-1000.0 / (10 * 96000.0)));
}

TEST(AttRelEnvelope, SampleRateReachesBothDetectors)
{
  AttRelEnvelope env(2, 50, 44100);
  EXPECT_NEAR(env.AttackCoefficient(), 0.988726, 5e-7);
  EXPECT_NEAR(env.ReleaseCoefficient(), 0.999547, 5e-7);
  env.SetSampleRate(48000);
  EXPECT_EQ(env.GetSampleRate(), 48000);
  EXPECT_EQ(env.AttackCoefficient(), std::exp(-1000.0 / (2 * 48000.0)));
  EXPECT_EQ(env.ReleaseCoefficient(), std::exp(-1000.0 / (50 * 48000.0)));
  env.SetAttack(5);
  env.SetRelease(200);
  EXPECT_EQ(env.GetAttack(), 5);
  EXPECT_EQ(env.GetRelease(), 200);
  EXPECT_EQ(env.ReleaseCoefficient(), std::exp(-1000.0 / (200 * 48000.0)));
}

// From 1 Hz to 10 MHz the coefficients stay in [0, 1) and a compressor's gains finite; any
// other rate a host may send is refused, by every detector of a compressor, which keeps its
// last good rate.
TEST(EnvelopeDetector, RatesOutsideTheUsableRangeKeepTheLastGoodOne)
{
  const double inf = std::numeric_limits<double>::infinity();
  // The refused rates include 0.5 and 1e-300, which are below 1 Hz, 1.0000001e7, which is just
  // above 10 MHz, and the infinities and NaN.
  const double bad[] = {0.0, -1.0, 1e-300, 0.5, 1.0000001e7, 1e12, 1.9e21, 3e38, inf, -inf,
                        std::numeric_limits<double>::quiet_NaN()};
  for (double good : {kMinSampleRate, 8000.0, 384000.0, kMaxSampleRate})
  {
    SimpleCompRms comp;
    comp.SetAttack(1);
    comp.SetRelease(300);
    comp.SetRmsWindow(300);
    comp.SetThreshold(-20);
    comp.SetSlope(0.25);
    comp.SetSampleRate(good);
    const double attack = comp.AttackCoefficient();
    const double release = comp.ReleaseCoefficient();
    // At 1 Hz the attack coefficient exp(-1000) underflows to 0, the low end of [0, 1), which is
    // why the check allows zero.
    EXPECT_EQ(attack, std::exp(-1000.0 / (1.0 * good))) << good;
    EXPECT_EQ(release, std::exp(-1000.0 / (300.0 * good))) << good;
    EXPECT_TRUE(attack >= 0.0 && release < 1.0) << good;
    for (double rate : bad)
    {
      comp.SetSampleRate(rate);
      EXPECT_EQ(comp.GetSampleRate(), good) << rate;
      EXPECT_EQ(comp.AttackCoefficient(), attack) << rate;
      EXPECT_EQ(comp.ReleaseCoefficient(), release) << rate;
    }
    // After the refused rates the compressor must still give finite gains, with the input cycling
    // through 0 to 1.8 in steps of 0.3.
    for (int i = 0; i < 1000; ++i)
      ASSERT_TRUE(std::isfinite(comp.ProcessFrame(i % 7 * 0.3, -0.5))) << good << ", frame " << i;
  }
  // A detector constructed with a refused rate starts at the default rate instead.
  for (double rate : bad)
    EXPECT_EQ(EnvelopeDetector(10, rate).GetSampleRate(), kDefaultSampleRate) << rate;
}

TEST(RmsVariants, SampleRateAlsoReachesTheAverager)
{
  SimpleCompRms comp;
  SimpleGateRms gate;
  for (AttRelEnvelope* e :
       {static_cast<AttRelEnvelope*>(&comp), static_cast<AttRelEnvelope*>(&gate)})
    e->SetSampleRate(96000);  // through the base, as a host-rate change would arrive
  EXPECT_EQ(comp.GetRmsWindow(), 5);
  EXPECT_EQ(gate.GetRmsWindow(), 5);
  // A 5 ms window at 96 kHz: a constant mean square is 1 - 1/e of the way there after 480.
  comp.SetSlope(1.0);
  // Starting from about zero, the mean square of a constant 1 reaches 1 - 1/e ≈ 0.632 after one
  // time constant.
  for (int i = 0; i < 480; ++i)
    comp.ProcessFrame(1.0, 1.0);
  EXPECT_NEAR(comp.GetMeanSquare(), 1.0 - std::exp(-1.0), 1e-9);
  for (int i = 0; i < 480; ++i)
    gate.ProcessFrame(1.0, 1.0);
  EXPECT_NEAR(gate.GetMeanSquare(), 1.0 - std::exp(-1.0), 1e-9);
  // The rate change leaves the other settings alone, here the default attack of 10.
  EXPECT_EQ(comp.GetAttack(), 10);
  EXPECT_EQ(comp.GetSampleRate(), 96000);
}

}  // namespace
