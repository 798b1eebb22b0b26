#pragma once

#include <cstdint>
#include <vector>

#include "plugin/editor/views/shared/SmoothCurve.h"

// The top edge of a level history across a strip of pixel columns, as drawing fills it: what
// a pixel can show, at a cost bounded by the strip's width however many points fall into it.
//
// Where the points stand a pixel or more apart, the outline runs through every point on a
// monotone cubic (it never rises above the levels it joins). Where they crowd, they are taken
// in groups of one pixel column, and each column is drawn up to the highest level of the
// points whose time reaches into it (its group's and the one that runs over from the group
// before): two vertices per pixel column, the top corners of a step one pixel wide. Under a filled
// outline that is all a column can show (its lowest level lies under the fill), a burst of
// one point fills its column at full strength instead of fading into the anti-aliasing of a
// thin spike, and the columns can be filled one by one (ColumnCoverage) rather than as a
// jagged polygon, each of whose edges cairo walks through every row it spans. The groups are
// counted from the start of the recording rather than from the strip's edge, so as the
// history moves on each group keeps its points and the outline moves with it in whole pixels
// instead of shimmering.
//
// Storage is made for a width at construction; building allocates nothing. Editor thread.
class HistoryOutline
{
public:
  explicit HistoryOutline(int maxColumns);

  // Where the history lies across the strip: point i (0 the newest) stands at
  // x = right - (i - firstPoint) * width / pointsAcross, so the strip shows the points from
  // firstPoint (at its right edge) to firstPoint + pointsAcross (at its left edge).
  struct Placement
  {
    double right;
    double width;
    double firstPoint;
    double pointsAcross;
  };

  // The outline of values[0 .. count - 1] (newest first; `newest` is the running number of
  // values[0] since the recording began), from the last point right of the strip to the
  // first point left of it where there are such points.
  void Build(const double* values, int32_t count, uint64_t newest, const Placement& placement);

  int VertexCount() const { return vertices; }
  const double* X() const { return xs.data(); }
  const double* Values() const { return vs.data(); }
  // True when the vertices are joined by the curve's segments, false for straight lines (the
  // steps of the columns).
  bool Smooth() const { return smooth; }
  const SmoothCurve& Curve() const { return curve; }

private:
  void BuildThroughPoints(const double* values, int32_t first, int32_t last, const Placement& p);
  void BuildByColumns(const double* values, int32_t first, int32_t last, uint64_t newest,
                      const Placement& p);
  void Add(double x, double v);

  int capacity;
  int vertices = 0;
  bool smooth = false;
  std::vector<double> xs;
  std::vector<double> vs;
  SmoothCurve curve;
};
