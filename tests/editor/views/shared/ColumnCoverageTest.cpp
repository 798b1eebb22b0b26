// The area under columns whose tops fall at fractions of a pixel: each column's top row is
// covered by the part of it below the top, the rows under it wholly, the rows above not at
// all, and nothing outside the strip; the highest column's top row too, whether its top is a
// whole row or lies within one.

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "plugin/editor/views/shared/ColumnCoverage.h"

namespace
{

TEST(ColumnCoverage, TopRowsAreCoveredByTheirFraction)
{
  // A strip at (10, 20), 8 columns by 30 rows, on a 40 x 60 picture.
  constexpr int kLeft = 10, kTop = 20, kWidth = 8, kHeight = 30;
  // Editor y of each column's top; a negative one stays bare.
  const struct
  {
    const char* name;
    double tops[kWidth];
  } cases[] = {
      {"the highest top a whole row", {25.0, 25.25, 25.5, 25.75, 30.125, 20.0, 49.5, -1.0}},
      {"the highest top within a row", {25.5, 25.25, 27.0, 25.75, 30.125, 26.875, 49.5, -1.0}},
      {"the highest top within the strip's first row",
       {20.5, 30.0, 20.75, -1.0, 21.0, 45.25, -1.0, 22.0}},
  };
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 40, 60);
  cairo_t* cr = cairo_create(surface);
  ColumnCoverage columns(kLeft, kTop, kWidth, kHeight);
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const double* tops = c.tops;
    for (int pass = 0; pass < 2; ++pass)  // a second picture over the first: nothing left over
    {
      columns.Clear();
      for (int k = 0; k < kWidth; ++k)
        if (tops[k] >= 0.0)
          columns.Cover(kLeft + k, tops[k]);
      columns.Cover(kLeft - 1, 25.0);  // outside the strip: ignored
      columns.Cover(kLeft + kWidth, 25.0);
      cairo_save(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      cairo_paint(cr);
      cairo_restore(cr);
      cairo_set_source_rgba(cr, 0, 0, 0, 1);
      columns.Paint(cr);
      cairo_surface_flush(surface);
      const unsigned char* data = cairo_image_surface_get_data(surface);
      const int stride = cairo_image_surface_get_stride(surface);
      for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 40; ++x)
        {
          const int k = x - kLeft;
          double expected = 0.0;
          if (k >= 0 && k < kWidth && tops[k] >= 0.0 && y >= kTop && y < kTop + kHeight)
            expected = std::clamp(y + 1.0 - tops[k], 0.0, 1.0);  // the part of the row below
          ASSERT_NEAR(data[y * stride + x] / 255.0, expected, 1.0 / 32 + 1.0 / 255)
              << "pass " << pass << ", column " << k << ", row " << y;
        }
    }
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

}  // namespace
