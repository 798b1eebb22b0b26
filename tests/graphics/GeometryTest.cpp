/*
 * Checks the half-open rule of IRECT: a rectangle holds its left and top edges but not its right
 * and bottom ones, so rectangles that only share an edge do not intersect, and an empty rectangle
 * changes nothing in a Union.
 */
#include <gtest/gtest.h>

#include "platform/graphics/IRECT.h"

TEST(IRECT, ContainsKeepsLeftTopEdgesAndExcludesRightBottomEdges)
{
  const IRECT r(10, 20, 30, 40);
  struct Case
  {
    int x, y;
    bool inside;
  };
  // For r(10, 20, 30, 40) the last point inside is (29, 39); any point with x 30 or y 40 falls
  // outside.
  const Case cases[] = {
      {10, 20, true},  {29, 39, true},  {20, 30, true},  {9, 20, false},
      {10, 19, false}, {30, 20, false}, {10, 40, false}, {30, 40, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(r.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(IRECT, UnionIntersectionAndEmptyRectangles)
{
  const IRECT a(0, 0, 10, 10), b(5, 5, 20, 15), touching(10, 0, 20, 10), empty;
  EXPECT_EQ(a.Union(b), IRECT(0, 0, 20, 15));
  EXPECT_EQ(a.Union(empty), a);
  EXPECT_EQ(empty.Union(b), b);
  EXPECT_TRUE(a.Intersects(b));
  EXPECT_EQ(a.Intersection(b), IRECT(5, 5, 10, 10));
  // Sharing an edge is no overlap: the right edge lies outside.
  EXPECT_FALSE(a.Intersects(touching));
  EXPECT_TRUE(a.Intersection(touching).Empty());
  EXPECT_FALSE(a.Intersects(empty));
  EXPECT_EQ(b.W(), 15);
  EXPECT_EQ(b.H(), 10);
}
