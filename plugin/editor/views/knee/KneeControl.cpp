#include "plugin/editor/views/knee/KneeControl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/IPluginBase.h"
#include "plugin/editor/Palette.h"

namespace
{
constexpr double kWheelStep = -0.002;  // ratio position per notch: up lowers the ratio
}  // namespace

KneeControl::KneeControl(IPluginBase* plug, vcairo_context* context, IRECT rect, KneeFeed& feed_,
                         const CurveParams& curve_, ParamLink& threshold, ParamLink& ratio)
    : VisualizerBase(plug, context, rect, &feed_.Settings()),
      feed(feed_),
      curve(curve_),
      thresholdEdit(threshold),
      ratioEdit(ratio),
      background(rect)
{
  InsetPlotArea(3.0);
  filledPlot.emplace(PixelBounds(plotArea));
}

KneeControl::~KneeControl() { KneeControl::CloseDrawing(); }

void KneeControl::OpenDrawing()
{
  if (gradientImage)
    return;
  const int width = std::max(1, static_cast<int>(std::ceil(plotArea.Width())));
  gradientImage = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, 1);
  gradientPattern = cairo_pattern_create_for_surface(gradientImage);
  cairo_pattern_set_extend(gradientPattern, CAIRO_EXTEND_REPEAT);
  // The image's first column lies at the plot's left edge.
  cairo_matrix_t shift;
  cairo_matrix_init_translate(&shift, -plotArea.left, 0.0);
  cairo_pattern_set_matrix(gradientPattern, &shift);
  gradientKey = {std::nan(""), 0.0, 0.0};  // nothing rendered yet
}

void KneeControl::CloseDrawing()
{
  if (gradientPattern)
    cairo_pattern_destroy(gradientPattern);
  if (gradientImage)
    cairo_surface_destroy(gradientImage);
  gradientPattern = nullptr;
  gradientImage = nullptr;
  background.Release();
  filledPlot->Release();
  VisualizerBase::CloseDrawing();
}

double KneeControl::ThresholdDb() const
{
  return dragging ? thresholdEdit.Link().ValueAt(dragThresholdNorm) : curve.ThresholdDb();
}

double KneeControl::ThresholdNorm() const
{
  return dragging ? dragThresholdNorm : thresholdEdit.Link().PositionOf(curve.ThresholdDb());
}

double KneeControl::Ratio() const
{
  return dragging ? ratioEdit.Link().ValueAt(dragRatioNorm) : curve.Ratio();
}

double KneeControl::RatioNorm() const
{
  return dragging ? dragRatioNorm : ratioEdit.Link().PositionOf(curve.Ratio());
}

void KneeControl::IdleTick()
{
  RepaintOnChange({ThresholdNorm(), RatioNorm(), Mix()});
  // A new block's level: strictly below the display, the display falls.
  if (const double* level = feed.Take())
  {
    inputLevelDb = *level;
    levelFalling = inputLevelDb < shownLevelDb;
  }
  for (int i = FramesDue(); i > 0; --i)
    StepLevel(FrameRate());
}

// ---- mouse

// From the press on, the view draws the drag's own threshold and ratio, starting from the
// record's; from the release on, the record's again.
void KneeControl::HandleMouseDown(int x, int y, const IMouseMod&)
{
  EndEdits();  // of a press whose release never came
  dragThresholdNorm = ThresholdNorm();
  dragRatioNorm = RatioNorm();
  dragging = true;
  HandleStripClick(x, y);
}

void KneeControl::HandleMouseUp(int, int, const IMouseMod&)
{
  dragging = false;
  EndEdits();
}

void KneeControl::EndEdits()
{
  thresholdEdit.End();
  ratioEdit.End();
}

void KneeControl::HandleMouseOver(int, int, const IMouseMod&) {}

void KneeControl::SetThresholdFromGui(double norm)
{
  dragThresholdNorm = norm;
  thresholdEdit.MoveTo(norm);
  RequestRedraw();
}

