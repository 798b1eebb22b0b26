#include "plugin/editor/views/KneeControl.h"

#include <algorithm>
#include <cmath>

#include "core/IPluginBase.h"
#include "platform/graphics/IGraphics.h"
#include "plugin/dynamics/Decibels.h"

namespace
{
constexpr double kThresholdMinDb = -36.0;   // the Threshold parameter's range
constexpr double kThresholdSpanDb = 36.0;
constexpr double kRatioMin = 1.0;           // the Ratio parameter's range
constexpr double kRatioSpan = 9.0;
constexpr double kWheelStep = -0.002;       // ratio norm per notch: up lowers the ratio

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

std::array<double, 4> Blend(const std::array<double, 4>& a, const std::array<double, 4>& b, double t)
{
  std::array<double, 4> c;
  for (std::size_t i = 0; i < 4; ++i)
    c[i] = std::clamp(a[i] + (b[i] - a[i]) * t, 0.0, 1.0);   // beyond b the colour saturates
  return c;
}
}  // namespace

KneeControl::KneeControl(IPluginBase* plug, vcairo_context* context, IRECT rect)
    : VisualizerBase(plug, context, rect)
{
  InsetPlotArea(3.0);
}

KneeControl::~KneeControl()
{
  if (gradientPattern)
    cairo_pattern_destroy(gradientPattern);
  if (gradientImage)
    cairo_surface_destroy(gradientImage);
}

void KneeControl::SetThreshold(double dB)
{
  if (IsDragging())
    return;
  thresholdDb.store(dB, std::memory_order_relaxed);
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

void KneeControl::FeedPeaks(double peakLeft, double peakRight)
{
  double x;
  switch (ChannelMode())
  {
  case kLeftChannel: x = peakLeft; break;
  case kRightChannel: x = peakRight; break;
  default: x = (peakLeft + peakRight) * 0.5; break;
  }
  const double level = dynamics::LevelDb(x, kFloorDb);
  inputLevelDb.store(level, std::memory_order_relaxed);
  // Strictly below: an unchanged level holds the display where it is.
  levelFalling.store(level < DisplayedLevelDb() ? 1 : 0, std::memory_order_relaxed);
}

// ---- mouse

void KneeControl::HandleMouseDown(int x, int y, const IMouseMod&)
{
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
  ratio.store(kRatioSpan * norm + kRatioMin, std::memory_order_relaxed);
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
  SetRatioFromGui(std::max(std::min(RatioNorm() + delta * kWheelStep, 1.0), 0.0));
}

// ---- drawing

void KneeControl::StepLevel(double fps)
{
  double shown = DisplayedLevelDb();
  if (LevelFalling())
    shown -= fallRate / fps;   // not bounded by the input: the next block judges again
  else
    shown = std::min(InputLevelDb(), shown + riseRate / fps);
  displayedLevelDb.store(std::clamp(shown, kFloorDb, kTopDb), std::memory_order_relaxed);
}

int KneeControl::GradientStops(GradientStop* stops) const
{
  const double m = Mix();
  const double r = Ratio();
  const double thrN = (ThresholdDb() - kFloorDb) / kRangeDb;
  // g1: what is left of an 8 dB reduction after the dry/wet mix, in units of 8 dB;
  // g2: the static curve's reduction at the top of the range, in the same units.
  const double ref = referenceLevelDb;
  const double red = referenceReductionDb;
  const double mixed = (1.0 - m) * dynamics::DbToAmplitude(ref) + m * dynamics::DbToAmplitude(ref - red);
  const double g1 = (ref - std::log10(mixed) * 20.0) / red;
  const double g2 = (1.0 - 1.0 / r) * (kTopDb - ThresholdDb()) / red;
  const double g = g1 * g2;
  const double p = gradientSplit;

  int n = 0;
  stops[n++] = {0.0, colourBelow};
  stops[n++] = {thrN, colourBelow};
  if (g >= 0.0 && g <= p)
  {
    stops[n++] = {1.0, Blend(colourBelow, colourMid, 2.0 * g)};
  }
  else if (g > p && g <= 1.0)
  {
    stops[n++] = {thrN + (1.0 - thrN) * p / g, colourMid};
    stops[n++] = {1.0, Blend(colourMid, colourHigh, (g - p) / p)};
  }
  else if (g > 1.0)
  {
    stops[n++] = {thrN + (1.0 - thrN) * p / g, colourMid};
    stops[n++] = {thrN + (1.0 - thrN) / g, colourHigh};
    stops[n++] = {1.0, colourHigh};
  }
  return n;
}

cairo_pattern_t* KneeControl::GradientSource()
{
  const std::array<double, 3> key{ThresholdDb(), Ratio(), Mix()};
  const int width = std::max(1, static_cast<int>(std::ceil(plotArea.width)));
  if (!gradientImage)
  {
    gradientImage = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, 1);
    gradientPattern = cairo_pattern_create_for_surface(gradientImage);
    cairo_pattern_set_extend(gradientPattern, CAIRO_EXTEND_REPEAT);
    gradientKey = {std::nan(""), 0.0, 0.0};
  }
  if (key != gradientKey)
  {
    gradientKey = key;
    cairo_t* image = cairo_create(gradientImage);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0.0, 0.0, plotArea.width, 0.0);
    GradientStop stops[5];
    const int count = GradientStops(stops);
    for (int i = 0; i < count; ++i)
    {
      const auto& c = stops[i].colour;
      cairo_pattern_add_color_stop_rgba(gradient, stops[i].offset, c[0], c[1], c[2], c[3]);
    }
    cairo_set_source(image, gradient);
    cairo_set_operator(image, CAIRO_OPERATOR_SOURCE);
    cairo_paint(image);
    cairo_pattern_destroy(gradient);
    cairo_destroy(image);
  }
  // The image's first column lies at the plot's left edge.
  cairo_matrix_t shift;
  cairo_matrix_init_translate(&shift, -plotArea.left, 0.0);
  cairo_pattern_set_matrix(gradientPattern, &shift);
  return gradientPattern;
}

bool KneeControl::Draw(IGraphics* graphics)
{
  cairo_t* cr = BeginViewDraw();
  if (!cr)
    return IsHidden();
  if (graphics && graphics->frameRate > 0)
    frameRate = graphics->frameRate;
  for (int i = motion.FramesToAdvance(graphics); i > 0; --i)
    StepLevel(frameRate);

  const double L = plotArea.left, B = plotArea.bottom;
  const double levelN = Clamp01((DisplayedLevelDb() - kFloorDb) / kRangeDb);
  const double thrN = (ThresholdDb() - kFloorDb) / kRangeDb;
  const double slope = 1.0 / (9.0 * RatioNorm() + 1.0);
  // One scale for both axes, so that the 1:1 line is a diagonal; a plot that is not square
  // shows the range cut off along its shorter side.
  const double s = std::max(plotArea.width, plotArea.height);

  DrawFrameAndPlot(cr, UninsetPlotArea());
  cairo_set_line_width(cr, 2.0);

  // The level area: under the curve from the floor up to the displayed level.
  cairo_move_to(cr, L, B);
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
  cairo_set_source_rgba(cr, 0.65, 0.65, 0.65, 1.0);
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

  cairo_reset_clip(cr);
  FinishDraw(cr);
  return true;
}
