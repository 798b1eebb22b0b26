#include <cmath>

#include <gtest/gtest.h>

#include "plugin/dynamics/AttRelEnvelope.h"
#include "plugin/dynamics/EnvelopeDetector.h"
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
  const Case cases[] = {
      {2, 44100, 0.988726},  {50, 44100, 0.999547}, {2, 48000, 0.989637},
      {50, 48000, 0.999583}, {2, 96000, 0.994805},  {300, 96000, 0.999965},
  };
  for (const Case& c : cases)
  {
    EnvelopeDetector d(c.ms, c.hz);
    EXPECT_NEAR(d.GetCoefficient(), c.expected, 5e-7) << c.ms << " ms at " << c.hz;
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
  for (int i = 0; i < 480; ++i)
    comp.ProcessFrame(1.0, 1.0);
  EXPECT_NEAR(comp.GetMeanSquare(), 1.0 - std::exp(-1.0), 1e-9);
  for (int i = 0; i < 480; ++i)
    gate.ProcessFrame(1.0, 1.0);
  EXPECT_NEAR(gate.GetMeanSquare(), 1.0 - std::exp(-1.0), 1e-9);
  EXPECT_EQ(comp.GetAttack(), 10);
  EXPECT_EQ(comp.GetSampleRate(), 96000);
}

}  // namespace