void KneeControl::SetRatioFromGui(double norm)
{
  dragRatioNorm = norm;
  ratioEdit.MoveTo(norm);
  RequestRedraw();
}

void KneeControl::HandleMouseDrag(int, int, int dX, int dY, const IMouseMod&)
{
  // Right raises the threshold; down raises the ratio (the curve above the knee bends down).
  if (std::abs(dX) >= std::abs(dY))
    SetThresholdFromGui(Clamp01(ThresholdNorm() + dX / dragScaleX));
  else
    SetRatioFromGui(Clamp01(RatioNorm() + dY / dragScaleY));
}

// A turn is an edit of its own, unless it comes while a press is held: then it joins the
// press's edit of the ratio.
void KneeControl::HandleMouseWheel(int, int, const IMouseMod&, int delta)
{
  SetRatioFromGui(Clamp01(RatioNorm() + delta * kWheelStep));
  if (!dragging)
    ratioEdit.End();
}

// ---- drawing

void KneeControl::StepLevel(double fps)
{
  double shown = shownLevelDb;
  if (levelFalling)
    shown -= fallRate / fps;  // not bounded by the input: the next block judges again
  else
    shown = std::min(inputLevelDb, shown + riseRate / fps);
  shownLevelDb = std::clamp(shown, KneeFeed::kFloorDb, kTopDb);
}

int KneeControl::GradientStops(LevelGradient::Stop* stops) const
{
  const double thr = ThresholdDb();
  return gradient.Stops((thr - KneeFeed::kFloorDb) / kRangeDb,
                        gradient.Warmth(thr, kTopDb, Ratio(), Mix()), stops);
}

cairo_pattern_t* KneeControl::GradientSource()
{
  OpenDrawing();  // a no-op once open
  const std::array<double, 3> key{ThresholdDb(), Ratio(), Mix()};
  if (key != gradientKey)
  {
    gradientKey = key;
    LevelGradient::Stop stops[LevelGradient::kMaxStops];
    const int count = GradientStops(stops);
    PaintLevelGradient(gradientImage, stops, count, 0.0, 0.0, plotArea.Width(), 0.0);
  }
  return gradientPattern;
}

double KneeControl::LevelFraction() const
{
  return Clamp01((shownLevelDb - KneeFeed::kFloorDb) / kRangeDb);
}

// One scale for both axes, so that the 1:1 line is a diagonal; a plot that is not square
// shows the range cut off along its shorter side.
double KneeControl::PlotScale() const { return std::max(plotArea.Width(), plotArea.Height()); }

double KneeControl::CurveHeight(double level) const
{
  const double s = PlotScale();
  const double thrN = (ThresholdDb() - KneeFeed::kFloorDb) / kRangeDb;
  if (level <= thrN)
    return level * s;
  return thrN * s + (level - thrN) / Ratio() * s;
}

bool KneeControl::NeedsRedraw() { return IsDirty() || LevelFraction() != drawnLevel; }

// The fill between the two levels lies under the curve, which is highest at the higher one;
// a pixel around it takes the anti-aliasing of the fill's edges.
IRECT KneeControl::LevelChange(double fromLevel, double toLevel) const
{
  const double lo = std::min(fromLevel, toLevel), hi = std::max(fromLevel, toLevel);
  const double s = PlotScale(), L = plotArea.left, B = plotArea.bottom;
  const ViewRect change{L + lo * s, B - CurveHeight(hi), L + hi * s, B};
  return PixelBounds(change, 1).Intersection(PixelBounds(plotArea));
}

IRECT KneeControl::AnimatedArea()
{
  if (drawnLevel < 0.0)
    return GetDrawRECT();
  return LevelChange(drawnLevel, LevelFraction());
}

// Everything but the level's fill as a hash: the layers show it.
uint64_t KneeControl::PlotKey() const
{
  uint64_t key = 0xcbf29ce484222325ULL;
  for (double v : {ThresholdDb(), ThresholdNorm(), Ratio(), RatioNorm(), Mix()})
  {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    key = (key ^ bits) * 0x100000001b3ULL;
  }
  return key;
}

