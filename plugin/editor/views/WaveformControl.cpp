#include "plugin/editor/views/WaveformControl.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/cairo/vcairo_text_painter.h"

namespace
{
constexpr double kCurveAlpha = 0.95;
constexpr double kCornerRadius = 2.0;
constexpr double kSurround = 3.0;        // the dark ring around the button
constexpr int kHoldHitMargin = 5;        // a press this close to the button counts
constexpr double kInfinity = std::numeric_limits<double>::infinity();

WaveformControl::Points MakePointStorage()
{
  WaveformControl::Points storage;
  storage.y.assign(WaveformControl::kCapacity, 0.0);
  storage.frames.assign(WaveformControl::kCapacity, 0);
  return storage;
}

// y[i] = middle - halfHeight * s[i] with s = a, or (a + b) * 0.5 when b is given; two lanes
// at a time, the same operations in the same order as one at a time.
void MapToPlot(const double* a, const double* b, double* y, int32_t n, double middle, double halfHeight)
{
  const __m128d m = _mm_set1_pd(middle), h = _mm_set1_pd(halfHeight), half = _mm_set1_pd(0.5);
  int32_t i = 0;
  if (b)
    for (; i + 2 <= n; i += 2)
    {
      const __m128d s = _mm_mul_pd(_mm_add_pd(_mm_loadu_pd(a + i), _mm_loadu_pd(b + i)), half);
      _mm_storeu_pd(y + i, _mm_sub_pd(m, _mm_mul_pd(h, s)));
    }
  else
    for (; i + 2 <= n; i += 2)
      _mm_storeu_pd(y + i, _mm_sub_pd(m, _mm_mul_pd(h, _mm_loadu_pd(a + i))));
  for (; i < n; ++i)
    y[i] = middle - halfHeight * (b ? (a[i] + b[i]) * 0.5 : a[i]);
}

// The samples a curve shows: one channel a, or the mean of a and b.
struct Channels
{
  const double* a;
  const double* b;
  double operator()(int32_t i) const { return b ? (a[i] + b[i]) * 0.5 : a[i]; }
};

// The whole pixels the plot touches.
IRECT PlotPixels(const ViewRect& plot)
{
  return IRECT(static_cast<int>(std::floor(plot.left)), static_cast<int>(std::floor(plot.top)),
               static_cast<int>(std::ceil(plot.right)), static_cast<int>(std::ceil(plot.bottom)));
}
}  // namespace

