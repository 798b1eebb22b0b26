#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "plugin/dynamics/SimpleCompRms.h"
#include "plugin/dynamics/SimpleGate.h"
#include "plugin/dynamics/SimpleGateRms.h"
#include "tests/dynamics/ReferenceComp.h"

namespace
{

using namespace dynamics;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(SimpleCompRms, CompressesBySustainedLevelNotByPeaks)
{
  SimpleCompRms comp;
  EXPECT_EQ(comp.GetMeanSquare(), 1e-25);
  comp.SetThreshold(-10);
  comp.SetSlope(0.5);
  comp.SetAttack(1);
  comp.SetRelease(50);
  comp.SetRmsWindow(20);
  // A full-scale sine has an RMS of -3.01 dB: 6.99 dB over, at slope 1/2 a gain of -3.5 dB.
  double gain = 1.0;
  for (int i = 0; i < 44100; ++i)
  {
    const double x = std::sin(2 * M_PI * 1000.0 * i / 44100.0);
    gain = comp.ProcessFrame(x, x);
  }
  EXPECT_NEAR(20 * std::log10(gain), -0.5 * (10.0 - 3.0103), 0.1);

  // One full-scale click barely moves the RMS key: the mean square averaged over the default
  // 5 ms window keys the peak compressor's step.
  SimpleCompRms clicked;
  clicked.SetThreshold(-10);
  clicked.SetSlope(0.5);
  const double average = std::exp(-1000.0 / (5.0 * 44100.0));
  ReferenceComp ref{-10, 0.5, clicked.AttackCoefficient(), clicked.ReleaseCoefficient()};
  double meanSquare = 1e-25, expected = 0.0;
  for (double x : {1.0, 0.0})
  {
    meanSquare = x * x + average * (meanSquare - x * x);
    expected = ref.Step(std::sqrt(meanSquare), std::sqrt(meanSquare));
  }
  clicked.ProcessFrame(1.0, 1.0);
  EXPECT_NEAR(clicked.ProcessFrame(0.0, 0.0), expected, 1e-12);
  EXPECT_GT(expected, 0.99);

  const double meanSquareBefore = comp.GetMeanSquare(), envelopeBefore = comp.GetEnvelope();
  comp.ProcessFrame(kNaN, 0.0);  // neither average nor envelope takes it
  EXPECT_EQ(comp.GetMeanSquare(), meanSquareBefore);
  EXPECT_EQ(comp.GetEnvelope(), envelopeBefore);
  comp.ResetState();
  EXPECT_EQ(comp.GetMeanSquare(), 1e-25);
  EXPECT_EQ(comp.GetEnvelope(), 1e-25);
}

TEST(SimpleGate, OpensAtTheAttackRateAndClosesAtTheReleaseRate)
{
  SimpleGate gate;
  EXPECT_EQ(gate.GetAttack(), 1);
  EXPECT_EQ(gate.GetRelease(), 100);
  EXPECT_EQ(gate.GetThresholdLinear(), 1.0);
  gate.SetThreshold(-20);
  EXPECT_NEAR(gate.GetThresholdLinear(), 0.1, 1e-15);
  EXPECT_EQ(gate.GetThreshold(), -20);

  // Closed while quiet.
  for (int i = 0; i < 100; ++i)
    EXPECT_LT(gate.ProcessFrame(0.05, -0.09), 1e-20);
  // Open within a few attack times once either channel reaches the threshold.
  double g = 0.0;
  for (int i = 0; i < 441; ++i)
    g = gate.ProcessFrame(0.0, -0.11);
  EXPECT_NEAR(g, 1.0, 1e-4);
  // One release time after the key drops the gain is 1/e.
  for (int i = 0; i < 4410; ++i)
    g = gate.ProcessFrame(0.01, 0.01);
  EXPECT_NEAR(g, std::exp(-1.0), 1e-3);

  const double held = gate.GetEnvelope();
  EXPECT_EQ(gate.ProcessFrame(kNaN, 1.0), held);
  EXPECT_EQ(gate.ProcessFrame(std::numeric_limits<double>::infinity(), 0.0), held);
  gate.ResetState();
  EXPECT_EQ(gate.GetEnvelope(), 1e-25);
}

TEST(SimpleGateRms, KeyedByTheAveragedLevel)
{
  SimpleGateRms gate;
  gate.SetThreshold(-6);  // 0.501
  gate.SetRmsWindow(10);
  // A sine of peak 0.6 has an RMS of 0.42: below the threshold although its peaks are above.
  double g = 0.0;
  for (int i = 0; i < 44100; ++i)
  {
    const double x = 0.6 * std::sin(2 * M_PI * 500.0 * i / 44100.0);
    g = gate.ProcessFrame(x, x);
  }
  EXPECT_LT(g, 1e-6);
  for (int i = 0; i < 4410; ++i)
    g = gate.ProcessFrame(0.7, -0.7);
  EXPECT_NEAR(g, 1.0, 1e-6);
  gate.ResetState();
  EXPECT_EQ(gate.GetMeanSquare(), 1e-25);
}

}  // namespace
