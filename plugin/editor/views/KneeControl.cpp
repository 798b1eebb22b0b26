/*
 * Draws a compressor's static curve: output against input on one shared scale, following the 1:1
 * line up to the threshold and a slope of one over the ratio above it, with the area under the
 * curve filled by a gradient up to the shown input level. SetThreshold, SetRatio and SetMix store
 * host values in atomics. A drag or wheel writes the same atomics, sends the parameter to the
 * plug-in and moves its knob; while a drag lasts, the host setters leave threshold and ratio
 * alone. Each Draw first steps the shown level by the frames due, then paints.
 */
#include "plugin/editor/views/KneeControl.h"

#include <algorithm>
#include <cmath>

#include "core/IPluginBase.h"
#include "platform/graphics/IGraphics.h"
#include "plugin/ParamSpec.h"
#include "plugin/editor/Palette.h"

namespace
{
constexpr double kThresholdMinDb = SpecOf(kThreshold).minValue;
constexpr double kThresholdSpanDb = SpecOf(kThreshold).maxValue - kThresholdMinDb;
constexpr double kRatioMin = SpecOf(kRatio).minValue;
constexpr double kRatioSpan = SpecOf(kRatio).maxValue - kRatioMin;
constexpr double kWheelStep = -0.002;  // ratio norm per notch: up lowers the ratio

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
double RatioAt(double norm) { return kRatioSpan * norm + kRatioMin; }
}  // namespace

KneeControl::KneeControl(IPluginBase* plug, vcairo_context* context, IRECT rect)
    : VisualizerBase(plug, context, rect)
{
  InsetPlotArea(3.0);
}

KneeControl::~KneeControl() { KneeControl::CloseDrawing(); }

void KneeControl::OpenDrawing()
{
  if (gradientImage)
    return;
  // At least one pixel wide, so an empty plot still gets a surface. The gradient varies only
  // across x, so one row repeated by the pattern covers the whole plot.
  const int width = std::max(1, static_cast<int>(std::ceil(plotArea.width)));
  gradientImage = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, 1);
  gradientPattern = cairo_pattern_create_for_surface(gradientImage);
  cairo_pattern_set_extend(gradientPattern, CAIRO_EXTEND_REPEAT);
  // The image's first column lies at the plot's left edge.
  cairo_matrix_t shift;
  cairo_matrix_init_translate(&shift, -plotArea.left, 0.0);
  cairo_pattern_set_matrix(gradientPattern, &shift);
  // NaN compares unequal to every threshold, so the first GradientSource after opening always
  // renders the image.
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
  VisualizerBase::CloseDrawing();
}

void KneeControl::SetThreshold(double dB)
{
  if (IsDragging())
    return;
  thresholdDb.store(dB, std::memory_order_relaxed);
  // Both forms are kept; a threshold halfway between the spec's minimum and maximum stores norm
  // 0.5.
  thresholdNorm.store((dB - kThresholdMinDb) / kThresholdSpanDb, std::memory_order_relaxed);
}

void KneeControl::SetRatio(double r)
{
  if (IsDragging())
    return;
  ratio.store(r, std::memory_order_relaxed);
  ratioNorm.store((r - kRatioMin) / kRatioSpan, std::memory_order_relaxed);
}

void KneeControl::SetMix(double m) { mix.store(m, std::memory_order_relaxed); }

// ---- mouse

void KneeControl::HandleMouseDown(int x, int y, const IMouseMod&)
{
  // Set before the click is handled, so any threshold or ratio arriving from outside during the
  // press is dropped.
  dragging.store(true, std::memory_order_relaxed);
  HandleStripClick(x, y);
}

void KneeControl::HandleMouseUp(int, int, const IMouseMod&)
{
  dragging.store(false, std::memory_order_relaxed);
}

void KneeControl::HandleMouseOver(int, int, const IMouseMod&) {}

void KneeControl::SetThresholdFromGui(double norm)
{
  thresholdNorm.store(norm, std::memory_order_relaxed);
  thresholdDb.store(kThresholdSpanDb * norm + kThresholdMinDb, std::memory_order_relaxed);
  if (plug)
    plug->SetParameterFromGUI(thresholdParam, norm);
  if (thresholdKnob)
    thresholdKnob->ShowParameterValue(norm);
}

void KneeControl::SetRatioFromGui(double norm)
{
  ratioNorm.store(norm, std::memory_order_relaxed);
  ratio.store(RatioAt(norm), std::memory_order_relaxed);
  if (plug)
    plug->SetParameterFromGUI(ratioParam, norm);
  if (ratioKnob)
    ratioKnob->ShowParameterValue(norm);
}

void KneeControl::HandleMouseDrag(int, int, int dX, int dY, const IMouseMod&)
{
  // Right raises the threshold; down raises the ratio (the curve above the knee bends down).
  if (std::abs(dX) >= std::abs(dY))
    SetThresholdFromGui(Clamp01(ThresholdNorm() + dX / dragScaleX));
  else
    SetRatioFromGui(Clamp01(RatioNorm() + dY / dragScaleY));
}