WaveformControl::WaveformControl(IPluginBase* plug, vcairo_context* context, IRECT rect)
    : VisualizerBase(plug, context, rect),
      holdPainter(std::make_unique<vcairo_text_painter>(context)),
      points(MakePointStorage())
{
  // The button sits flush with the plot's lower right corner once the plot is inset.
  holdLeft = plotArea.right - holdWidth - kSurround;
  holdTop = plotArea.bottom - holdHeight - kSurround;
  InsetPlotArea(3.0);

  pixels = PlotPixels(plotArea);
  std::array<double, 4> green = kCurveGreen;
  green[3] = kCurveAlpha;
  // Clipped to the rounded plot when painted.
  curve = std::make_unique<CoverageImage>(pixels, green);
  const int columns = std::max(pixels.W(), 1);
  subColumns = columns * kSubColumns;
  drawnX.assign(static_cast<size_t>(kCapacity), 0.0);
  drawnY.assign(drawnX.size(), 0.0);
  smooth.Reserve(kCapacity);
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

WaveformControl::~WaveformControl() = default;

// ---- audio thread

void WaveformControl::RecordPoints(Points& out, const double* a, const double* b, int32_t blockLength) const
{
  // +1 on the plot's top edge, -1 on its bottom edge.
  const double middle = plotArea.bottom - plotArea.height * 0.5;
  const double halfHeight = plotArea.height * 0.5;
  double* y = out.y.data();
  out.blockLength = blockLength;
  if (blockLength <= kCapacity)
  {
    MapToPlot(a, b, y, blockLength, middle, halfHeight);
    out.count = blockLength;
    return;
  }
  const Channels sample{a, b};
  int32_t* frames = out.frames.data();
  int32_t count = 0;
  const auto put = [&](int32_t i) {
    frames[count] = i;
    y[count] = middle - halfHeight * sample(i);
    ++count;
  };
  const int64_t stretches = kCapacity / 2;
  for (int64_t s = 0; s < stretches; ++s)
  {
    const auto begin = static_cast<int32_t>(s * blockLength / stretches);
    const auto end = static_cast<int32_t>((s + 1) * blockLength / stretches);
    int32_t lowest = begin, highest = begin;
    double lowValue = sample(begin), highValue = lowValue;
    for (int32_t i = begin + 1; i < end; ++i)
    {
      const double v = sample(i);
      if (v < lowValue)
      {
        lowValue = v;
        lowest = i;
      }
      if (v > highValue)
      {
        highValue = v;
        highest = i;
      }
    }
    put(std::min(lowest, highest));
    if (highest != lowest)
      put(std::max(lowest, highest));
  }
  out.count = count;
}

double WaveformControl::PointX(const Points& recorded, int32_t i) const
{
  return plotArea.left + static_cast<double>(recorded.Frame(i)) / (recorded.blockLength - 1) * plotArea.width;
}

void WaveformControl::AnalyseBlock(const double* inLeft, const double* inRight, const double* outLeft,
                                   const double* outRight, int32_t blockLength)
{
  if (IsHolding())
    return;
  // The curve spreads the block over n - 1 intervals and its construction needs three points:
  // a shorter block keeps the previous curve.
  if (blockLength < 3)
    return;
  // Read once: the source and channel chosen for the whole block.
  const bool output = SignalSource() == kOutputSource;
  const double* l = output ? outLeft : inLeft;
  const double* r = output ? outRight : inRight;
  if (!l || !r)
    return;
  // One channel, or the mean of both.
  const int32_t mode = ChannelMode();
  const bool both = mode != kLeftChannel && mode != kRightChannel;
  RecordPoints(points.Back(), mode == kRightChannel ? r : l, both ? r : nullptr, blockLength);
  points.Publish();
}

// ---- mouse

void WaveformControl::HandleMouseDown(int x, int y, const IMouseMod&)
{
  const int l = static_cast<int>(holdLeft), t = static_cast<int>(holdTop);
  const int w = static_cast<int>(holdWidth), h = static_cast<int>(holdHeight);
  if (x >= l - kHoldHitMargin && x <= l + w + kHoldHitMargin && y >= t - kHoldHitMargin &&
      y <= t + h + kHoldHitMargin)
    hold.store(!IsHolding(), std::memory_order_relaxed);
  HandleStripClick(x, y);
}

// ---- drawing

bool WaveformControl::Draw(IGraphics*)
{
  cairo_t* cr = get_cairo();
  if (!cr)
    return false;
  begin_draw();
  // At most once per published block.
  if (points.Take())
    BuildPaths(points.Front());
  // Before the first recorded block the view draws nothing at all.
  if (!pathsReady || IsHidden())
  {
    end_draw();
    return true;
  }

  // Frame, plot and strip are quick to draw (the strip is kept as an image by the base).
  DrawFrameAndPlot(cr, UninsetPlotArea());
  cairo_reset_clip(cr);
  DrawStrip();
  // The curve and the button, clipped to the rounded plot.
  rounded_rectangle(plotArea.left, plotArea.top, plotArea.width, plotArea.height, kCornerRadius);
  cairo_clip(cr);
  curve->Paint(cr);
  DrawHoldButton(cr);
  cairo_reset_clip(cr);
  end_draw();
  return true;
}

void WaveformControl::DrawHoldButton(cairo_t* cr)
{
  SetSource(cr, kFrameGrey);
  rounded_rectangle(holdLeft - kSurround, holdTop - kSurround, holdWidth + 2 * kSurround,
                    holdHeight + 2 * kSurround, kCornerRadius);
  cairo_fill(cr);
  SetSource(cr, IsHolding() ? kHoldYellow : kLightGrey);
  rounded_rectangle(holdLeft, holdTop, holdWidth, holdHeight, kCornerRadius);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, kInkGrey, kInkGrey, kInkGrey, 1.0);
  const IRECT label(static_cast<int>(holdLeft), static_cast<int>(holdTop),
                    static_cast<int>(holdLeft + holdWidth), static_cast<int>(holdTop + holdHeight));
  holdPainter->draw_text(cr, "Hold", label, vcairo_text_painter::kCentre, vcairo_text_painter::kMiddle, 8.0);
}

// The curve through the points, with a pen of the line's width, as coverage of the plot's
// pixels. Whatever the block length, the work is bounded: at most kCapacity points, pieces
// of a sub-column, and the plot's pixels.
void WaveformControl::BuildPaths(const Points& shown)
{
  const int n = CopyForDrawing(shown);
  if (n < 2)
    return;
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
  pathsReady = true;
}

// The points with their x. Values that are not finite lie on the middle line; values far
// beyond the plot are brought nearer, where they are cut off all the same, so that the curve's
// arithmetic stays finite.
int WaveformControl::CopyForDrawing(const Points& shown)
{
  const double middle = plotArea.top + plotArea.height * 0.5;
  const double limit = plotArea.height * 4.0;
  const int n = std::clamp(shown.count, 0, kCapacity);
  for (int i = 0; i < n; ++i)
  {
    const double v = shown.y[static_cast<size_t>(i)];
    drawnX[static_cast<size_t>(i)] = PointX(shown, i);
    drawnY[static_cast<size_t>(i)] = std::isfinite(v) ? std::clamp(v, middle - limit, middle + limit) : middle;
  }
  return n;
}

// A straight piece of the centre line: the extent of its part in each sub-column it crosses.
void WaveformControl::AddPiece(double xa, double ya, double xb, double yb)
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
void WaveformControl::Thicken()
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
void WaveformControl::Rasterise()
{
  curve->Clear();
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
      columnCoverage[static_cast<size_t>(row - rowFirst)] = static_cast<uint8_t>(cover * 255.0 + 0.5);
    }
    std::fill(rise.begin() + rowFirst, rise.begin() + rowLast + 2, 0.0);
    std::fill(part.begin() + rowFirst, part.begin() + rowLast + 2, 0.0);
    curve->CoverColumn(pixels.L + column, pixels.T + rowFirst, columnCoverage.data(), rowLast - rowFirst + 1);
  }
  curve->Finish();
}
