#include "plugin/editor/views/LoudnessOverTimeControl.h"

#include <algorithm>
#include <cmath>

#include "core/IPluginBase.h"
#include "platform/cairo/vcairo_text_painter.h"
#include "platform/graphics/IGraphics.h"
#include "plugin/dynamics/BlockStatistics.h"
#include "plugin/dynamics/Decibels.h"
#include "plugin/editor/boxes/FormatValueText.h"

namespace
{
constexpr double kThresholdMinDb = -36.0;   // the Threshold parameter's range
constexpr double kThresholdSpanDb = 36.0;
constexpr uint64_t kRingMask = LoudnessOverTimeControl::kRingSize - 1;

// The layout's cuts and insets, in pixels.
constexpr double kBottomPanel = 30.0;    // the navigator's row under the plot
constexpr double kSideColumn = 30.0;     // the scale bar's and the "Hold" button's column
constexpr double kInset = 3.0;           // plot inset; navigator and "Hold" inset in their row
constexpr double kScaleGap = 3.0;        // between plot and scale bar

constexpr std::array<double, 4> kInk{0.2, 0.2, 0.2, 1.0};
constexpr std::array<double, 4> kBracketGrey{0.65, 0.65, 0.65, 1.0};
constexpr std::array<double, 4> kLineGrey{0.8, 0.8, 0.8, 1.0};
constexpr std::array<double, 4> kLabelGrey{0.8, 0.8, 0.8, 0.8};

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

std::array<double, 4> Blend(const std::array<double, 4>& a, const std::array<double, 4>& b, double t,
                            double alpha)
{
  std::array<double, 4> c;
  for (std::size_t i = 0; i < 3; ++i)
    c[i] = Clamp01(a[i] + (b[i] - a[i]) * t);
  c[3] = alpha;
  return c;
}

IRECT TruncatedRect(double l, double t, double r, double b)
{
  return IRECT(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b));
}
}  // namespace

// ---- window operations

void FractionWindow::CentreOn(double c)
{
  const double s = hi - lo;
  if (c + s / 2 <= 1.0 && c - s / 2 >= 0.0)
  {
    lo = c - s / 2;
    hi = c + s / 2;
  }
  else if (c + s / 2 > 1.0)
  {
    hi = 1.0;
    lo = 1.0 - s;
  }
  else
  {
    lo = 0.0;
    hi = s;
  }
}

void FractionWindow::MoveBy(double d)
{
  if (hi - d <= 1.0 && lo - d >= 0.0)
  {
    lo -= d;
    hi -= d;
  }
  else if (hi - d > 1.0)
    hi = 1.0;
  else
    lo = 0.0;
}

void FractionWindow::Shrink(double a, double unit, double minSpan)
{
  if ((hi - lo - 2 * a) * unit > minSpan)
  {
    lo += a;
    hi -= a;
  }
  else
  {
    const double c = (lo + hi) / 2;
    lo = c - minSpan / unit / 2;
    hi = c + minSpan / unit / 2;
  }
}

void FractionWindow::Grow(double a, double otherEnd)
{
  if (!(hi - lo < 1.0))
    return;
  if (lo > a && hi < 1.0 - a)
  {
    lo -= a;
    hi += a;
  }
  else if (lo < a)
  {
    lo = 0.0;
    hi += 2 * a;
  }
  else if (hi > 1.0 - a)
  {
    hi = 1.0;
    lo -= otherEnd * a;
  }
}

void FractionWindow::Limit()
{
  lo = Clamp01(lo);
  hi = Clamp01(hi);
}

// ---- construction

