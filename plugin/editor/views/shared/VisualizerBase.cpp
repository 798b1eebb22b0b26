#include "plugin/editor/views/shared/VisualizerBase.h"

#include <cmath>

#include "core/IPluginBase.h"

VisualizerBase::VisualizerBase(IPluginBase* plug, vcairo_context* context, IRECT rect,
                               FeedSettings* settings_)
    : IControl(plug, rect), vcairo_gui(context, this), settings(settings_), strip(context, rect)
{
  const double L = rect.L, T = rect.T, R = rect.R, B = rect.B;
  const int stripHeight = strip.Height();
  frameRect = {L, T, R, B - stripHeight, R - L, (B - T) - stripHeight};
  plotArea = frameRect;
}

void VisualizerBase::CloseDrawing() { strip.ReleaseImage(); }

void VisualizerBase::RepaintOnChange(const std::array<double, 3>& values)
{
  if (values == tickValues)
    return;
  tickValues = values;
  SetDirty();
}

void VisualizerBase::SetHidden(bool hide)
{
  IControl::SetHidden(hide);
  if (settings)
    settings->Show(!hide);
}

void VisualizerBase::HandleMouseDown(int x, int y, const IMouseMod&) { HandleStripClick(x, y); }

void VisualizerBase::HandleMouseDoubleClick(int x, int y, const IMouseMod& mod)
{
  HandleMouseDown(x, y, mod);
}

void VisualizerBase::HandleStripClick(int x, int y)
{
  const int button = strip.ButtonAt(x, y);
  if (button >= 0)
    SelectButton(button);
}

void VisualizerBase::SelectButton(int button)
{
  // The new channel or source applies from the feed's next block.
  if (strip.Select(button) && settings)
  {
    settings->channel.store(strip.ChannelMode(), std::memory_order_relaxed);
    settings->source.store(strip.SignalSource(), std::memory_order_relaxed);
  }
  // Also for a faded button, or the one already selected.
  CommitValue(true);
}

void VisualizerBase::DrawStrip()
{
  if (cairo_t* cr = get_cairo())
    strip.Draw(cr);
}

bool VisualizerBase::Draw(IGraphics*)
{
  begin_draw();
  DrawStrip();
  end_draw();
  return true;
}

ViewRect VisualizerBase::CutSidePanel(Side side, double size)
{
  ViewRect& p = plotArea;
  ViewRect panel = p;
  switch (side)
  {
  case Side::kLeft:
    panel.right = p.left + size;
    p.left += size;
    p.width -= size;
    break;
  case Side::kTop:
    panel.bottom = p.top + size;
    p.top += size;
    p.height -= size;
    break;
  case Side::kRight:
    panel.left = p.right - size;
    p.right -= size;
    p.width -= size;
    break;
  case Side::kBottom:
    panel.top = p.bottom - size;
    p.bottom -= size;
    p.height -= size;
    break;
  }
  panel.width = panel.right - panel.left;
  panel.height = panel.bottom - panel.top;
  return panel;
}

void VisualizerBase::InsetPlotArea(double left, double top, double right, double bottom)
{
  plotArea.left += left;
  plotArea.top += top;
  plotArea.right -= right;
  plotArea.bottom -= bottom;
  plotArea.width -= left + right;
  plotArea.height -= top + bottom;
  plotMargins.left += left;
  plotMargins.right += right;
  plotMargins.top += top;
  plotMargins.bottom += bottom;
}

ViewRect VisualizerBase::UninsetPlotArea() const
{
  ViewRect r;
  r.left = plotArea.left - plotMargins.left;
  r.top = plotArea.top - plotMargins.top;
  r.width = plotArea.width + plotMargins.left + plotMargins.right;
  r.height = plotArea.height + plotMargins.top + plotMargins.bottom;
  r.right = r.left + r.width;
  r.bottom = r.top + r.height;
  return r;
}

IRECT VisualizerBase::PixelBounds(const ViewRect& r, int margin) const
{
  const IRECT bounds(static_cast<int>(std::floor(r.left)) - margin,
                     static_cast<int>(std::floor(r.top)) - margin,
                     static_cast<int>(std::ceil(r.right)) + margin,
                     static_cast<int>(std::ceil(r.bottom)) + margin);
  return bounds.Intersection(GetDrawRECT());
}

cairo_t* VisualizerBase::BeginViewDraw()
{
  cairo_t* cr = get_cairo();
  if (!cr)
    return nullptr;
  begin_draw();
  if (IsHidden())
  {
    end_draw();
    return nullptr;
  }
  return cr;
}

void VisualizerBase::DrawFrameAndPlot(cairo_t* cr, const ViewRect& frame)
{
  palette::SetSource(cr, palette::kFrameGrey);
  cairo_rectangle(cr, frame.left, frame.top, frame.width, frame.height);
  cairo_fill(cr);
  palette::SetSource(cr, palette::kPlotGrey);
  rounded_rectangle(plotArea.left, plotArea.top, plotArea.width, plotArea.height, 2.0);
  cairo_fill_preserve(cr);
  cairo_clip(cr);
}
