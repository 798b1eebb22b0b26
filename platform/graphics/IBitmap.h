#pragma once

#include <cairo.h>

// A bitmap loaded by the graphics: the decoded image and how it is cut into frames
// (stacked vertically, or side by side). The graphics owns the image; the record is a
// plain view of it and stays valid as long as the graphics.
struct IBitmap
{
  cairo_surface_t* image = nullptr;  // null when the resource could not be loaded
  int W = 0, H = 0;                  // size of the whole image
  int N = 1;                         // frame count, at least 1
  bool framesAreHorizontal = false;  // frames side by side instead of stacked

  int FrameWidth() const { return framesAreHorizontal ? W / N : W; }
  int FrameHeight() const { return framesAreHorizontal ? H : H / N; }
};
