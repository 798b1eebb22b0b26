#include "plugin/editor/views/LoudnessOverTimeControl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/IPluginBase.h"
#include "platform/cairo/vcairo_context.h"
#include "platform/cairo/vcairo_font.h"
#include "platform/cairo/vcairo_text_painter.h"
#include "platform/graphics/IGraphics.h"
#include "plugin/dynamics/Decibels.h"
#include "plugin/editor/boxes/FormatValueText.h"

namespace
{
constexpr double kThresholdMinDb = -36.0;   // the Threshold parameter's range
constexpr double kThresholdSpanDb = 36.0;
constexpr double kLabelSize = 8.0;        // the scale labels' and the "Hold" text's size
// Pixels the scale bar's brackets keep from a label's ink, sideways and above or below: a
// bracket's end in line with a label, closer than a gap, reads as a stroke through it.
constexpr double kLabelGapX = 3.0;
constexpr double kLabelGapY = 1.0;

// The layout's cuts and insets, in pixels.
constexpr double kBottomPanel = 30.0;    // the navigator's row under the plot
constexpr double kSideColumn = 30.0;     // the scale bar's and the "Hold" button's column
constexpr double kInset = 3.0;           // plot inset; navigator and "Hold" inset in their row
constexpr double kScaleGap = 3.0;        // between plot and scale bar
constexpr double kCornerRadius = 2.0;    // of the plot, the navigator, the scale bar, "Hold"
constexpr double kPi = 3.14159265358979323846;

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
      shown(static_cast<size_t>(kHistoryPoints), 0.0),
      incoming(static_cast<size_t>(kHistoryPoints)),
      plotOutline(rect.W()),
      navigatorOutline(rect.W()),
      staticLayer(rect)
{
  history.SetSampleRate(plugin ? plugin->SampleRate() : 44100.0);
  shownEnd = history.End();
  shownMode = ChannelMode();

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
  // The face the painter draws the labels in, as it took it: measured to keep the scale
  // bar's brackets off the labels.
  if (context && context->font_loaded() && context->font_face())
    labelFace = cairo_font_face_reference(context->font_face());
  const auto image = [](double width, double height) {
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(std::max(width, 1.0))),
                                      static_cast<int>(std::ceil(std::max(height, 1.0))));
  };
  plotFill = image(plotArea.width, plotArea.height);
  navigatorFill = image(navigator.width, navigator.height);
  const auto columns = [](double l, double t, double w, double h) {
    return std::make_unique<ColumnCoverage>(static_cast<int>(l), static_cast<int>(t), static_cast<int>(std::ceil(w)),
                                            static_cast<int>(std::ceil(h)));
  };
  plotColumns = columns(plotArea.left, plotArea.top, plotArea.width, plotArea.height);
  navigatorColumns = columns(navigator.left, navigator.top, navigator.width, navigator.height);
}

LoudnessOverTimeControl::~LoudnessOverTimeControl()
{
  if (labelFace)
    cairo_font_face_destroy(labelFace);
  cairo_surface_destroy(plotFill);
  cairo_surface_destroy(navigatorFill);
}

// ---- recording (audio thread, or the host's thread; always under the plug-in's lock)

double LoudnessOverTimeControl::LevelValue(double peak)
{
  // No offset: silence is minus infinity and gives 0, like the floor.
  const double dB = std::log(std::fabs(peak)) * dynamics::kDbPerNeper;
  const double value = (dB - kMinDb) / kDbRange;
  return value >= 0.0 ? std::min(value, 1.0) : 0.0;   // NaN gives 0 too
}

double LoudnessOverTimeControl::LevelValue(const LevelHistory::Peaks& peaks, int32_t channelMode)
{
  switch (channelMode)
  {
  case kLeftChannel: return LevelValue(peaks.left);
  case kRightChannel: return LevelValue(peaks.right);
  default: return LevelValue((static_cast<double>(peaks.left) + peaks.right) * 0.5);
  }
}

