#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

// The area under a level outline across a strip of pixel columns, as coverage: each column
// covered from its top down to the strip's bottom, the top pixel in part (anti-aliased along
// the level). Painting it lays the current cairo source through the coverage in one
// composite.
//
// Cairo fills an outline of hundreds of tall steps slowly: it walks every edge through every
// row it spans, and with levels between pixel rows it rasterises each step's top as a
// polygon. Covering columns costs one pass over the strip's pixels whatever the outline.
//
// Storage is made at construction; a picture allocates nothing. Editor thread only.
class ColumnCoverage
{
public:
  // The strip in editor pixels (at most 1023 tall).
  ColumnCoverage(int left, int top, int width, int height);
  ~ColumnCoverage();
  ColumnCoverage(const ColumnCoverage&) = delete;
  ColumnCoverage& operator=(const ColumnCoverage&) = delete;

  // Starts a picture: nothing covered.
  void Clear();
  // Covers column x (editor pixels) from y (editor pixels, fractional) down; the highest
  // cover of a column counts. Columns outside the strip are ignored.
  void Cover(int x, double y);
  // Paints cr's current source through the coverage (OVER).
  void Paint(cairo_t* cr);

private:
  int left, top, width, height;
  std::vector<int16_t> tops;  // per column, in fixed point below the strip's top
  cairo_surface_t* mask;
};
