#include "plugin/editor/views/waveform/WaveformCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/cairo/vcairo_shapes.h"

namespace
{
constexpr double kInfinity = std::numeric_limits<double>::infinity();
}  // namespace

WaveformCurve::WaveformCurve(const ViewRect& plot_, double cornerRadius,
                             const palette::Colour& colour)
    : plot(plot_), pixels(OuterPixels(plot_)), image(pixels, colour)
{
  // The plot's shape, rendered once, in place of a rounded clip at every painting.
  image.SetClip([this, cornerRadius](cairo_t* cr) {
    vcairo_rounded_rectangle(cr, plot.left, plot.top, plot.Width(), plot.Height(), cornerRadius);
  });
  const int columns = std::max(pixels.W(), 1);
  subColumns = columns * kSubColumns;
  drawnX.assign(static_cast<size_t>(WaveformPoints::kCapacity), 0.0);
  drawnY.assign(drawnX.size(), 0.0);
  smooth.Reserve(WaveformPoints::kCapacity);
  for (std::vector<double>* v : {&low, &high, &thickLow, &thickHigh})
    v->assign(static_cast<size_t>(subColumns), 0.0);
  const size_t rows = static_cast<size_t>(std::max(pixels.H(), 1));
  rise.assign(rows + 1, 0.0);
  part.assign(rows + 1, 0.0);
  columnCoverage.assign(rows, 0);
  // A round pen: at a horizontal distance d from the centre line it reaches sqrt(r^2 - d^2)
  // up and down.
  static_assert(kLineWidth / 2.0 == 1.0, "the reach table spans one pixel either side");
  for (int k = -kSubColumns; k <= kSubColumns; ++k)
  {
    const double d = static_cast<double>(k) / kSubColumns;
    reachHeight[static_cast<size_t>(k + kSubColumns)] = std::sqrt(std::max(0.0, 1.0 - d * d));
  }
}

bool WaveformCurve::Build(const WaveformPoints& shown)
{
  bool changed = false;
  const int n = CopyForDrawing(shown, &changed);
  if (n < 2 || !changed)
    return false;
  std::fill(low.begin(), low.end(), kInfinity);
  std::fill(high.begin(), high.end(), -kInfinity);
  const double* x = drawnX.data();
  const double* y = drawnY.data();
  if (smooth.SmoothCurveControlPoints(x, y, n))
  {
    const double* c1x = smooth.FirstX();
    const double* c1y = smooth.FirstY();
    const double* c2x = smooth.SecondX();
    const double* c2y = smooth.SecondY();
    for (int i = 0; i + 1 < n; ++i)
    {
      // Pieces of at most a sub-column across, and at least two per segment so that a bulge
      // between close points shows.
      const int steps = 2 + static_cast<int>(std::fabs(x[i + 1] - x[i]) * kSubColumns);
      double px = x[i], py = y[i];
      for (int k = 1; k <= steps; ++k)
      {
        const double t = static_cast<double>(k) / steps, u = 1.0 - t;
        const double a = u * u * u, b = 3.0 * u * u * t, c = 3.0 * u * t * t, d = t * t * t;
        const double qx = a * x[i] + b * c1x[i] + c * c2x[i] + d * x[i + 1];
        const double qy = a * y[i] + b * c1y[i] + c * c2y[i] + d * y[i + 1];
        AddPiece(px, py, qx, qy);
        px = qx;
        py = qy;
      }
    }
  }
  else
  {
    for (int i = 0; i + 1 < n; ++i)
      AddPiece(x[i], y[i], x[i + 1], y[i + 1]);
  }
  Thicken();
  Rasterise();
  return true;
}

// Each point at x = left + along * width and y = middle - halfHeight * value. Points that are
// not finite lie on the middle line; points far beyond the plot are brought nearer, where
// they are cut off all the same, so that the curve's arithmetic stays finite.
int WaveformCurve::CopyForDrawing(const WaveformPoints& shown, bool* changed)
{
  const double halfHeight = plot.Height() * 0.5;
  const double middle = plot.bottom - halfHeight;
  const double limit = plot.Height() * 4.0;
  const int n = std::clamp(shown.count, 0, WaveformPoints::kCapacity);
  bool differs = n != drawnCount;
  for (int i = 0; i < n; ++i)
  {
    const double v = middle - halfHeight * shown.values[static_cast<size_t>(i)];
    const double x = plot.left + shown.Along(i) * plot.Width();
    const double y = std::isfinite(v) ? std::clamp(v, middle - limit, middle + limit) : middle;
    differs = differs || x != drawnX[static_cast<size_t>(i)] || y != drawnY[static_cast<size_t>(i)];
    drawnX[static_cast<size_t>(i)] = x;
    drawnY[static_cast<size_t>(i)] = y;
  }
  drawnCount = n;
  *changed = differs;
  return n;
}

