#pragma once

#include <algorithm>

// A rectangle in editor pixels. Left and top edges lie inside it, right and bottom edges
// outside, so adjacent rectangles share no pixel.
struct IRECT
{
  int L = 0, T = 0, R = 0, B = 0;

  IRECT() = default;
  IRECT(int l, int t, int r, int b) : L(l), T(t), R(r), B(b) {}

  int W() const { return R - L; }
  int H() const { return B - T; }
  bool Empty() const { return R <= L || B <= T; }

  bool Contains(int x, int y) const { return x >= L && x < R && y >= T && y < B; }

  bool Intersects(const IRECT& o) const
  {
    return !Empty() && !o.Empty() && L < o.R && o.L < R && T < o.B && o.T < B;
  }

  // The overlap of both; empty (all zero) when they do not overlap.
  IRECT Intersection(const IRECT& o) const
  {
    if (!Intersects(o))
      return IRECT();
    return IRECT(std::max(L, o.L), std::max(T, o.T), std::min(R, o.R), std::min(B, o.B));
  }

  // The smallest rectangle holding both; an empty rectangle adds nothing.
  IRECT Union(const IRECT& o) const
  {
    if (Empty())
      return o;
    if (o.Empty())
      return *this;
    return IRECT(std::min(L, o.L), std::min(T, o.T), std::max(R, o.R), std::max(B, o.B));
  }

  bool operator==(const IRECT& o) const { return L == o.L && T == o.T && R == o.R && B == o.B; }
  bool operator!=(const IRECT& o) const { return !(*this == o); }
};