LoudnessOverTimeControl::LoudnessOverTimeControl(IPluginBase* plug, vcairo_context* context, IRECT rect)
    : VisualizerBase(plug, context, rect),
      plugin(plug),
      ring(new std::atomic<float>[kRingSize])
{
  for (int32_t i = 0; i < kRingSize; ++i)
    ring[i].store(0.0f, std::memory_order_relaxed);
  recording.points = HistoryPointsFor(sampleRate, blockLength);
  Publish(nullptr);
  shownHeader = recording;
  shownSequence = sequence.load(std::memory_order_relaxed);
  shown.assign(static_cast<size_t>(recording.points), 0.0);

  SidePanel bottom;
  bottom.side = "bottom";
  AddSidePanel(bottom, kBottomPanel);
  plotArea.left += kInset;
  plotArea.top += kInset;
  plotArea.right -= kSideColumn;
  plotArea.width -= kInset + kSideColumn;
  plotArea.height -= kInset;
  plotMargins.left += kInset;
  plotMargins.right += kSideColumn;
  plotMargins.top += kInset;

  navigator = {bottom.left + kInset, bottom.top + kInset, bottom.width - kInset - kSideColumn,
               bottom.height - 2 * kInset};
  holdButton = {navigator.Right() + kInset, navigator.top, kSideColumn - 2 * kInset,
                bottom.height - 2 * kInset};
  scaleBar = {plotArea.right + kScaleGap, plotArea.top, kSideColumn - 2 * kScaleGap, plotArea.height};

  textPainter = std::make_unique<vcairo_text_painter>(context);
}

LoudnessOverTimeControl::~LoudnessOverTimeControl() = default;

// ---- recording (audio thread, or the host's thread; always under the plug-in's lock)

int32_t LoudnessOverTimeControl::HistoryPointsFor(double rate, int32_t length)
{
  const double points = length > 0 ? rate / length * kHistorySeconds : 0.0;
  // Truncated, as a count of whole blocks; a history too short for a curve is lengthened,
  // one longer than the storage is cut (and a nonsense rate gives the shortest).
  if (!(points >= kMinPoints))
    return kMinPoints;
  if (points >= kMaxHistoryPoints)
    return kMaxHistoryPoints;
  return static_cast<int32_t>(points);
}

LoudnessOverTimeControl::VisibleSlice LoudnessOverTimeControl::SliceFor(int32_t points,
                                                                        const FractionWindow& w)
{
  int32_t first = static_cast<int32_t>(std::floor(points * Clamp01(w.lo)));
  int32_t last = static_cast<int32_t>(std::floor(points * Clamp01(w.hi)));
  // A window narrower than three blocks widens towards older blocks, then newer ones.
  if (last - first < kMinPoints)
  {
    last = std::min(points, first + kMinPoints);
    first = std::max(0, last - kMinPoints);
  }
  return {first, last, last - first};
}

double LoudnessOverTimeControl::LevelValue(double peak)
{
  // No offset: silence is minus infinity and records 0, like the floor.
  const double dB = std::log(std::fabs(peak)) * dynamics::kDbPerNeper;
  const double value = (dB - kMinDb) / kDbRange;
  return value >= 0.0 ? std::min(value, 1.0) : 0.0;   // NaN records 0 too
}

void LoudnessOverTimeControl::Publish(const float* newest)
{
  // Each store after the odd count releases it: a reader that loads the slot or the header
  // written here (acquiring) then sees at least the odd count, and from the count how far
  // the recording may have run into what it copied.
  const uint64_t s = sequence.load(std::memory_order_relaxed);
  sequence.store(s + 1, std::memory_order_relaxed);
  if (newest)
    ring[(recording.written - 1) & kRingMask].store(*newest, std::memory_order_release);
  publishedWritten.store(recording.written, std::memory_order_release);
  publishedPoints.store(recording.points, std::memory_order_release);
  publishedValid.store(recording.valid, std::memory_order_release);
  sequence.store(s + 2, std::memory_order_release);
}

// A new length keeps the newest values; entries beyond those recorded since read as 0.
void LoudnessOverTimeControl::Reslice(double rate, int32_t length)
{
  sampleRate = rate;
  blockLength = length;
  recording.points = HistoryPointsFor(rate, length);
  recording.valid = std::min(recording.valid, recording.points);
}

