#include "plugin/editor/views/loudness/LoudnessOverTimeControl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/IPluginBase.h"
#include "platform/cairo/vcairo_context.h"
#include "platform/cairo/vcairo_font.h"
#include "platform/cairo/vcairo_text_painter.h"
#include "platform/graphics/IGraphics.h"
#include "plugin/ParamSpec.h"
#include "plugin/dynamics/Decibels.h"
#include "plugin/editor/boxes/FormatValueText.h"

namespace
{
constexpr double kThresholdMinDb = SpecOf(kThreshold).minValue;
constexpr double kThresholdSpanDb = SpecOf(kThreshold).maxValue - kThresholdMinDb;
// The layout's cuts and insets, in pixels.
constexpr double kBottomPanel = 30.0;  // the navigator's row under the plot
constexpr double kSideColumn = 30.0;   // the scale bar's and the "Hold" button's column
constexpr double kInset = 3.0;         // plot inset; navigator and "Hold" inset in their row
constexpr double kScaleGap = 3.0;      // between plot and scale bar
constexpr double kCornerRadius = 2.0;  // of the plot, the navigator, the scale bar, "Hold"
constexpr double kPi = 3.14159265358979323846;

constexpr std::array<double, 4> kInk{0.2, 0.2, 0.2, 1.0};
constexpr std::array<double, 4> kLineGrey{0.8, 0.8, 0.8, 1.0};

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

IRECT TruncatedRect(double l, double t, double r, double b)
{
  return IRECT(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b));
}
}  // namespace

// ---- construction

LoudnessOverTimeControl::LoudnessOverTimeControl(IPluginBase* plug, vcairo_context* context,
                                                 IRECT rect, LevelHistory& levels, int stream,
                                                 const CurveParams& curve_)
    : VisualizerBase(plug, context, rect, &levels.SettingsAt(stream)),
      curve(curve_),
      settings(levels.SettingsAt(stream))
{
  history.Connect(&levels.StreamAt(stream));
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
  scaleBar = {plotArea.right + kScaleGap, plotArea.top, kSideColumn - 2 * kScaleGap,
              plotArea.height};

  textPainter = std::make_unique<vcairo_text_painter>(context);
  scale = std::make_unique<LoudnessScale>(scaleBar, context);
  mouse = std::make_unique<LoudnessMouse>(LoudnessMouse::Layout{
      plotArea.left, plotArea.right, plotArea.bottom, navigator, scaleBar, holdButton});
}

LoudnessOverTimeControl::~LoudnessOverTimeControl() = default;

LoudnessOverTimeControl::Drawing::Drawing(const IRECT& rect, const Box& plotBox,
                                          const Box& navigatorBox)
    : staticLayer(rect), plot(plotBox, rect.W()), navigator(navigatorBox, rect.W())
{}

void LoudnessOverTimeControl::OpenDrawing()
{
  if (!drawing)
    MakeDrawing();
}

void LoudnessOverTimeControl::CloseDrawing() { drawing.reset(); }

void LoudnessOverTimeControl::MakeDrawing()
{
  drawing = std::make_unique<Drawing>(
      rect, Box{plotArea.left, plotArea.top, plotArea.width, plotArea.height}, navigator);
  builtMode = -1;  // new outlines to build
}

// ---- level values

double LoudnessOverTimeControl::LevelValue(double peak)
{
  // No offset: silence is minus infinity and gives 0, like the floor.
  const double dB = std::log(std::fabs(peak)) * dynamics::kDbPerNeper;
  const double value = (dB - kMinDb) / kDbRange;
  return value >= 0.0 ? std::min(value, 1.0) : 0.0;  // NaN gives 0 too
}

double LoudnessOverTimeControl::LevelValue(const LevelHistory::Peaks& peaks, int32_t channelMode)
{
  return LevelValue(ChooseChannel(channelMode, peaks.left, peaks.right));
}

// ---- the curve

double LoudnessOverTimeControl::ThresholdDb() const
{
  return dragging ? kThresholdSpanDb * dragThresholdNorm + kThresholdMinDb : curve.ThresholdDb();
}

double LoudnessOverTimeControl::ThresholdNorm() const
{
  return dragging ? dragThresholdNorm : (curve.ThresholdDb() - kThresholdMinDb) / kThresholdSpanDb;
}

void LoudnessOverTimeControl::IdleTick() { RepaintOnChange({ThresholdNorm(), Ratio(), Mix()}); }