void LoudnessOverTimeControl::AnalyseBlock(const double* inLeft, const double* inRight, int32_t frames)
{
  // Held, nothing is recorded; afterwards the next point starts with the next block.
  if (IsHeld())
  {
    paused = true;
    return;
  }
  if (paused)
  {
    history.DropPartialPoint();
    paused = false;
  }
  const double rate = plugin ? plugin->SampleRate() : history.SampleRate();
  if (rate != history.SampleRate())
    history.SetSampleRate(rate);
  history.Record(inLeft, inRight, frames);
}

void LoudnessOverTimeControl::PrepareForAudio(double rate, int32_t)
{
  if (rate != history.SampleRate())
    history.SetSampleRate(rate);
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

// Copies the points completed since the last copy (all of them after a change of channel
// mode) behind the ones it has; false when nothing new was recorded, or when the recording
// kept overwriting what was being copied (drawing then keeps the copy it has and tries
// again at the next frame).
bool LoudnessOverTimeControl::FetchHistory()
{
  const int32_t mode = ChannelMode();
  for (int attempt = 0; attempt < 4; ++attempt)
  {
    const uint64_t end = history.End();
    if (end == shownEnd && mode == shownMode)
      return false;
    const int32_t fresh = mode != shownMode ? kHistoryPoints
                                            : static_cast<int32_t>(std::min<uint64_t>(end - shownEnd, kHistoryPoints));
    if (!history.Read(end, fresh, incoming.data()))
      continue;
    std::copy_backward(shown.begin(), shown.end() - fresh, shown.end());
    for (int32_t i = 0; i < fresh; ++i)
      shown[static_cast<size_t>(i)] = LevelValue(incoming[static_cast<size_t>(i)], mode);
    shownEnd = end;
    shownMode = mode;
    return true;
  }
  return false;
}

bool LoudnessOverTimeControl::NeedsRedraw()
{
  return IControl::NeedsRedraw() || history.End() != shownEnd;
}

const std::vector<double>& LoudnessOverTimeControl::History()
{
  FetchHistory();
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

// The outlines in level values (x in pixels): the y map is linear, so the dB window only
// changes how they are drawn. Rebuilt at most once a tick, and only when the history, the
// channel mode or the time window changed.
void LoudnessOverTimeControl::BuildOutlines(uint64_t tick)
{
  if (tick != 0 && tick == builtTick)
    return;
  builtTick = tick;
  FetchHistory();
  if (shownEnd == builtEnd && shownMode == builtMode && timeWindow.lo == builtWindow.lo &&
      timeWindow.hi == builtWindow.hi)
    return;
  const uint64_t newest = shownEnd - 1;
  const double span = std::max(timeWindow.hi - timeWindow.lo, 0.0);
  plotOutline.Build(shown.data(), kHistoryPoints, newest,
                    {plotArea.right, plotArea.width, timeWindow.lo * kHistoryPoints, span * kHistoryPoints});
  navigatorOutline.Build(shown.data(), kHistoryPoints, newest,
                         {navigator.Right(), navigator.width, 0.0, static_cast<double>(kHistoryPoints)});
  builtEnd = shownEnd;
  builtMode = shownMode;
  builtWindow = timeWindow;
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

// Value v stands at y0 - v * k: y0 is where the dB window puts kMinDb (at or below the
// strip's bottom), k the pixels of the whole level range. A smooth outline is filled as a
// path through its curve; the steps of crowded columns as column coverage.
void LoudnessOverTimeControl::FillLevelArea(cairo_t* cr, const HistoryOutline& outline, ColumnCoverage& columns,
                                            double bottom, double height) const
{
  const int n = outline.VertexCount();
  if (n < 2)
    return;
  const double* x = outline.X();
  const double* v = outline.Values();
  const double span = VisibleDbSpan();
  const double y0 = bottom + (VisibleBottomDb() - kMinDb) / span * height;
  const double k = kDbRange / span * height;
  if (!outline.Smooth())
  {
    // Pairs of vertices: a column's right and left top corner.
    columns.Clear();
    for (int i = 1; i < n; i += 2)
      columns.Cover(static_cast<int>(x[i]), y0 - v[i] * k);
    columns.Paint(cr);
    return;
  }
  const SmoothCurve& curve = outline.Curve();
  const double* c1x = curve.FirstX();
  const double* c1y = curve.FirstY();
  const double* c2x = curve.SecondX();
  const double* c2y = curve.SecondY();
  cairo_new_path(cr);
  cairo_move_to(cr, x[0], y0);
  cairo_line_to(cr, x[0], y0 - v[0] * k);
  for (int i = 0; i + 1 < n; ++i)
    cairo_curve_to(cr, c1x[i], y0 - c1y[i] * k, c2x[i], y0 - c2y[i] * k, x[i + 1], y0 - v[i + 1] * k);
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
                           vcairo_text_painter::kCentre, vcairo_text_painter::kMiddle, kLabelSize);
  }

  // The brackets pass around the labels: an end that falls on a label would strike it out.
  cairo_save(cr);
  ClipOutLabels(cr);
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
  cairo_restore(cr);
}

// Clips to the scale bar (with room for the brackets' line width) without the labels' ink,
// each grown by the gaps. The ink is measured as the painter lays the text out:
// centred by its advance, the baseline centred by the face's ascent and descent in the same
// rectangle. The path outlives the font settings restored below; the clip is the caller's.
void LoudnessOverTimeControl::ClipOutLabels(cairo_t* cr)
{
  const Box& s = scaleBar;
  cairo_font_face_t* face = labelFace ? labelFace : vcairo_default_font_face();
  if (!face)
    return;
  cairo_new_path(cr);
  cairo_rectangle(cr, s.left - 2, s.top - 2, s.width + 4, s.height + 4);
  cairo_save(cr);
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, kLabelSize);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  for (double label : scaleLabels)
  {
    char text[32];
    FormatValueText(label, 0, text, sizeof text);
    const double y = s.top + s.height - (label - kMinDb) / kDbRange * s.height;
    const IRECT r = TruncatedRect(s.left, y - 20, s.Right(), y + 20);
    cairo_text_extents_t ink;
    cairo_text_extents(cr, text, &ink);
    const double originX = r.L + (r.W() - vcairo_text_advance(cr, text)) / 2.0;
    const double baseline = r.T + (r.H() - (font.ascent + font.descent)) / 2.0 + font.ascent;
    // Whole pixels, so that the brackets' ends stay crisp wherever the glyphs fall.
    const double x0 = std::floor(originX + ink.x_bearing - kLabelGapX);
    const double y0 = std::floor(baseline + ink.y_bearing - kLabelGapY);
    const double x1 = std::ceil(originX + ink.x_bearing + ink.width + kLabelGapX);
    const double y1 = std::ceil(baseline + ink.y_bearing + ink.height + kLabelGapY);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  }
  cairo_restore(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_clip(cr);
}

// What the static layer shows: the strip's buttons, "Hold" and the dB window's brackets.
uint64_t LoudnessOverTimeControl::StaticKey() const
{
  uint64_t key = (ShownButtons().to_ulong() << kButtonCount | SelectedButtons().to_ulong()) << 1 | (IsHeld() ? 1 : 0);
  for (double v : {dbWindow.lo, dbWindow.hi})
  {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    key = (key ^ bits) * 0x100000001b3ULL;
  }
  return key;
}

// Everything but the history, its threshold line and the time window's brackets.
void LoudnessOverTimeControl::DrawStaticLayer(cairo_t* cr)
{
  cairo_save(cr);
  DrawFrameAndPlot(cr, frameRect);
  cairo_restore(cr);
  const Box& nav = navigator;
  SetSource(cr, kPlotGrey);
  rounded_rectangle(nav.left, nav.top, nav.width, nav.height, kCornerRadius);
  cairo_fill(cr);
  DrawHoldButton(cr);
  DrawScaleBar(cr);
  DrawStrip();
}

// The fill's gradient painted once into an image per strip, again only when its stops
// change: a copy of it costs far less than a gradient computed pixel by pixel.
void LoudnessOverTimeControl::PaintFillImages()
{
  GradientStop stops[kMaxStops];
  const int count = GradientStops(stops);
  const auto same = [](const GradientStop& a, const GradientStop& b) {
    return a.offset == b.offset && a.colour == b.colour;
  };
  if (count == paintedStopCount && std::equal(stops, stops + count, paintedStops.begin(), same))
    return;
  for (cairo_surface_t* image : {plotFill, navigatorFill})
  {
    const double height = cairo_image_surface_get_height(image);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0.0, height, 0.0, 0.0);
    for (int i = 0; i < count; ++i)
    {
      const auto& c = stops[i].colour;
      cairo_pattern_add_color_stop_rgba(gradient, stops[i].offset, c[0], c[1], c[2], c[3]);
    }
    cairo_t* paint = cairo_create(image);
    cairo_set_operator(paint, CAIRO_OPERATOR_SOURCE);
    cairo_set_source(paint, gradient);
    cairo_paint(paint);
    cairo_destroy(paint);
    cairo_pattern_destroy(gradient);
    cairo_surface_flush(image);
  }
  std::copy(stops, stops + count, paintedStops.begin());
  paintedStopCount = count;
}