void KneeControl::HandleMouseWheel(int, int, const IMouseMod&, int delta)
{
  // kWheelStep is negative, so a notch of +1 lowers the ratio norm by 0.002, clamped to 0..1 as
  // the drag is.
  SetRatioFromGui(std::max(std::min(RatioNorm() + delta * kWheelStep, 1.0), 0.0));
}

// ---- drawing

void KneeControl::StepLevel(double fps)
{
  double shown = feed.ShownLevelDb();
  if (feed.LevelFalling())
    shown -= fallRate / fps;  // not bounded by the input: the next block judges again
  else
    shown = std::min(feed.InputLevelDb(), shown + riseRate / fps);
  // The falling branch has no lower bound of its own; this clamp stops it at the floor.
  feed.SetShownLevelDb(std::clamp(shown, kFloorDb, kTopDb));
}

int KneeControl::GradientStops(LevelGradient::Stop* stops) const
{
  const double thr = ThresholdDb();
  return gradient.Stops((thr - kFloorDb) / kRangeDb, gradient.Warmth(thr, kTopDb, Ratio(), Mix()),
                        stops);
}

cairo_pattern_t* KneeControl::GradientSource()
{
  OpenDrawing();  // a no-op once open
  const std::array<double, 3> key{ThresholdDb(), Ratio(), Mix()};
  // Only a change of threshold, ratio or mix repaints the one-row image; the pattern keeps
  // pointing at the same surface.
  if (key != gradientKey)
  {
    gradientKey = key;
    LevelGradient::Stop stops[LevelGradient::kMaxStops];
    const int count = GradientStops(stops);
    PaintLevelGradient(gradientImage, stops, count, 0.0, 0.0, plotArea.width, 0.0);
  }
  return gradientPattern;
}

bool KneeControl::Draw(IGraphics* graphics)
{
  cairo_t* cr = BeginViewDraw();
  // With no context, a hidden view reports success and a visible one failure.
  if (!cr)
    return IsHidden();
  if (graphics && graphics->frameRate > 0)
    frameRate = graphics->frameRate;
  // The step uses the graphics' frame rate when it gives one, otherwise the last rate seen.
  for (int i = motion.FramesToAdvance(graphics); i > 0; --i)
    StepLevel(frameRate);

  const double L = plotArea.left, B = plotArea.bottom;
  const double levelN = Clamp01((feed.ShownLevelDb() - kFloorDb) / kRangeDb);
  const double thrN = (ThresholdDb() - kFloorDb) / kRangeDb;
  const double slope = 1.0 / RatioAt(RatioNorm());
  // One scale for both axes, so that the 1:1 line is a diagonal; a plot that is not square
  // shows the range cut off along its shorter side.
  const double s = std::max(plotArea.width, plotArea.height);

  DrawFrameAndPlot(cr, UninsetPlotArea());
  cairo_set_line_width(cr, 2.0);

  // The level area: under the curve from the floor up to the displayed level.
  cairo_move_to(cr, L, B);
  // Below the knee the area is a triangle on the 1:1 line; above it, the top edge bends to the
  // compressed slope. With thrN 0.5, levelN 0.75 and slope 0.25, the top right corner sits 0.5 +
  // 0.25 × 0.25 = 0.5625 of s above the bottom.
  if (thrN >= levelN)
  {
    cairo_line_to(cr, L + levelN * s, B - levelN * s);
  }
  else
  {
    cairo_line_to(cr, L + thrN * s, B - thrN * s);
    cairo_line_to(cr, L + levelN * s, B - thrN * s - (levelN - thrN) * slope * s);
  }
  cairo_line_to(cr, L + levelN * s, B);
  cairo_close_path(cr);
  cairo_set_source(cr, GradientSource());
  cairo_fill(cr);

  // The curve; above the knee the 1:1 line dashed, for comparison, once there is a slope.
  SetSource(cr, palette::kCurveGrey);
  // A slope above 0.98, a ratio under about 1.02, draws no dashed line.
  if (slope <= 0.98)
  {
    const double dash[] = {10.0, 10.0};
    cairo_set_dash(cr, dash, 2, 0.0);
    cairo_move_to(cr, L + thrN * s, B - thrN * s);
    cairo_line_to(cr, L + s, B - s);
    cairo_stroke(cr);
    // The dash is cleared here; otherwise the curve stroked next would be dashed too.
    cairo_set_dash(cr, nullptr, 0, 0.0);
  }
  cairo_move_to(cr, L, B);
  cairo_line_to(cr, L + thrN * s, B - thrN * s);
  // The curve ends at the top of the range, x = s, at output thrN + (1 − thrN) × slope.
  cairo_line_to(cr, L + s, B - thrN * s - (1.0 - thrN) * slope * s);
  cairo_stroke(cr);

  cairo_reset_clip(cr);
  FinishDraw(cr);
  return true;
}
