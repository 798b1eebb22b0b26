// The view base: geometry of the editor's panel, the strip's click rule and selection, and
// the smooth-curve construction.

#include <gtest/gtest.h>

#include <vector>

#include "plugin/editor/views/SmoothCurve.h"
#include "tests/views/EditorFixture.h"

namespace
{
using editor_test::EditorFixture;
}

TEST(SmoothCurve, StraightLineAndPeak)
{
  SmoothCurve curve(8);
  const double x[] = {0, 1, 2};
  const double y[] = {0, 1, 0};
  ASSERT_TRUE(curve.SmoothCurveControlPoints(x, y, 3));
  EXPECT_DOUBLE_EQ(curve.FirstX()[0], 1.0 / 3);
  EXPECT_DOUBLE_EQ(curve.FirstX()[1], 4.0 / 3);
  EXPECT_DOUBLE_EQ(curve.SecondX()[0], 2.0 / 3);
  EXPECT_DOUBLE_EQ(curve.SecondX()[1], 5.0 / 3);
  EXPECT_DOUBLE_EQ(curve.FirstY()[0], 0.5);
  EXPECT_DOUBLE_EQ(curve.FirstY()[1], 1.0);
  EXPECT_DOUBLE_EQ(curve.SecondY()[0], 1.0);
  EXPECT_DOUBLE_EQ(curve.SecondY()[1], 0.5);
}