// The history's area in a strip, clipped to the strip's rectangle: a rectangular clip costs
// cairo next to nothing, where the rounded one makes it mask every pixel (RoundCorners puts
// the corners back).
void LoudnessOverTimeControl::FillStrip(cairo_t* cr, const HistoryOutline& outline, ColumnCoverage& columns,
                                        cairo_surface_t* fill, const Box& box)
{
  cairo_save(cr);
  cairo_rectangle(cr, box.left, box.top, box.width, box.height);
  cairo_clip(cr);
  cairo_set_source_surface(cr, fill, box.left, box.top);
  FillLevelArea(cr, outline, columns, box.Bottom(), box.height);
  cairo_restore(cr);
}

// Frame grey over what lies outside the rounded corners of a box.
void LoudnessOverTimeControl::RoundCorners(cairo_t* cr, const Box& b)
{
  const double r = kCornerRadius, l = b.left, t = b.top, R = b.Right(), B = b.Bottom();
  SetSource(cr, kFrameGrey);
  cairo_move_to(cr, l, t);
  cairo_line_to(cr, l + r, t);
  cairo_arc_negative(cr, l + r, t + r, r, -kPi / 2, kPi);
  cairo_close_path(cr);
  cairo_move_to(cr, R, t);
  cairo_line_to(cr, R, t + r);
  cairo_arc_negative(cr, R - r, t + r, r, 0.0, -kPi / 2);
  cairo_close_path(cr);
  cairo_move_to(cr, R, B);
  cairo_line_to(cr, R - r, B);
  cairo_arc_negative(cr, R - r, B - r, r, kPi / 2, 0.0);
  cairo_close_path(cr);
  cairo_move_to(cr, l, B);
  cairo_line_to(cr, l, B - r);
  cairo_arc_negative(cr, l + r, B - r, r, kPi, kPi / 2);
  cairo_close_path(cr);
  cairo_fill(cr);
}