// ---- the drawn copy of the history (editor thread)

bool LoudnessOverTimeControl::NeedsRedraw()
{
  if (IControl::NeedsRedraw())
    return true;
  if (!history.HasPending())
    return false;
  if (!drawnSilent)
    return true;
  // Points of silence moving on under a silent history change no pixel (a host that goes on
  // processing while its transport stands).
  history.Update(ChannelMode());
  return !HistorySilent();
}

bool LoudnessOverTimeControl::HistorySilent() const
{
  const std::vector<double>& values = history.Values();
  return std::all_of(values.begin(), values.end(), [](double v) { return v == 0.0; });
}

// The plot and the navigator, with the gap of frame between them, from the highest level the
// plot showed or shows down: above it the plot is the same grey and threshold line.
IRECT LoudnessOverTimeControl::AnimatedArea()
{
  ViewRect strips;
  strips.left = std::min(plotArea.left, navigator.left);
  strips.top = plotArea.top;
  strips.right = std::max(plotArea.right, navigator.Right());
  strips.bottom = navigator.Bottom();
  if (GetGraphics() && drawing)
  {
    BuildOutlines(GetGraphics()->TickCount());
    // A row more for the anti-aliasing of the outline's top.
    strips.top = std::max(strips.top, std::min(PlotFillTop(), drawnFillTop) - 1.0);
  }
  return PixelBounds(strips);
}

// The outline's highest vertex bounds the fill: the curve through the points never rises
// above the levels it joins, and a column's step stands at its level.
double LoudnessOverTimeControl::PlotFillTop() const
{
  const HistoryOutline& outline = drawing->plot.Outline();
  const double* values = outline.Values();
  const double highest = outline.VertexCount() > 0
                             ? *std::max_element(values, values + outline.VertexCount())
                             : 0.0;
  double y0, k;
  LevelMap(plotArea.bottom, plotArea.height, &y0, &k);
  return std::min(std::floor(y0 - highest * k), plotArea.bottom);
}

const std::vector<double>& LoudnessOverTimeControl::History()
{
  history.Update(ChannelMode());
  return history.Values();
}

void LoudnessOverTimeControl::SetTimeWindow(FractionWindow w)
{
  timeWindow = w;
  RequestRedraw();
}

void LoudnessOverTimeControl::SetDbWindow(FractionWindow w)
{
  dbWindow = w;
  RequestRedraw();
}

// The outlines in level values (x in pixels): the y map is linear, so the dB window only
// changes how they are drawn. Rebuilt at most once a tick, and only when the history, the
// channel mode or the time window changed.
void LoudnessOverTimeControl::BuildOutlines(uint64_t tick)
{
  if (tick != 0 && tick == builtTick)
    return;
  builtTick = tick;
  history.Update(ChannelMode());
  if (history.End() == builtEnd && history.Mode() == builtMode && timeWindow.lo == builtWindow.lo &&
      timeWindow.hi == builtWindow.hi)
    return;
  const uint64_t newest = history.End() - 1;
  const double span = std::max(timeWindow.hi - timeWindow.lo, 0.0);
  const double* values = history.Values().data();
  drawing->plot.Outline().Build(
      values, kHistoryPoints, newest,
      {plotArea.right, plotArea.width, timeWindow.lo * kHistoryPoints, span * kHistoryPoints});
  drawing->navigator.Outline().Build(
      values, kHistoryPoints, newest,
      {navigator.Right(), navigator.width, 0.0, static_cast<double>(kHistoryPoints)});
  builtEnd = history.End();
  builtMode = history.Mode();
  builtWindow = timeWindow;
}

// ---- drawing

int LoudnessOverTimeControl::GradientStops(GradientStop* stops) const
{
  const double thr = ThresholdDb();
  return gradient.Stops((thr - VisibleBottomDb()) / VisibleDbSpan(),
                        gradient.Warmth(thr, VisibleTopDb(), Ratio(), Mix()), stops);
}

// Value v stands at y0 - v * k: y0 is where the dB window puts kMinDb (at or below the
// strip's bottom), k the pixels of the whole level range.
void LoudnessOverTimeControl::LevelMap(double bottom, double height, double* y0, double* k) const
{
  const double span = VisibleDbSpan();
  *y0 = bottom + (VisibleBottomDb() - kMinDb) / span * height;
  *k = kDbRange / span * height;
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

  scale->Draw(cr, *textPainter, dbWindow);
}