// A straight piece of the centre line: the extent of its part in each sub-column it crosses.
void WaveformCurve::AddPiece(double xa, double ya, double xb, double yb)
{
  if (xb < xa)
  {
    std::swap(xa, xb);
    std::swap(ya, yb);
  }
  const double ua = (xa - pixels.L) * kSubColumns, ub = (xb - pixels.L) * kSubColumns;
  if (ub < 0.0 || ua >= subColumns)
    return;
  const auto extend = [this](int s, double y0, double y1) {
    double& lo = low[static_cast<size_t>(s)];
    double& hi = high[static_cast<size_t>(s)];
    lo = std::min(lo, std::min(y0, y1));
    hi = std::max(hi, std::max(y0, y1));
  };
  const int first = ua > 0.0 ? static_cast<int>(ua) : 0;
  const int last = std::min(static_cast<int>(ub), subColumns - 1);
  if (first == last)
  {
    // The usual piece: within one sub-column.
    extend(first, ya, yb);
    return;
  }
  const double slope = (yb - ya) / (ub - ua);
  for (int s = first; s <= last; ++s)
    extend(s, ya + slope * (std::max(ua, static_cast<double>(s)) - ua),
           ya + slope * (std::min(ub, static_cast<double>(s + 1)) - ua));
}

// The pen's reach around the centre line in each sub-column: the union of the pen's height
// at each neighbouring sub-column within the half width.
void WaveformCurve::Thicken()
{
  for (int s = 0; s < subColumns; ++s)
  {
    double lo = kInfinity, hi = -kInfinity;
    for (int k = -kSubColumns; k <= kSubColumns; ++k)
    {
      const int j = s + k;
      if (j < 0 || j >= subColumns || low[static_cast<size_t>(j)] > high[static_cast<size_t>(j)])
        continue;
      const double reach = reachHeight[static_cast<size_t>(k + kSubColumns)];
      lo = std::min(lo, low[static_cast<size_t>(j)] - reach);
      hi = std::max(hi, high[static_cast<size_t>(j)] + reach);
    }
    thickLow[static_cast<size_t>(s)] = lo;
    thickHigh[static_cast<size_t>(s)] = hi;
  }
}

// Each pixel is covered by the share of its sub-columns' spans that falls into it.
void WaveformCurve::Rasterise()
{
  image.Clear();
  covered = IRECT();
  const int rows = pixels.H();
  const double weight = 1.0 / kSubColumns;
  for (int column = 0; column < pixels.W(); ++column)
  {
    int rowFirst = rows, rowLast = -1;
    for (int q = 0; q < kSubColumns; ++q)
    {
      const size_t s = static_cast<size_t>(column * kSubColumns + q);
      const double a = std::clamp(thickLow[s] - pixels.T, 0.0, static_cast<double>(rows));
      const double b = std::clamp(thickHigh[s] - pixels.T, 0.0, static_cast<double>(rows));
      if (!(b > a))
        continue;
      const int ra = static_cast<int>(a), rb = static_cast<int>(b);
      if (ra == rb)
      {
        part[static_cast<size_t>(ra)] += weight * (b - a);
      }
      else
      {
        part[static_cast<size_t>(ra)] += weight * (ra + 1 - a);
        rise[static_cast<size_t>(ra + 1)] += weight;
        rise[static_cast<size_t>(rb)] -= weight;
        part[static_cast<size_t>(rb)] += weight * (b - rb);
      }
      rowFirst = std::min(rowFirst, ra);
      rowLast = std::max(rowLast, std::min(rb, rows - 1));
    }
    if (rowLast < rowFirst)
      continue;
    double run = 0.0;
    for (int row = rowFirst; row <= rowLast; ++row)
    {
      run += rise[static_cast<size_t>(row)];
      const double cover = std::min(run + part[static_cast<size_t>(row)], 1.0);
      columnCoverage[static_cast<size_t>(row - rowFirst)] = static_cast<uint8_t>(cover * 255.0 +
                                                                                 0.5);
    }
    std::fill(rise.begin() + rowFirst, rise.begin() + rowLast + 2, 0.0);
    std::fill(part.begin() + rowFirst, part.begin() + rowLast + 2, 0.0);
    image.CoverColumn(pixels.L + column, pixels.T + rowFirst, columnCoverage.data(),
                      rowLast - rowFirst + 1);
    covered = covered.Union(IRECT(pixels.L + column, pixels.T + rowFirst, pixels.L + column + 1,
                                  pixels.T + rowLast + 1));
  }
  image.Finish();
}
