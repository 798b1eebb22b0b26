#pragma once

#include <cmath>

#include "platform/graphics/IRECT.h"

// A rectangle in editor pixels, as the doubles drawing works in. It holds its edges only: its
// size is taken from them, so the two cannot disagree.
struct ViewRect
{
  double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;

  double Width() const { return right - left; }
  double Height() const { return bottom - top; }
};

// The rectangle of a position and a size.
inline ViewRect ViewRectAt(double left, double top, double width, double height)
{
  return ViewRect{left, top, left + width, top + height};
}

inline ViewRect ViewRectOf(const IRECT& r)
{
  return ViewRect{static_cast<double>(r.L), static_cast<double>(r.T), static_cast<double>(r.R),
                  static_cast<double>(r.B)};
}

// The whole-pixel rectangle of fractional edges, each truncated towards zero: where a text is
// laid out in a rectangle of the drawing's geometry.
inline IRECT TruncatedRect(const ViewRect& r)
{
  return IRECT(static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
               static_cast<int>(r.bottom));
}

// The whole pixels an antialiased shape over r touches (each edge moved outwards to a whole
// pixel), grown by margin on every side: what a frame repaints of fractional geometry.
inline IRECT OuterPixels(const ViewRect& r, int margin = 0)
{
  return IRECT(static_cast<int>(std::floor(r.left)) - margin,
               static_cast<int>(std::floor(r.top)) - margin,
               static_cast<int>(std::ceil(r.right)) + margin,
               static_cast<int>(std::ceil(r.bottom)) + margin);
}
