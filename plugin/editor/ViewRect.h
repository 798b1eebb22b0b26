#pragma once

#include "platform/graphics/IRECT.h"

// A rectangle in editor pixels, as the doubles drawing works in.
struct ViewRect
{
  double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0, width = 0.0, height = 0.0;
};

inline ViewRect ViewRectOf(const IRECT& r)
{
  return ViewRect{static_cast<double>(r.L), static_cast<double>(r.T),   static_cast<double>(r.R),
                  static_cast<double>(r.B), static_cast<double>(r.W()), static_cast<double>(r.H())};
}

// The whole-pixel rectangle of fractional edges, each truncated towards zero: where a text is
// laid out in a rectangle of the drawing's geometry.
inline IRECT TruncatedRect(double l, double t, double r, double b)
{
  return IRECT(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b));
}