void LoudnessOverTimeControl::AnalyseBlock(int32_t length, double peakLeft, double peakRight)
{
  // An empty block has no level, and no length to measure the history by.
  if (length <= 0 || IsHeld())
    return;
  const double rate = plugin ? plugin->SampleRate() : sampleRate;
  if (length != blockLength || rate != sampleRate)
    Reslice(rate, length);
  double peak;
  switch (ChannelMode())
  {
  case kLeftChannel: peak = peakLeft; break;
  case kRightChannel: peak = peakRight; break;
  default: peak = (peakLeft + peakRight) * 0.5; break;
  }
  const float value = static_cast<float>(LevelValue(peak));
  recording.written += 1;
  recording.valid = std::min(recording.valid + 1, recording.points);
  Publish(&value);
}

void LoudnessOverTimeControl::AnalyseBlock(const double* inLeft, const double* inRight, int32_t frames)
{
  AnalyseBlock(frames, dynamics::MeasureBlock(inLeft, frames).peak,
               dynamics::MeasureBlock(inRight, frames).peak);
}

void LoudnessOverTimeControl::PrepareForAudio(double rate, int32_t)
{
  // A held history stays as it is; the first block after hold notices the new rate.
  if (IsHeld() || rate == sampleRate || !(rate > 0.0))
    return;
  Reslice(rate, blockLength);
  Publish(nullptr);
}

// ---- the hook's copies

void LoudnessOverTimeControl::SetThreshold(double dB)
{
  if (IsDragging())
    return;
  thresholdDb.store(dB, std::memory_order_relaxed);
  thresholdNorm.store((dB - kThresholdMinDb) / kThresholdSpanDb, std::memory_order_relaxed);
  SetDirty();
}

void LoudnessOverTimeControl::SetRatio(double r)
{
  ratio.store(r, std::memory_order_relaxed);
  SetDirty();
}

void LoudnessOverTimeControl::SetMix(double m)
{
  mix.store(m, std::memory_order_relaxed);
  SetDirty();
}

// ---- the drawn copy of the history (editor thread)

// Copies the newest published history out of the ring; false when nothing new was recorded,
// or when the recording kept changing it (drawing then keeps the copy it has and tries again
// at the next frame).
bool LoudnessOverTimeControl::FetchHistory()
{
  for (int attempt = 0; attempt < 4; ++attempt)
  {
    const uint64_t begin = sequence.load(std::memory_order_acquire);
    if (begin == shownSequence)
      return false;
    if (begin & 1)
      continue;
    HistoryHeader header;
    header.written = publishedWritten.load(std::memory_order_acquire);
    header.points = publishedPoints.load(std::memory_order_acquire);
    header.valid = publishedValid.load(std::memory_order_acquire);
    if (sequence.load(std::memory_order_relaxed) != begin)
      continue;

    const size_t points = static_cast<size_t>(header.points);
    const size_t valid = static_cast<size_t>(header.valid);
    if (incoming.size() != points)
      incoming.resize(points);
    for (size_t i = 0; i < valid; ++i)
      incoming[i] = ring[(header.written - 1 - i) & kRingMask].load(std::memory_order_acquire);
    std::fill(incoming.begin() + static_cast<std::ptrdiff_t>(valid), incoming.end(), 0.0);
    // Each publish since `begin` wrote at most one slot past the copy's newest value; the
    // copy is intact while they cannot have reached round to its oldest.
    const uint64_t publishes = (sequence.load(std::memory_order_relaxed) - begin + 1) / 2;
    if (publishes <= static_cast<uint64_t>(kRingSize) - points)
    {
      shown.swap(incoming);
      shownHeader = header;
      shownSequence = begin;
      return true;
    }
  }
  return false;
}

bool LoudnessOverTimeControl::NeedsRedraw()
{
  return IControl::NeedsRedraw() || sequence.load(std::memory_order_relaxed) != shownSequence;
}

const std::vector<double>& LoudnessOverTimeControl::History()
{
  if (FetchHistory())
    curvesStale = true;
  return shown;
}

void LoudnessOverTimeControl::SetTimeWindow(FractionWindow w)
{
  timeWindow = w;
  SetDirty();
}

void LoudnessOverTimeControl::SetDbWindow(FractionWindow w)
{
  dbWindow = w;
  SetDirty();
}