// What the static layer shows: the strip's buttons, "Hold" and the dB window's brackets.
uint64_t LoudnessOverTimeControl::StaticKey() const
{
  uint64_t key = (ShownButtons().to_ulong() << kButtonCount | SelectedButtons().to_ulong()) << 1 |
                 (IsHeld() ? 1 : 0);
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

// The plot y of the threshold; outside the dB window it falls outside the clip.
void LoudnessOverTimeControl::DrawThresholdLine(cairo_t* cr)
{
  const Box plot{plotArea.left, plotArea.top, plotArea.width, plotArea.height};
  const double yT = plot.top +
                    ((VisibleTopDb() - kThresholdMinDb) - kThresholdSpanDb * ThresholdNorm()) /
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
  if (!drawing)
    MakeDrawing();
  BuildOutlines(graphics ? graphics->TickCount() : 0);
  drawnSilent = HistorySilent();
  drawnFillTop = PlotFillTop();
  const uint64_t key = StaticKey();
  drawing->staticLayer.PaintOrDraw(cr, key, [this](cairo_t* c) { DrawStaticLayer(c); });
  // The plot's area, the threshold over it, then the navigator's.
  GradientStop stops[kMaxStops];
  const int count = GradientStops(stops);
  drawing->plot.PaintGradient(stops, count);
  drawing->navigator.PaintGradient(stops, count);
  double y0, k;
  LevelMap(plotArea.top + plotArea.height, plotArea.height, &y0, &k);
  drawing->plot.Fill(cr, y0, k);
  DrawThresholdLine(cr);
  LevelMap(navigator.Bottom(), navigator.height, &y0, &k);
  drawing->navigator.Fill(cr, y0, k);
  const Box plot{plotArea.left, plotArea.top, plotArea.width, plotArea.height};
  RoundCorners(cr, plot);
  RoundCorners(cr, navigator);
  DrawTimeBrackets(cr, navigator, timeWindow);
  end_draw();
  return true;
}

// ---- mouse (editor thread)

void LoudnessOverTimeControl::HandleMouseDown(int x, int y, const IMouseMod&)
{
  dragThresholdNorm = ThresholdNorm();
  dragging = true;
  if (mouse->Press(x, y, timeWindow, dbWindow) == LoudnessMouse::Target::kHold)
    settings.hold.store(!IsHeld(), std::memory_order_relaxed);
  RequestRedraw();
  HandleStripClick(x, y);
}

void LoudnessOverTimeControl::HandleMouseUp(int, int, const IMouseMod&)
{
  dragging = false;
  mouse->Release();
}

void LoudnessOverTimeControl::SetThresholdFromGui(double norm)
{
  dragThresholdNorm = norm;
  if (plug)
    plug->SetParameterFromGUI(thresholdParam, norm);
  if (thresholdKnob)
    thresholdKnob->ShowParameterValue(norm);
  RequestRedraw();
}

void LoudnessOverTimeControl::HandleMouseDrag(int, int, int dX, int dY, const IMouseMod&)
{
  if (mouse->Grabbed() == LoudnessMouse::Target::kThreshold)
  {
    // The line follows the mouse: a pixel is visibleDbSpan / plot height dB; up raises it.
    const double pixelsPerNorm = kThresholdSpanDb / VisibleDbSpan() * plotArea.height;
    SetThresholdFromGui(Clamp01(ThresholdNorm() - dY / pixelsPerNorm));
  }
  else if (mouse->DragWindow(dX, dY, timeWindow, dbWindow))
    RequestRedraw();
  timeWindow.Limit();
}

void LoudnessOverTimeControl::HandleMouseDoubleClick(int x, int y, const IMouseMod& mod)
{
  HandleMouseDown(x, y, mod);
  if (!mouse->InPlotColumn(x, y))
    return;
  // The threshold jumps to the level at the clicked height.
  const double dB = (plotArea.bottom - y) / plotArea.height * VisibleDbSpan() + VisibleBottomDb();
  SetThresholdFromGui(Clamp01((dB - kThresholdMinDb) / kThresholdSpanDb));
}

void LoudnessOverTimeControl::HandleMouseWheel(int x, int y, const IMouseMod&, int delta)
{
  if (mouse->Wheel(x, y, delta, timeWindow, dbWindow))
    RequestRedraw();
}