bool LoudnessOverTimeControl::Draw(IGraphics* graphics)
{
  cairo_t* cr = BeginViewDraw();
  if (!cr)
    return IsHidden();
  BuildOutlines(graphics ? graphics->TickCount() : 0);
  const uint64_t key = StaticKey();
  if (!staticLayer.Paint(cr, key))
  {
    DrawStaticLayer(cr);
    staticLayer.Keep(cr, key);
  }
  PaintFillImages();

  const Box plot{plotArea.left, plotArea.top, plotArea.width, plotArea.height};
  FillStrip(cr, plotOutline, *plotColumns, plotFill, plot);
  // The plot y of the threshold; outside the dB window it falls outside the clip.
  const double yT = plot.top + ((VisibleTopDb() - kThresholdMinDb) - kThresholdSpanDb * ThresholdNorm()) /
                                   VisibleDbSpan() * plot.height;
  cairo_save(cr);
  cairo_rectangle(cr, plot.left, plot.top, plot.width, plot.height);
  cairo_clip(cr);
  SetSource(cr, kLineGrey);
  cairo_set_line_width(cr, 1.5);
  cairo_move_to(cr, plot.left, yT);
  cairo_line_to(cr, plot.Right(), yT);
  cairo_stroke(cr);
  cairo_restore(cr);
  FillStrip(cr, navigatorOutline, *navigatorColumns, navigatorFill, navigator);
  RoundCorners(cr, plot);
  RoundCorners(cr, navigator);
  DrawTimeBrackets(cr);
  end_draw();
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