// The two curves' control points in level values (x in pixels): the y map is linear, so the
// dB window only changes how they are drawn. Rebuilt at most once a tick, and only when the
// history or the time window changed.
void LoudnessOverTimeControl::BuildCurves(uint64_t tick)
{
  if (tick != 0 && tick == builtTick && !curvesStale)
    return;
  builtTick = tick;
  if (FetchHistory())
    curvesStale = true;
  const int32_t points = shownHeader.points;
  const VisibleSlice slice = SliceFor(points, timeWindow);
  if (!curvesStale && slice == builtSlice && points == builtPoints)
    return;

  // x of each point, newest at the right edge; the control points only where the points are
  // far enough apart for the smoothing to show.
  const auto prepare = [](std::vector<double>& xs, SmoothCurve& curve, const double* ys, int32_t n,
                          double right, double width) {
    if (xs.size() != static_cast<size_t>(n))
      xs.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
      xs[static_cast<size_t>(i)] = right - static_cast<double>(i) / (n - 1) * width;
    if (width / (n - 1) < kSmoothSpacing)
      return false;
    curve.Reserve(n);
    return curve.SmoothCurveControlPoints(xs.data(), ys, n);
  };
  visibleSmooth = prepare(visibleX, visibleCurve, shown.data() + slice.first, slice.count,
                          plotArea.right, plotArea.width);
  navigatorSmooth = prepare(navigatorX, navigatorCurve, shown.data(), points, navigator.Right(),
                            navigator.width);
  builtSlice = slice;
  builtPoints = points;
  curvesStale = false;
}

// ---- drawing

int LoudnessOverTimeControl::GradientStops(GradientStop* stops) const
{
  const double R = referenceReductionDb;
  const double p = gradientSplit;
  const double thr = ThresholdDb();
  const double m = Mix();
  const double top = VisibleTopDb();
  const double t = (thr - VisibleBottomDb()) / VisibleDbSpan();
  // w / R: what is left of an R-dB reduction after the dry/wet mix; g: the reduction a level
  // at the top of the dB window receives, after the mix, in units of R. w is
  // (thr + R) - 20 log10(m 10^(thr/20) + (1 - m) 10^((thr + R)/20)) with the threshold taken
  // out, so that a dry mix leaves exactly nothing rather than a rounding below zero.
  const double w = -std::log(std::fabs(m * dynamics::DbToAmplitude(-R) + (1.0 - m))) * dynamics::kDbPerNeper;
  const double g = (w / R) * ((1.0 - 1.0 / Ratio()) * (top - thr) / R);

  int n = 0;
  stops[n++] = {0.0, colourBelow};
  stops[n++] = {t, colourBelow};
  if (g >= 0.0 && g <= p)
  {
    stops[n++] = {1.0, Blend(colourBelow, colourMid, 2.0 * g, colourBelow[3])};
  }
  else if (g > p && g <= 1.0)
  {
    stops[n++] = {t + (1.0 - t) * p / g, colourMid};
    stops[n++] = {1.0, Blend(colourMid, colourHigh, (g - p) / p, colourHigh[3])};
  }
  else if (g > 1.0)
  {
    stops[n++] = {t + (1.0 - t) * p / g, colourMid};
    stops[n++] = {t + (1.0 - t) / g, colourHigh};
    stops[n++] = {1.0, colourHigh};
  }
  return n;
}

