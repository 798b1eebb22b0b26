#include "plugin/editor/views/waveform/WaveformControl.h"

#include <algorithm>
#include <cmath>

#include "platform/cairo/vcairo_shapes.h"
#include "platform/cairo/vcairo_text_painter.h"

namespace
{
constexpr double kCurveAlpha = 0.95;
constexpr double kCornerRadius = 2.0;
constexpr double kSurround = 3.0;  // the dark ring around the button
constexpr int kHoldHitMargin = 5;  // a press this close to the button counts

}  // namespace

WaveformControl::WaveformControl(IPluginBase* plug, vcairo_context* context, IRECT rect,
                                 WaveformFeed& feed_)
    : VisualizerBase(plug, context, rect, &feed_.Settings()),
      holdPainter(std::make_unique<vcairo_text_painter>(context)),
      feed(feed_)
{
  // The button sits flush with the plot's lower right corner once the plot is inset.
  holdLeft = plotArea.right - holdWidth - kSurround;
  holdTop = plotArea.bottom - holdHeight - kSurround;
  InsetPlotArea(3.0);
}

WaveformControl::~WaveformControl() = default;

void WaveformControl::OpenDrawing()
{
  if (!curve)
  {
    curve = std::make_unique<WaveformCurve>(plotArea, kCornerRadius,
                                            palette::Faded(palette::kCurveGreen, kCurveAlpha));
    // A block held over the closing is drawn as it was.
    if (drawn)
      curve->Build(*drawn);
  }
  if (!staticLayer)
    staticLayer = std::make_unique<LayerCache>(GetDrawRECT());
}

void WaveformControl::CloseDrawing()
{
  if (!feed.IsOpen())
    drawn = nullptr;
  curve.reset();
  staticLayer.reset();
  holdImage.reset();
  drawnCurve = IRECT();
  curveMoved = false;
  VisualizerBase::CloseDrawing();
}

// ---- mouse

void WaveformControl::HandleMouseDown(int x, int y, const IMouseMod&)
{
  const IRECT b = TruncatedRect(HoldButton());
  if (x >= b.L - kHoldHitMargin && x <= b.R + kHoldHitMargin && y >= b.T - kHoldHitMargin &&
      y <= b.B + kHoldHitMargin)
  {
    feed.Settings().hold.store(!IsHolding(), std::memory_order_relaxed);
    SetDirty();
  }
  HandleStripClick(x, y);
}

// ---- drawing

bool WaveformControl::TakeBlock()
{
  const WaveformPoints* fresh = curve ? feed.Take() : nullptr;
  if (!fresh)
    return false;
  const bool first = !drawn;
  drawn = fresh;
  return curve->Build(*fresh) || first;
}

void WaveformControl::IdleTick() { curveMoved = TakeBlock(); }

bool WaveformControl::NeedsRedraw()
{
  return curveMoved || IsDirty() || (drawn && staticLayer && !staticLayer->Holds(LayerKey()));
}

IRECT WaveformControl::AnimatedArea()
{
  if (!staticLayer || !staticLayer->Holds(LayerKey()))
    return GetDrawRECT();
  return drawnCurve.Union(curve->Covered());
}

bool WaveformControl::Draw(IGraphics*)
{
  cairo_t* cr = get_cairo();
  if (!cr)
    return false;
  begin_draw();
  // Before the first recorded block the view draws nothing at all.
  if (!drawn || IsHidden())
  {
    end_draw();
    return true;
  }
  PaintStaticLayer(cr, staticLayer.get(), LayerKey(), [this](cairo_t* c) { DrawStaticLayer(c); });
  if (curve)
  {
    curve->Paint(cr);
    drawnCurve = curve->Covered();
  }
  PaintHoldButton(cr);
  end_draw();
  return true;
}

// Frame, plot and strip (the strip is kept as an image by the base).
void WaveformControl::DrawStaticLayer(cairo_t* cr)
{
  DrawFrameAndPlot(cr, UninsetPlotArea());
  cairo_reset_clip(cr);
  DrawStrip();
}

// The button's surround reaches past the plot, which cuts it off.
IRECT WaveformControl::HoldButtonRect() const
{
  const ViewRect h = HoldButton();
  return OuterPixels({h.left - kSurround, h.top - kSurround,
                      std::min(h.right + kSurround, plotArea.right),
                      std::min(h.bottom + kSurround, plotArea.bottom)});
}

// The button lies over the curve: painted from its image, made again when "Hold" changes.
void WaveformControl::PaintHoldButton(cairo_t* cr)
{
  const IRECT r = HoldButtonRect();
  if (!holdImage || holdImageHolding != IsHolding())
  {
    holdImage.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, r.W(), r.H()));
    holdImageHolding = IsHolding();
    cairo_t* image = cairo_create(holdImage.get());
    cairo_translate(image, -r.L, -r.T);
    vcairo_rounded_rectangle(image, plotArea.left, plotArea.top, plotArea.Width(),
                             plotArea.Height(), kCornerRadius);
    cairo_clip(image);
    DrawHoldButton(image);
    cairo_destroy(image);
    cairo_surface_flush(holdImage.get());
  }
  cairo_set_source_surface(cr, holdImage.get(), r.L, r.T);
  cairo_rectangle(cr, r.L, r.T, r.W(), r.H());
  cairo_fill(cr);
}

void WaveformControl::DrawHoldButton(cairo_t* cr)
{
  palette::SetSource(cr, palette::kFrameGrey);
  const ViewRect h = HoldButton();
  vcairo_rounded_rectangle(cr, h.left - kSurround, h.top - kSurround, h.Width() + 2 * kSurround,
                           h.Height() + 2 * kSurround, kCornerRadius);
  cairo_fill(cr);
  palette::SetSource(cr, IsHolding() ? palette::kHoldYellow : palette::kLightGrey);
  vcairo_rounded_rectangle(cr, h.left, h.top, h.Width(), h.Height(), kCornerRadius);
  cairo_fill(cr);
  palette::SetSource(cr, palette::kInk);
  holdPainter->draw_text(cr, "Hold", TruncatedRect(h), vcairo_text_painter::kCentre,
                         vcairo_text_painter::kMiddle, 8.0);
}
