#include "plugin/editor/views/loudness/LoudnessOverTimeControl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/IPluginBase.h"
#include "platform/cairo/vcairo_gui.h"
#include "platform/cairo/vcairo_shapes.h"
#include "platform/cairo/vcairo_text_painter.h"

namespace
{
// The layout's cuts and insets, in pixels.
constexpr double kBottomPanel = 30.0;  // the navigator's row under the plot
constexpr double kSideColumn = 30.0;   // the scale bar's and the "Hold" button's column
constexpr double kInset = 3.0;         // plot inset; navigator and "Hold" inset in their row
constexpr double kScaleGap = 3.0;      // between plot and scale bar
constexpr double kCornerRadius = 2.0;  // of the plot, the navigator, the scale bar, "Hold"
}  // namespace

// ---- construction

LoudnessOverTimeControl::LoudnessOverTimeControl(IPluginBase* plug, vcairo_context* context,
                                                 IRECT rect, LevelHistory& levels, int stream,
                                                 const CurveParams& curve_, ParamLink& threshold)
    : VisualizerBase(plug, context, rect, &levels.SettingsAt(stream)),
      curve(curve_),
      thresholdEdit(threshold)
{
  history.Connect(&levels.StreamAt(stream));
  const ViewRect bottom = CutSidePanel(Side::kBottom, kBottomPanel);
  InsetPlotArea(kInset, kInset, kSideColumn, 0.0);

  navigator = ViewRectAt(bottom.left + kInset, bottom.top + kInset,
                         bottom.Width() - kInset - kSideColumn, bottom.Height() - 2 * kInset);
  holdButton = ViewRectAt(navigator.right + kInset, navigator.top, kSideColumn - 2 * kInset,
                          bottom.Height() - 2 * kInset);
  scaleBar = ViewRectAt(plotArea.right + kScaleGap, plotArea.top, kSideColumn - 2 * kScaleGap,
                        plotArea.Height());

  textPainter = std::make_unique<vcairo_text_painter>(context);
  scale = std::make_unique<LoudnessScale>(scaleBar, context);
  mouse = std::make_unique<LoudnessMouse>(LoudnessMouse::Layout{
      plotArea.left, plotArea.right, plotArea.bottom, navigator, scaleBar, holdButton});
}

LoudnessOverTimeControl::~LoudnessOverTimeControl() = default;

LoudnessOverTimeControl::Drawing::Drawing(const IRECT& rect, const ViewRect& plotBox,
                                          const ViewRect& navigatorBox)
    : staticLayer(rect), plot(plotBox, rect.W()), navigator(navigatorBox, rect.W())
{}

void LoudnessOverTimeControl::OpenDrawing()
{
  if (!drawing)
    MakeDrawing();
}

void LoudnessOverTimeControl::CloseDrawing()
{
  drawing.reset();
  VisualizerBase::CloseDrawing();
}

void LoudnessOverTimeControl::MakeDrawing()
{
  drawing = std::make_unique<Drawing>(rect, plotArea, navigator);
  outlinesBuilt = false;
}

// ---- the curve

double LoudnessOverTimeControl::ThresholdDb() const
{
  return dragging ? thresholdEdit.Link().ValueAt(dragThresholdNorm) : curve.ThresholdDb();
}

double LoudnessOverTimeControl::ThresholdNorm() const
{
  return dragging ? dragThresholdNorm : thresholdEdit.Link().PositionOf(curve.ThresholdDb());
}

// ---- the tick (editor thread)

// The one step of the view's animation: the points recorded since the last tick, the
// outlines of what they and the windows show, and what a frame must repaint of them.
void LoudnessOverTimeControl::IdleTick()
{
  RepaintOnChange({ThresholdNorm(), Ratio(), Mix()});
  if (!drawing)
    MakeDrawing();
  const bool wasSilent = silent;
  const bool recorded = history.Update(ChannelMode()) || drained;
  drained = false;
  if (recorded)
    silent = HistorySilent();
  if (recorded || !outlinesBuilt || !(timeWindow == builtWindow))
    BuildOutlines();
  // Points of silence moving on under a silent history change no pixel (a host that goes on
  // processing while its transport stands).
  moving = recorded && !(wasSilent && silent);
  shownFillTop = fillTop;
  fillTop = PlotFillTop();
}

bool LoudnessOverTimeControl::NeedsRedraw() { return IControl::NeedsRedraw() || moving; }