// Value v stands at y0 - v * k: y0 is where the dB window puts kMinDb, k the pixels of the
// whole level range.
void LoudnessOverTimeControl::FillLevelArea(cairo_t* cr, const double* x, const double* v,
                                            const SmoothCurve* curve, int32_t n, double bottom,
                                            double height) const
{
  if (n < kMinPoints)
    return;
  const double span = VisibleDbSpan();
  const double y0 = bottom + (VisibleBottomDb() - kMinDb) / span * height;
  const double k = kDbRange / span * height;
  cairo_move_to(cr, x[0], y0);
  cairo_line_to(cr, x[0], y0 - v[0] * k);
  if (curve)
  {
    const double* c1x = curve->FirstX();
    const double* c1y = curve->FirstY();
    const double* c2x = curve->SecondX();
    const double* c2y = curve->SecondY();
    for (int32_t i = 0; i + 1 < n; ++i)
      cairo_curve_to(cr, c1x[i], y0 - c1y[i] * k, c2x[i], y0 - c2y[i] * k, x[i + 1], y0 - v[i + 1] * k);
  }
  else
  {
    for (int32_t i = 1; i < n; ++i)
      cairo_line_to(cr, x[i], y0 - v[i] * k);
  }
  cairo_line_to(cr, x[n - 1], y0);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void LoudnessOverTimeControl::DrawTimeBrackets(cairo_t* cr) const
{
  const Box& nav = navigator;
  const double xL = nav.Right() - timeWindow.hi * nav.width;
  const double xF = nav.Right() - timeWindow.lo * nav.width;
  SetSource(cr, kBracketGrey);
  cairo_set_line_width(cr, 2.0);
  cairo_move_to(cr, xL, nav.top + 0.25 * nav.height);
  cairo_line_to(cr, xL, nav.top + 1.0);
  cairo_line_to(cr, xF, nav.top + 1.0);
  cairo_line_to(cr, xF, nav.top + 0.25 * nav.height);
  cairo_stroke(cr);
  cairo_move_to(cr, xL, nav.Bottom() - 0.25 * nav.height);
  cairo_line_to(cr, xL, nav.Bottom() - 1.0);
  cairo_line_to(cr, xF, nav.Bottom() - 1.0);
  cairo_line_to(cr, xF, nav.Bottom() - 0.25 * nav.height);
  cairo_stroke(cr);
}

void LoudnessOverTimeControl::DrawHoldButton(cairo_t* cr)
{
  const Box& b = holdButton;
  SetSource(cr, IsHeld() ? kHoldYellow : kLightGrey);
  rounded_rectangle(b.left, b.top, b.width, b.height, 2.0);
  cairo_fill(cr);
  SetSource(cr, kInk);
  textPainter->draw_text(cr, "Hold", TruncatedRect(b.left, b.top, b.Right(), b.Bottom()),
                         vcairo_text_painter::kCentre, vcairo_text_painter::kMiddle, 8.0);
}

void LoudnessOverTimeControl::DrawScaleBar(cairo_t* cr)
{
  const Box& s = scaleBar;
  SetSource(cr, kPlotGrey);
  rounded_rectangle(s.left, s.top, s.width, s.height, 2.0);
  cairo_fill(cr);

  SetSource(cr, kLabelGrey);
  for (double label : scaleLabels)
  {
    char text[32];
    FormatValueText(label, 0, text, sizeof text);
    const double y = s.top + s.height - (label - kMinDb) / kDbRange * s.height;
    textPainter->draw_text(cr, text, TruncatedRect(s.left, y - 20, s.Right(), y + 20),
                           vcairo_text_painter::kCentre, vcairo_text_painter::kMiddle, 8.0);
  }

  const double yTop = s.Bottom() - s.height * dbWindow.hi;
  const double yBottom = s.Bottom() - s.height * dbWindow.lo;
  SetSource(cr, kBracketGrey);
  cairo_set_line_width(cr, 2.0);
  cairo_move_to(cr, s.left + 0.2 * s.width, yBottom);
  cairo_line_to(cr, s.left + 1.0, yBottom);
  cairo_line_to(cr, s.left + 1.0, yTop);
  cairo_line_to(cr, s.left + 0.2 * s.width, yTop);
  cairo_stroke(cr);
  cairo_move_to(cr, s.Right() - 0.2 * s.width, yBottom);
  cairo_line_to(cr, s.Right() - 1.0, yBottom);
  cairo_line_to(cr, s.Right() - 1.0, yTop);
  cairo_line_to(cr, s.Right() - 0.2 * s.width, yTop);
  cairo_stroke(cr);
}

bool LoudnessOverTimeControl::Draw(IGraphics* graphics)
{
  cairo_t* cr = BeginViewDraw();
  if (!cr)
    return IsHidden();
  BuildCurves(graphics ? graphics->TickCount() : 0);

  const ViewRect& plot = plotArea;
  const Box& nav = navigator;
  DrawFrameAndPlot(cr, frameRect);

  GradientStop stops[5];
  const int count = GradientStops(stops);
  cairo_pattern_t* plotGradient = cairo_pattern_create_linear(plot.left, plot.bottom, plot.left, plot.top);
  cairo_pattern_t* navGradient = cairo_pattern_create_linear(nav.left, nav.Bottom(), nav.left, nav.top);
  for (int i = 0; i < count; ++i)
  {
    const auto& c = stops[i].colour;
    cairo_pattern_add_color_stop_rgba(plotGradient, stops[i].offset, c[0], c[1], c[2], c[3]);
    cairo_pattern_add_color_stop_rgba(navGradient, stops[i].offset, c[0], c[1], c[2], c[3]);
  }

  const VisibleSlice slice = builtSlice;
  cairo_set_source(cr, plotGradient);
  FillLevelArea(cr, visibleX.data(), shown.data() + slice.first, visibleSmooth ? &visibleCurve : nullptr,
                slice.count, plot.bottom, plot.height);

  // The plot y of the threshold; outside the dB window it falls outside the clip.
  const double yT = plot.top + ((VisibleTopDb() - kThresholdMinDb) - kThresholdSpanDb * ThresholdNorm()) /
                                   VisibleDbSpan() * plot.height;
  SetSource(cr, kLineGrey);
  cairo_set_line_width(cr, 1.5);
  cairo_move_to(cr, plot.left, yT);
  cairo_line_to(cr, plot.right, yT);
  cairo_stroke(cr);
  cairo_reset_clip(cr);

  SetSource(cr, kPlotGrey);
  rounded_rectangle(nav.left, nav.top, nav.width, nav.height, 2.0);
  cairo_fill_preserve(cr);
  cairo_clip(cr);
  cairo_set_source(cr, navGradient);
  FillLevelArea(cr, navigatorX.data(), shown.data(), navigatorSmooth ? &navigatorCurve : nullptr,
                builtPoints, nav.Bottom(), nav.height);
  cairo_reset_clip(cr);
  DrawTimeBrackets(cr);

  cairo_pattern_destroy(plotGradient);
  cairo_pattern_destroy(navGradient);
  DrawHoldButton(cr);
  DrawScaleBar(cr);
  FinishDraw(cr);
  return true;
}

// ---- mouse (editor thread)

bool LoudnessOverTimeControl::InPlotColumn(int x, int y) const
{
  // No test against the plot's top: the view's frame above it counts.
  return x >= plotArea.left && x <= plotArea.right && y <= plotArea.bottom;
}

bool LoudnessOverTimeControl::InNavigator(int x, int y) const
{
  return x >= navigator.left && x <= navigator.Right() && y >= navigator.top && y <= navigator.Bottom();
}

bool LoudnessOverTimeControl::OnScaleBar(int x, int y) const
{
  const int sx = static_cast<int>(scaleBar.left), sy = static_cast<int>(scaleBar.top);
  const int sw = static_cast<int>(scaleBar.width), sh = static_cast<int>(scaleBar.height);
  return x >= sx && x <= sx + sw && y >= sy && y <= sy + sh;
}

bool LoudnessOverTimeControl::OnHoldButton(int x, int y) const
{
  return x >= holdButton.left && x <= holdButton.Right() && y >= holdButton.top && y <= holdButton.Bottom();
}

void LoudnessOverTimeControl::HandleMouseDown(int x, int y, const IMouseMod&)
{
  dragging.store(true, std::memory_order_relaxed);
  if (InPlotColumn(x, y))
  {
    thresholdGrabbed = true;
  }
  else if (InNavigator(x, y))
  {
    const double right = navigator.Right();
    const bool onWindow = x >= right - timeWindow.hi * navigator.width - grabTolerance &&
                          x <= right - timeWindow.lo * navigator.width + grabTolerance;
    if (!onWindow)
      timeWindow.CentreOn((right - x) / navigator.width);
    timeWindowGrabbed = true;
  }
  else if (OnScaleBar(x, y))
  {
    const int yw = static_cast<int>(scaleBar.Bottom() - dbWindow.hi * scaleBar.height);
    const int extent = static_cast<int>(scaleBar.height * (dbWindow.hi - dbWindow.lo));
    if (!(y >= yw - 5 && y <= yw + extent + 5))
      dbWindow.CentreOn((scaleBar.Bottom() - y) / scaleBar.height);
    dbWindowGrabbed = true;
  }
  else if (OnHoldButton(x, y))
  {
    hold.store(!IsHeld(), std::memory_order_relaxed);
  }
  SetDirty();
  HandleStripClick(x, y);
}

void LoudnessOverTimeControl::HandleMouseUp(int, int, const IMouseMod&)
{
  dragging.store(false, std::memory_order_relaxed);
  thresholdGrabbed = false;
  timeWindowGrabbed = false;
  dbWindowGrabbed = false;
}

void LoudnessOverTimeControl::SetThresholdFromGui(double norm)
{
  thresholdNorm.store(norm, std::memory_order_relaxed);
  thresholdDb.store(kThresholdSpanDb * norm + kThresholdMinDb, std::memory_order_relaxed);
  if (plug)
    plug->SetParameterFromGUI(thresholdParam, norm);
  if (thresholdKnob)
    thresholdKnob->ShowParameterValue(norm);
  SetDirty();
}

void LoudnessOverTimeControl::HandleMouseDrag(int, int, int dX, int dY, const IMouseMod&)
{
  if (thresholdGrabbed)
  {
    // The line follows the mouse: a pixel is visibleDbSpan / plot height dB; up raises it.
    const double pixelsPerNorm = kThresholdSpanDb / VisibleDbSpan() * plotArea.height;
    SetThresholdFromGui(Clamp01(ThresholdNorm() - dY / pixelsPerNorm));
  }
  else if (timeWindowGrabbed)
  {
    // Sideways scrolls (right towards newer blocks), clearly vertical zooms (down narrows).
    if (std::abs(dX) >= std::abs(dY))
      timeWindow.MoveBy(dX / navigator.width);
    else if (std::abs(dY) >= 5 * std::abs(dX))
    {
      if (dY > 0)
        timeWindow.Shrink(dY * zoomStep, kHistorySeconds, minTimeSpan);
      else
        timeWindow.Grow(-dY * zoomStep, 2.0);
    }
    SetDirty();
  }
  else if (dbWindowGrabbed)
  {
    dbWindow.MoveBy(dY / scaleBar.height);   // down towards lower levels
    SetDirty();
  }
  timeWindow.Limit();
}

void LoudnessOverTimeControl::HandleMouseDoubleClick(int x, int y, const IMouseMod& mod)
{
  HandleMouseDown(x, y, mod);
  if (!InPlotColumn(x, y))
    return;
  // The threshold jumps to the level at the clicked height.
  const double dB = (plotArea.bottom - y) / plotArea.height * VisibleDbSpan() + VisibleBottomDb();
  SetThresholdFromGui(Clamp01((dB - kThresholdMinDb) / kThresholdSpanDb));
}

void LoudnessOverTimeControl::HandleMouseWheel(int x, int y, const IMouseMod&, int delta)
{
  FractionWindow* window = nullptr;
  double unit = 0.0, minSpan = 0.0;
  if (InNavigator(x, y))
  {
    window = &timeWindow;
    unit = kHistorySeconds;
    minSpan = minTimeSpan;
  }
  else if (OnScaleBar(x, y))
  {
    window = &dbWindow;
    unit = kDbRange;
    minSpan = minDbSpan;
  }
  if (!window || delta == 0)
    return;
  // Down narrows, up widens.
  if (delta < 0)
    window->Shrink(-delta * zoomStep, unit, minSpan);
  else
    window->Grow(delta * zoomStep, 1.0);
  window->Limit();
  SetDirty();
}
