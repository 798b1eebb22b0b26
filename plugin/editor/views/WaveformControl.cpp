#include "plugin/editor/views/WaveformControl.h"

#include <array>

#include "platform/cairo/vcairo_text_painter.h"

namespace
{
constexpr double kCurveAlpha = 0.95;
constexpr double kCornerRadius = 2.0;
constexpr double kSurround = 3.0;  // the dark ring around the button
constexpr int kHoldHitMargin = 5;  // a press this close to the button counts

// +1 on the plot's top edge, -1 on its bottom edge, once the plot is inset by d.
WaveformFeed FeedFor(const ViewRect& plot, double d)
{
  const double bottom = plot.bottom - d, height = plot.height - 2 * d;
  return WaveformFeed(bottom - height * 0.5, height * 0.5);
}
}  // namespace

WaveformControl::WaveformControl(IPluginBase* plug, vcairo_context* context, IRECT rect)
    : VisualizerBase(plug, context, rect),
      holdPainter(std::make_unique<vcairo_text_painter>(context)),
      feed(FeedFor(plotArea, 3.0))
{
  // The button sits flush with the plot's lower right corner once the plot is inset.
  holdLeft = plotArea.right - holdWidth - kSurround;
  holdTop = plotArea.bottom - holdHeight - kSurround;
  InsetPlotArea(3.0);
}

WaveformControl::~WaveformControl() = default;

void WaveformControl::OpenDrawing()
{
  if (feed.IsOpen())
    return;
  feed.Open();
  std::array<double, 4> green = kCurveGreen;
  green[3] = kCurveAlpha;
  curve = std::make_unique<WaveformCurve>(plotArea, green);
}

void WaveformControl::CloseDrawing()
{
  drawn = nullptr;
  curve.reset();
  feed.Close();
}

// ---- audio thread

void WaveformControl::AnalyseBlock(const double* inLeft, const double* inRight,
                                   const double* outLeft, const double* outRight,
                                   int32_t blockLength)
{
  // Read once: the source and channel chosen for the whole block.
  const bool output = SignalSource() == kOutputSource;
  const double* l = output ? outLeft : inLeft;
  const double* r = output ? outRight : inRight;
  if (!l || !r)
    return;
  // One channel, or the mean of both.
  const int32_t mode = ChannelMode();
  const bool both = mode != kLeftChannel && mode != kRightChannel;
  feed.AnalyseBlock(mode == kRightChannel ? r : l, both ? r : nullptr, blockLength, IsHolding());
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
  if (const WaveformPoints* fresh = curve ? feed.Take() : nullptr)
  {
    drawn = fresh;
    curve->Build(*fresh);
  }
  // Before the first recorded block the view draws nothing at all.
  if (!drawn || IsHidden())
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
  holdPainter->draw_text(cr, "Hold", label, vcairo_text_painter::kCentre,
                         vcairo_text_painter::kMiddle, 8.0);
}