// The view as the conventions draw it with the fill up to `level` (0 none, 1 under the whole
// curve).
void KneeControl::PaintView(cairo_t* cr, double level)
{
  const double L = plotArea.left, B = plotArea.bottom;
  const double thrN = (ThresholdDb() - KneeFeed::kFloorDb) / kRangeDb;
  const double slope = 1.0 / Ratio();
  const double s = PlotScale();

  cairo_save(cr);
  DrawFrameAndPlot(cr, UninsetPlotArea());
  cairo_set_line_width(cr, 2.0);

  // The level area: under the curve from the floor up to the level.
  if (level > 0.0)
  {
    cairo_move_to(cr, L, B);
    if (thrN >= level)
    {
      cairo_line_to(cr, L + level * s, B - level * s);
    }
    else
    {
      cairo_line_to(cr, L + thrN * s, B - thrN * s);
      cairo_line_to(cr, L + level * s, B - thrN * s - (level - thrN) * slope * s);
    }
    cairo_line_to(cr, L + level * s, B);
    cairo_close_path(cr);
    cairo_set_source(cr, GradientSource());
    cairo_fill(cr);
  }

  // The curve; above the knee the 1:1 line dashed, for comparison, once there is a slope.
  palette::SetSource(cr, palette::kCurveGrey);
  if (slope <= 0.98)
  {
    const double dash[] = {10.0, 10.0};
    cairo_set_dash(cr, dash, 2, 0.0);
    cairo_move_to(cr, L + thrN * s, B - thrN * s);
    cairo_line_to(cr, L + s, B - s);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0.0);
  }
  cairo_move_to(cr, L, B);
  cairo_line_to(cr, L + thrN * s, B - thrN * s);
  cairo_line_to(cr, L + s, B - thrN * s - (1.0 - thrN) * slope * s);
  cairo_stroke(cr);
  cairo_restore(cr);
  DrawStrip();
}

// Whole columns are copies; the column the level's edge cuts takes the filled plot in the
// part it covers, as anti-aliasing would. Every step is on whole pixels, so a pass over part
// of the view gives the same pixels as a pass over all of it.
void KneeControl::PaintFill(cairo_t* cr, uint64_t plotKey, double edge)
{
  const double column = std::floor(edge), cover = edge - column;
  cairo_save(cr);
  cairo_rectangle(cr, plotArea.left, plotArea.top, column - plotArea.left, plotArea.Height());
  cairo_clip(cr);
  filledPlot->Paint(cr, plotKey);
  cairo_restore(cr);
  if (cover <= 0.0)
    return;
  cairo_save(cr);
  cairo_rectangle(cr, column, plotArea.top, 1.0, plotArea.Height());
  cairo_clip(cr);
  cairo_push_group(cr);
  filledPlot->Paint(cr, plotKey);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, cover);
  cairo_restore(cr);
}

// A frame paints the view without fill from one kept layer and, left of the level, the plot
// filled under the whole curve from another: two copies, whatever the curve, and the same
// pixels whichever part of the view the pass repaints. Both layers are drawn and kept by a
// pass over the whole view (a new curve or strip selection asks for one).
bool KneeControl::Draw(IGraphics*)
{
  cairo_t* cr = BeginViewDraw();
  if (!cr)
    return IsHidden();

  const uint64_t plotKey = PlotKey();
  const uint64_t key = (plotKey ^ LayerKey()) * 0x100000001b3ULL;
  if (!filledPlot->Holds(plotKey))
  {
    PaintView(cr, 1.0);
    filledPlot->Keep(cr, plotKey);
  }
  background.PaintOrDraw(cr, key, [this](cairo_t* c) { PaintView(c, 0.0); });
  const double levelN = LevelFraction();
  if (filledPlot->Holds(plotKey))
    PaintFill(cr, plotKey, plotArea.left + levelN * PlotScale());
  else
    PaintView(cr, levelN);  // a pass too small to keep the layers from
  end_draw();
  drawnLevel = levelN;
  return true;
}
