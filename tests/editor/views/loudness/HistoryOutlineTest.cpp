// The outline a level history is drawn by: at most two vertices per pixel column however many
// points fall into the strip, the highest point of every column kept, a curve through the
// points where they stand apart, and an outline that moves with the history instead of
// regrouping its points.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "plugin/editor/views/loudness/HistoryOutline.h"

namespace
{

using Placement = HistoryOutline::Placement;
constexpr int32_t kPoints = 2000;
constexpr double kRight = 535.0;
constexpr double kWidth = 322.0;

std::vector<double> RandomLevels(unsigned seed)
{
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> level(0.0, 1.0);
  std::vector<double> values(kPoints);
  for (double& v : values)
    v = level(random) * level(random);
  return values;
}

struct Case
{
  std::string name;
  double firstPoint;
  double pointsAcross;
};

// The whole history (the navigator), the plot's default window, windows around a point a
// pixel, the narrowest window, and windows reaching past the oldest point.
const Case kCases[] = {
    {"whole history", 0.0, 2000.0},       {"default window", 0.0, 1200.0},
    {"a window half-way", 1000.3, 600.0}, {"one point a pixel", 500.0, 322.0},
    {"slightly denser", 500.0, 323.0},    {"slightly sparser", 500.0, 321.0},
    {"narrowest window", 1200.0, 40.0},   {"past the oldest point", 1800.0, 600.0},
};

TEST(HistoryOutline, AtMostTwoVerticesPerPixelColumn)
{
  const std::vector<double> values = RandomLevels(1);
  HistoryOutline outline(355);
  for (uint64_t newest : {uint64_t{1999}, uint64_t{123457}})
    for (const Case& c : kCases)
    {
      outline.Build(values.data(), kPoints, newest, {kRight, kWidth, c.firstPoint, c.pointsAcross});
      const std::string what = c.name + ", newest " + std::to_string(newest);
      ASSERT_GE(outline.VertexCount(), 2) << what;
      std::map<long, int> perColumn;
      for (int i = 0; i < outline.VertexCount(); ++i)
      {
        ++perColumn[static_cast<long>(std::floor(outline.X()[i]))];
        if (i > 0)
        {
          EXPECT_LE(outline.X()[i], outline.X()[i - 1])
              << what << ", vertex " << i;  // right to left
        }
      }
      for (const auto& [column, count] : perColumn)
        EXPECT_LE(count, 2) << what << ", column " << column;
      // Within reach of the strip: from a point right of it to a point left of it.
      EXPECT_GE(outline.X()[0], kRight - 1.0) << what;
      const double oldestShown = std::min(c.firstPoint + c.pointsAcross, kPoints - 1.0);
      EXPECT_LE(outline.X()[outline.VertexCount() - 1],
                kRight - (oldestShown - c.firstPoint) * kWidth / c.pointsAcross + 1.0)
          << what;
      EXPECT_EQ(outline.Smooth(), kWidth / c.pointsAcross >= 1.0) << what;
    }
}

// A burst one point long reaches its full height wherever it falls, and the outline never
// reaches above the highest point or below the lowest one it shows.
TEST(HistoryOutline, KeepsEveryBurstAndNothingMore)
{
  HistoryOutline outline(355);
  for (const Case& c : kCases)
    for (int burst : {0, 1, 7, 599, 600, 1001, 1999})
    {
      if (burst < std::floor(c.firstPoint) || burst > std::ceil(c.firstPoint + c.pointsAcross))
        continue;
      std::vector<double> values(kPoints, 0.2);
      values[static_cast<size_t>(burst)] = 0.9;
      outline.Build(values.data(), kPoints, 5000, {kRight, kWidth, c.firstPoint, c.pointsAcross});
      const double* v = outline.Values();
      const double top = *std::max_element(v, v + outline.VertexCount());
      const double bottom = *std::min_element(v, v + outline.VertexCount());
      EXPECT_EQ(top, 0.9) << c.name << ", burst at " << burst;
      EXPECT_EQ(bottom, 0.2) << c.name << ", burst at " << burst;
    }
}

// The history a few points later under the same window: every column keeps its points, so
// the outline is the same run of values moved along, short of what left the strip.
TEST(HistoryOutline, MovesWithTheHistory)
{
  const std::vector<double> values = RandomLevels(2);
  HistoryOutline before(355), after(355);
  for (const Case& c : kCases)
  {
    if (kWidth / c.pointsAcross >= 1.0)
      continue;
    for (int later : {1, 3, 10})
    {
      std::vector<double> moved(kPoints, 0.0);
      std::copy(values.begin(), values.end() - later, moved.begin() + later);
      const Placement placement{kRight, kWidth, c.firstPoint, c.pointsAcross};
      before.Build(values.data(), kPoints, 80000, placement);
      after.Build(moved.data(), kPoints, 80000 + static_cast<uint64_t>(later), placement);
      const int dropped = 2 * (later + 2);
      ASSERT_GT(before.VertexCount(), dropped + 2) << c.name;
      const std::vector<double> a(before.Values() + 2,
                                  before.Values() + before.VertexCount() - dropped);
      const std::vector<double> b(after.Values(), after.Values() + after.VertexCount());
      EXPECT_NE(std::search(b.begin(), b.end(), a.begin(), a.end()), b.end())
          << c.name << ", " << later << " later";
    }
  }
}

// Where points crowd, a point lasts a fraction of a column, and one in about four runs over
// into the next column: both columns it reaches show its level, so that a column is never
// lower than the history over the time it spans (the crests of a slow wave land in such
// points). Point n (running number) spans [n, n + 1) in point units, column c [c, c + 1)
// times the points per column.
TEST(HistoryOutline, AColumnTakesEveryPointThatReachesIntoIt)
{
  HistoryOutline outline(355);
  for (const Case& c : kCases)
  {
    if (kWidth / c.pointsAcross >= 1.0)
      continue;
    const double perColumn = c.pointsAcross / kWidth;
    const uint64_t newest = 5000;
    int straddling = 0;
    const double oldest = std::min(c.firstPoint + c.pointsAcross, kPoints - 1.0);
    for (int burst = static_cast<int>(c.firstPoint) + 2; burst < oldest - 2; burst += 7)
    {
      std::vector<double> values(kPoints, 0.2);
      values[static_cast<size_t>(burst)] = 0.9;
      outline.Build(values.data(), kPoints, newest, {kRight, kWidth, c.firstPoint, c.pointsAcross});
      int loud = 0;
      for (int i = 1; i < outline.VertexCount(); i += 2)  // each column's left corner
        loud += outline.Values()[i] == 0.9 ? 1 : 0;
      const double n = static_cast<double>(newest) - burst;
      const bool reachesOn = n + 1.0 > (std::floor(n / perColumn) + 1.0) * perColumn;
      straddling += reachesOn ? 1 : 0;
      EXPECT_EQ(loud, reachesOn ? 2 : 1) << c.name << ", burst at " << burst;
    }
    EXPECT_GT(straddling, 0) << c.name;
  }
}

// A window whose ends fall between points (its newest point half a point in, 10.3 points
// across): the curve runs from a point at or right of the strip's right edge to one at or
// left of its left edge, so that no part of the strip is left unfilled at either end.
TEST(HistoryOutline, TheCurveReachesBothEdgesOfTheStrip)
{
  const std::vector<double> values = RandomLevels(3);
  HistoryOutline outline(355);
  for (const Placement p : {Placement{kRight, kWidth, 0.5, 10.3}, Placement{kRight, kWidth, 0.0, 10.0},
                            Placement{kRight, kWidth, 1200.7, 40.2}, Placement{kRight, 100.0, 3.25, 99.5}})
  {
    outline.Build(values.data(), kPoints, 90000, p);
    ASSERT_TRUE(outline.Smooth()) << p.firstPoint << ", " << p.pointsAcross;
    EXPECT_GE(outline.X()[0], p.right) << p.firstPoint << ", " << p.pointsAcross;
    EXPECT_LE(outline.X()[outline.VertexCount() - 1], p.right - p.width)
        << p.firstPoint << ", " << p.pointsAcross;
  }
}

}  // namespace