bool LoudnessOverTimeControl::HistorySilent() const
{
  const std::vector<double>& values = history.Values();
  return std::all_of(values.begin(), values.end(), [](double v) { return v == 0.0; });
}

// The plot and the navigator, with the gap of frame between them, from the highest level the
// plot showed or shows down: above it the plot is the same grey and threshold line.
IRECT LoudnessOverTimeControl::AnimatedArea()
{
  ViewRect strips{std::min(plotArea.left, navigator.left), plotArea.top,
                  std::max(plotArea.right, navigator.right), navigator.bottom};
  // A row more for the anti-aliasing of the outline's top.
  if (drawing)
    strips.top = std::max(strips.top, std::min(fillTop, shownFillTop) - 1.0);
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
  LevelMap(plotArea.bottom, plotArea.Height(), &y0, &k);
  return std::min(std::floor(y0 - highest * k), plotArea.bottom);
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
// changes how they are drawn.
void LoudnessOverTimeControl::BuildOutlines()
{
  const int32_t points = LevelHistory::kPoints;
  const uint64_t newest = history.End() - 1;
  const double span = std::max(timeWindow.hi - timeWindow.lo, 0.0);
  const double* values = history.Values().data();
  drawing->plot.Outline().Build(
      values, points, newest,
      {plotArea.right, plotArea.Width(), timeWindow.lo * points, span * points});
  drawing->navigator.Outline().Build(
      values, points, newest,
      {navigator.right, navigator.Width(), 0.0, static_cast<double>(points)});
  outlinesBuilt = true;
  builtWindow = timeWindow;
}

// ---- drawing

int LoudnessOverTimeControl::GradientStops(LevelGradient::Stop* stops) const
{
  const double thr = ThresholdDb();
  return gradient.Stops((thr - VisibleBottomDb()) / VisibleDbSpan(),
                        gradient.Warmth(thr, VisibleTopDb(), Ratio(), Mix()), stops);
}

// Value v stands at y0 - v * k: y0 is where the dB window puts LoudnessLevel::kMinDb (at or
// below the strip's bottom), k the pixels of the whole level range.
void LoudnessOverTimeControl::LevelMap(double bottom, double height, double* y0, double* k) const
{
  const double span = VisibleDbSpan();
  *y0 = bottom + (VisibleBottomDb() - LoudnessLevel::kMinDb) / span * height;
  *k = LoudnessLevel::kDbRange / span * height;
}

void LoudnessOverTimeControl::DrawHoldButton(cairo_t* cr)
{
  const ViewRect& b = holdButton;
  palette::SetSource(cr, IsHeld() ? palette::kHoldYellow : palette::kLightGrey);
  rounded_rectangle(b.left, b.top, b.Width(), b.Height(), kCornerRadius);
  cairo_fill(cr);
  palette::SetSource(cr, palette::kInk);
  textPainter->draw_text(cr, "Hold", TruncatedRect(b), vcairo_text_painter::kCentre,
                         vcairo_text_painter::kMiddle, 8.0);
}

void LoudnessOverTimeControl::DrawScaleBar(cairo_t* cr)
{
  const ViewRect& s = scaleBar;
  palette::SetSource(cr, palette::kPlotGrey);
  rounded_rectangle(s.left, s.top, s.Width(), s.Height(), kCornerRadius);
  cairo_fill(cr);

  scale->Draw(cr, *textPainter, dbWindow);
}

// What the static layer shows: the strip's buttons, "Hold" and the dB window's brackets.
uint64_t LoudnessOverTimeControl::StaticKey() const
{
  uint64_t key = LayerKey() << 1 | (IsHeld() ? 1 : 0);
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
  const ViewRect& nav = navigator;
  palette::SetSource(cr, palette::kPlotGrey);
  rounded_rectangle(nav.left, nav.top, nav.Width(), nav.Height(), kCornerRadius);
  cairo_fill(cr);
  DrawHoldButton(cr);
  DrawScaleBar(cr);
  DrawStrip();
}

// The plot y of the threshold; outside the dB window it falls outside the clip.
void LoudnessOverTimeControl::DrawThresholdLine(cairo_t* cr)
{
  const ViewRect& plot = plotArea;
  const double yT = plot.top + (VisibleTopDb() - ThresholdDb()) / VisibleDbSpan() * plot.Height();
  cairo_save(cr);
  cairo_rectangle(cr, plot.left, plot.top, plot.Width(), plot.Height());
  cairo_clip(cr);
  palette::SetSource(cr, palette::kMarkerGrey);
  cairo_set_line_width(cr, 1.5);
  cairo_move_to(cr, plot.left, yT);
  cairo_line_to(cr, plot.right, yT);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Frame grey over what lies inside a box and outside its rounded rectangle: the box and the
// rounded rectangle filled together by the even-odd rule, whose shared edges cancel.
void LoudnessOverTimeControl::MaskCorners(cairo_t* cr, const ViewRect& b)
{
  palette::SetSource(cr, palette::kFrameGrey);
  cairo_new_path(cr);
  cairo_rectangle(cr, b.left, b.top, b.Width(), b.Height());
  vcairo_rounded_rectangle(cr, b.left, b.top, b.Width(), b.Height(), kCornerRadius);
  cairo_save(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(cr);
  cairo_restore(cr);
}

bool LoudnessOverTimeControl::Draw(IGraphics*)
{
  cairo_t* cr = BeginViewDraw();
  if (!cr)
    return IsHidden();
  if (!drawing)  // not ticked since its storage was released: nothing to draw from
  {
    end_draw();
    return false;
  }
  drawing->staticLayer.PaintOrDraw(cr, StaticKey(), [this](cairo_t* c) { DrawStaticLayer(c); });
  // The plot's area, the threshold over it, then the navigator's.
  LevelGradient::Stop stops[LevelGradient::kMaxStops];
  const int count = GradientStops(stops);
  drawing->plot.PaintGradient(stops, count);
  drawing->navigator.PaintGradient(stops, count);
  double y0, k;
  LevelMap(plotArea.bottom, plotArea.Height(), &y0, &k);
  drawing->plot.Fill(cr, y0, k);
  DrawThresholdLine(cr);
  LevelMap(navigator.bottom, navigator.Height(), &y0, &k);
  drawing->navigator.Fill(cr, y0, k);
  MaskCorners(cr, plotArea);
  MaskCorners(cr, navigator);
  DrawTimeBrackets(cr, navigator, timeWindow);
  end_draw();
  return true;
}

// ---- mouse (editor thread)

void LoudnessOverTimeControl::HandleMouseDown(int x, int y, const IMouseMod&)
{
  thresholdEdit.End();  // of a press whose release never came
  dragThresholdNorm = ThresholdNorm();
  dragging = true;
  if (mouse->Press(x, y, timeWindow, dbWindow) == LoudnessMouse::Target::kHold)
    settings->hold.store(!IsHeld(), std::memory_order_relaxed);
  RequestRedraw();
  // What was recorded up to the press keeps the channel choice it was recorded under.
  drained = history.Update(ChannelMode()) || drained;
  HandleStripClick(x, y);
}

void LoudnessOverTimeControl::HandleMouseUp(int, int, const IMouseMod&)
{
  dragging = false;
  mouse->Release();
  thresholdEdit.End();
}

void LoudnessOverTimeControl::SetThresholdFromGui(double dB)
{
  dragThresholdNorm = thresholdEdit.Link().PositionOf(dB);
  thresholdEdit.MoveTo(dragThresholdNorm);
  RequestRedraw();
}

void LoudnessOverTimeControl::HandleMouseDrag(int, int, int dX, int dY, const IMouseMod&)
{
  // The line follows the mouse: a pixel is VisibleDbSpan() / plot height dB; up raises it.
  if (mouse->Grabbed() == LoudnessMouse::Target::kThreshold)
    SetThresholdFromGui(ThresholdDb() - dY * VisibleDbSpan() / plotArea.Height());
  else if (mouse->DragWindow(dX, dY, timeWindow, dbWindow))
    RequestRedraw();
  timeWindow.Limit();
}

void LoudnessOverTimeControl::HandleMouseDoubleClick(int x, int y, const IMouseMod& mod)
{
  HandleMouseDown(x, y, mod);
  if (!mouse->InPlotColumn(x, y))
    return;
  // The threshold jumps to the level at the clicked height, as an edit of its own.
  SetThresholdFromGui((plotArea.bottom - y) / plotArea.Height() * VisibleDbSpan() +
                      VisibleBottomDb());
  thresholdEdit.End();
}

void LoudnessOverTimeControl::HandleMouseWheel(int x, int y, const IMouseMod&, int delta)
{
  if (mouse->Wheel(x, y, delta, timeWindow, dbWindow))
    RequestRedraw();
}
