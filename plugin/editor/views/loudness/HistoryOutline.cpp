#include "plugin/editor/views/loudness/HistoryOutline.h"

#include <algorithm>
#include <cmath>

// Through points: at most a point per column and one beyond each edge. By columns: two
// vertices per column, the columns the strip's width spans and one beyond each edge.
HistoryOutline::HistoryOutline(int maxColumns)
    : capacity(2 * std::max(maxColumns, 1) + 8),
      xs(static_cast<size_t>(capacity)),
      vs(static_cast<size_t>(capacity)),
      curve(std::max(maxColumns, 1) + 3)
{}

void HistoryOutline::Add(double x, double v)
{
  if (vertices >= capacity)
    return;
  xs[static_cast<size_t>(vertices)] = x;
  vs[static_cast<size_t>(vertices)] = v;
  ++vertices;
}

void HistoryOutline::Build(const double* values, int32_t count, uint64_t newest,
                           const Placement& placement)
{
  vertices = 0;
  smooth = false;
  Placement p = placement;
  if (!values || count <= 0 || !(p.width > 0.0))
    return;
  p.pointsAcross = std::max(p.pointsAcross, 1e-9);
  const double firstEdge = std::max(p.firstPoint, 0.0);
  const int32_t first = static_cast<int32_t>(std::min<double>(std::floor(firstEdge), count - 1));
  const int32_t last = static_cast<int32_t>(
      std::min<double>(std::ceil(firstEdge + p.pointsAcross), count - 1));
  if (p.width / p.pointsAcross >= 1.0)
    BuildThroughPoints(values, first, last, p);
  else
    BuildByColumns(values, first, last, newest, p);
}

void HistoryOutline::BuildThroughPoints(const double* values, int32_t first, int32_t last,
                                        const Placement& p)
{
  const double spacing = p.width / p.pointsAcross;
  for (int32_t i = first; i <= last; ++i)
    Add(p.right - (i - p.firstPoint) * spacing, values[i]);
  smooth = curve.MonotoneControlPoints(xs.data(), vs.data(), vertices);
}

// A group is the points whose running number n gives the same floor(n / perColumn); it spans
// one column's width. The outline is moved by less than half a pixel so that each group
// fills exactly one pixel column: point n stands at anchor + n / perColumn with a whole
// anchor. A point lasts 1 / perColumn of a pixel, so the newest point of a group may reach
// into the next column: that column's level takes it too, so that every column shows the
// highest level of the time it spans (a column whose own points all miss the crests of a slow
// wave would otherwise be notched below its neighbours). Each column is drawn to its level by
// its two top corners, right then left, so the outline is made of whole-pixel steps.
void HistoryOutline::BuildByColumns(const double* values, int32_t first, int32_t last,
                                    uint64_t newest, const Placement& p)
{
  const double perColumn = p.pointsAcross / p.width;
  const double anchor = std::round(p.right - (static_cast<double>(newest) - p.firstPoint) *
                                                 (p.width / p.pointsAcross));
  const auto running = [&](int32_t i) { return static_cast<double>(newest) - i; };
  const auto column = [&](int32_t i) { return std::floor(running(i) / perColumn); };
  double current = column(first);
  double top = values[first];
  for (int32_t i = first + 1; i <= last; ++i)
  {
    const double c = column(i);
    if (c != current)
    {
      if (running(i) + 1.0 > current * perColumn)  // point i ends inside the current column
        top = std::max(top, values[i]);
      Add(anchor + current + 1.0, top);
      Add(anchor + current, top);
      current = c;
      top = values[i];
    }
    else
      top = std::max(top, values[i]);
  }
  Add(anchor + current + 1.0, top);
  Add(anchor + current, top);
}
