#pragma once

#include <cairo.h>

#include <vector>

// The control points of a smooth chain of cubic Bezier segments through a row of points, in
// one of two forms:
// - SmoothCurveControlPoints, n >= 3 points: continuous first and second derivatives at the
//   inner points and no curvature at both ends (a natural cubic spline in Bezier form). It
//   swings past the points, as a waveform between its samples does.
// - MonotoneControlPoints, n >= 2 points: a monotone cubic (Fritsch-Carlson). Between two
//   neighbouring points the curve never leaves the range of their two y values, so a curve
//   through levels never shows a level that was not there; the price is a continuous first
//   derivative only.
//
// The storage is made once for a capacity; computing allocates nothing, so a view can keep
// one per curve and rebuild it at every drawing.
class SmoothCurve
{
public:
  explicit SmoothCurve(int capacity = 0);
  void Reserve(int capacity);
  int Capacity() const { return capacity; }

  // Control points of the segments between points i and i + 1 (i = 0 .. n - 2). Fewer than
  // three points, or more than the capacity, compute nothing and answer false: the last row
  // of the system reaches back to point n - 3.
  bool SmoothCurveControlPoints(const double* x, const double* y, int n);

  // Control points of the monotone cubic through the points, whose x must be strictly
  // increasing or strictly decreasing. Fewer than two points, or more than the capacity,
  // compute nothing and answer false.
  bool MonotoneControlPoints(const double* x, const double* y, int n);

  // The curve through the points last computed (by either form): a move to the first point
  // and one curve per segment, appended to the current path.
  void AppendPath(cairo_t* cr, const double* x, const double* y) const;

  int PointCount() const { return count; }
  const double* FirstX() const { return c1x.data(); }
  const double* FirstY() const { return c1y.data(); }
  const double* SecondX() const { return c2x.data(); }
  const double* SecondY() const { return c2y.data(); }

private:
  // One coordinate: solves the tridiagonal system for the first control points by forward
  // elimination and back substitution, then derives the second ones.
  void Solve(const double* p, int n, double* c1, double* c2);
  // The monotone form's tangents (dy/dx at each point) into `rhs`.
  void MonotoneTangents(const double* x, const double* y, int n);

  int capacity = 0;
  int count = 0;
  std::vector<double> c1x, c1y, c2x, c2y;
  std::vector<double> rhs, cPrime, dPrime;  // working rows
};
