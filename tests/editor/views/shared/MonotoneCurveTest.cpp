// The monotone form of the smooth curve: between two points it never leaves their range, it
// passes through every point with a continuous slope, and it keeps straight rows straight.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "plugin/editor/views/shared/SmoothCurve.h"

namespace
{

struct Row
{
  std::string name;
  std::vector<double> y;
};

std::vector<Row> Rows()
{
  std::vector<Row> rows = {
      {"step up from silence", {0, 0, 0, 0, 0.8, 0.8, 0.8, 0.8}},
      {"step down to silence", {0.8, 0.8, 0.8, 0, 0, 0}},
      {"one spike", {0.1, 0.1, 0.9, 0.1, 0.1}},
      {"two points", {0.2, 0.7}},
      {"stairs", {0, 0.2, 0.2, 0.5, 0.5, 0.9, 1.0, 1.0}},
      {"zigzag", {0, 1, 0, 1, 0, 1, 0}},
      {"nearly flat", {0.5, 0.5000001, 0.5, 0.4999999, 0.5}},
  };
  std::mt19937 random(3);
  std::uniform_real_distribution<double> level(0.0, 1.0);
  Row noise{"noise", {}};
  for (int i = 0; i < 200; ++i)
    noise.y.push_back(i % 17 < 3 ? 0.0 : level(random));
  rows.push_back(noise);
  return rows;
}

// A point of segment i of the curve at t in [0, 1] (de Casteljau).
double SegmentY(const SmoothCurve& c, const std::vector<double>& y, size_t i, double t)
{
  const double p[4] = {y[i], c.FirstY()[i], c.SecondY()[i], y[i + 1]};
  const double u = 1.0 - t;
  return u * u * u * p[0] + 3 * u * u * t * p[1] + 3 * u * t * t * p[2] + t * t * t * p[3];
}

// Both directions of x, as the Loudness view draws its history from right to left and the
// Spectrum its bands from left to right.
TEST(MonotoneCurve, NeverLeavesTheRangeOfTheTwoPointsItJoins)
{
  SmoothCurve curve(256);
  for (const Row& row : Rows())
    for (double dx : {3.0, -1.25})
    {
      const int n = static_cast<int>(row.y.size());
      std::vector<double> x(row.y.size());
      for (size_t i = 0; i < x.size(); ++i)
        x[i] = 100.0 + dx * static_cast<double>(i);
      ASSERT_TRUE(curve.MonotoneControlPoints(x.data(), row.y.data(), n)) << row.name;
      for (size_t i = 0; i + 1 < row.y.size(); ++i)
      {
        const double lo = std::min(row.y[i], row.y[i + 1]), hi = std::max(row.y[i], row.y[i + 1]);
        const std::string what = row.name + ", dx " + std::to_string(dx) + ", segment " +
                                 std::to_string(i);
        // Control points inside the range keep the whole segment inside (convex hull) ...
        EXPECT_GE(curve.FirstY()[i], lo - 1e-12) << what;
        EXPECT_LE(curve.FirstY()[i], hi + 1e-12) << what;
        EXPECT_GE(curve.SecondY()[i], lo - 1e-12) << what;
        EXPECT_LE(curve.SecondY()[i], hi + 1e-12) << what;
        // ... and along it the curve only rises or only falls, as its two points do.
        double previous = row.y[i];
        const double direction = row.y[i + 1] - row.y[i];
        for (int k = 1; k <= 32; ++k)
        {
          const double v = SegmentY(curve, row.y, i, k / 32.0);
          EXPECT_GE((v - previous) * (direction >= 0 ? 1 : -1), -1e-12)
              << what << ", t " << k / 32.0;
          previous = v;
        }
        // The control points lie at the thirds of the segment's width.
        EXPECT_NEAR(curve.FirstX()[i], x[i] + dx / 3, 1e-12) << what;
        EXPECT_NEAR(curve.SecondX()[i], x[i + 1] - dx / 3, 1e-12) << what;
      }
      // The slope is continuous: each inner point lies on the line between the control
      // points on either side of it.
      for (size_t i = 1; i + 1 < row.y.size(); ++i)
      {
        const double in = (row.y[i] - curve.SecondY()[i - 1]) / (x[i] - curve.SecondX()[i - 1]);
        const double out = (curve.FirstY()[i] - row.y[i]) / (curve.FirstX()[i] - x[i]);
        EXPECT_NEAR(in, out, 1e-9) << row.name << ", point " << i;
      }
    }
}

// The natural spline through the same step rises above it: what the monotone form is for.
TEST(MonotoneCurve, TheStepThatTheNaturalSplineOvershoots)
{
  const double x[] = {0, 1, 2, 3, 4, 5, 6, 7};
  const double y[] = {0, 0, 0, 0, 0.8, 0.8, 0.8, 0.8};
  SmoothCurve natural(8), monotone(8);
  ASSERT_TRUE(natural.SmoothCurveControlPoints(x, y, 8));
  ASSERT_TRUE(monotone.MonotoneControlPoints(x, y, 8));
  const std::vector<double> ys(y, y + 8);
  double naturalTop = 0.0, monotoneTop = 0.0;
  for (size_t i = 0; i < 7; ++i)
    for (int k = 0; k <= 32; ++k)
    {
      naturalTop = std::max(naturalTop, SegmentY(natural, ys, i, k / 32.0));
      monotoneTop = std::max(monotoneTop, SegmentY(monotone, ys, i, k / 32.0));
    }
  EXPECT_GT(naturalTop, 0.85);
  EXPECT_DOUBLE_EQ(monotoneTop, 0.8);
}

TEST(MonotoneCurve, AStraightRowStaysStraight)
{
  SmoothCurve curve(8);
  const double x[] = {10, 8, 6, 4, 2};
  const double y[] = {1, 2, 3, 4, 5};
  ASSERT_TRUE(curve.MonotoneControlPoints(x, y, 5));
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_NEAR(curve.FirstY()[i], y[i] + 1.0 / 3, 1e-12) << i;
    EXPECT_NEAR(curve.SecondY()[i], y[i + 1] - 1.0 / 3, 1e-12) << i;
  }
}

TEST(MonotoneCurve, RefusesTooFewOrTooManyPoints)
{
  SmoothCurve curve(4);
  const double p[] = {0, 1, 2, 3, 4};
  EXPECT_FALSE(curve.MonotoneControlPoints(p, p, 1));
  EXPECT_FALSE(curve.MonotoneControlPoints(p, p, 5));
  EXPECT_FALSE(curve.MonotoneControlPoints(nullptr, p, 3));
  EXPECT_TRUE(curve.MonotoneControlPoints(p, p, 2));
  EXPECT_EQ(curve.PointCount(), 2);
}

}  // namespace
