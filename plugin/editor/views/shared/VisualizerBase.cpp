/*
 * Gives every analysis view its geometry, strip handling and drawing opening. The strip's height
 * is taken off the bottom of the control, and the plot area is narrowed in place by panel cuts and
 * insets. Strip selections reach the feed's settings through relaxed atomic stores. Views call
 * BeginViewDraw and then DrawFrameAndPlot before their own content.
 */
#include "plugin/editor/views/shared/VisualizerBase.h"

#include "core/IPluginBase.h"

VisualizerBase::VisualizerBase(IPluginBase* plug, vcairo_context* context, IRECT rect,
                               FeedSettings* settings_)
    : IControl(plug, rect), vcairo_gui(context, this), settings(settings_), strip(context, rect)
{
  const double L = rect.L, T = rect.T, R = rect.R, B = rect.B;
  const int stripHeight = strip.Height();
  frameRect = {L, T, R, B - stripHeight};
  // The plot starts as the whole frame; CutSidePanel and InsetPlotArea narrow it later.
  plotArea = frameRect;
}

void VisualizerBase::CloseDrawing() { strip.ReleaseImage(); }

void VisualizerBase::RepaintOnChange(const std::array<double, 3>& values)
{
  // Exact comparison: a request is made only when one of the three values differs.
  if (values == tickValues)
    return;
  tickValues = values;
  SetDirty();
}

void VisualizerBase::SetHidden(bool hide)
{
  IControl::SetHidden(hide);
  // The feed is told with each call, so a hidden view's feed can stop.
  if (settings)
    settings->Show(!hide);
}

void VisualizerBase::HandleMouseDown(int x, int y, const IMouseMod&) { HandleStripClick(x, y); }

void VisualizerBase::HandleMouseDoubleClick(int x, int y, const IMouseMod& mod)
{
  // Goes through the virtual HandleMouseDown, so a view's own override handles the press.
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
    // These are written only when Select reports a change.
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
  // For example, a plot from 0 to 100 cut by 20 on the left gives a panel from 0 to 20 and leaves
  // the plot at 20 to 100. The plot shrinks in place.
  ViewRect& p = plotArea;
  ViewRect panel = p;
  switch (side)
  {
  case Side::kLeft:
    panel.right = p.left + size;
    p.left += size;
    break;
  case Side::kTop:
    panel.bottom = p.top + size;
    p.top += size;
    break;
  case Side::kRight:
    panel.left = p.right - size;
    p.right -= size;
    break;
  case Side::kBottom:
    panel.top = p.bottom - size;
    p.bottom -= size;
    break;
  }
  return panel;
}

void VisualizerBase::InsetPlotArea(double left, double top, double right, double bottom)
{
  plotArea.left += left;
  plotArea.top += top;
  plotArea.right -= right;
  plotArea.bottom -= bottom;
  // Insets accumulate here, so UninsetPlotArea undoes all of them but not side-panel cuts.
  plotMargins.left += left;
  plotMargins.right += right;
  plotMargins.top += top;
  plotMargins.bottom += bottom;
}

ViewRect VisualizerBase::UninsetPlotArea() const
{
  return {plotArea.left - plotMargins.left, plotArea.top - plotMargins.top,
          plotArea.right + plotMargins.right, plotArea.bottom + plotMargins.bottom};
}

IRECT VisualizerBase::PixelBounds(const ViewRect& r, int margin) const
{
  return OuterPixels(r, margin).Intersection(GetDrawRECT());
}

cairo_t* VisualizerBase::BeginViewDraw()
{
  cairo_t* cr = get_cairo();
  if (!cr)
    return nullptr;
  // begin_draw comes before the hidden check so that every begin_draw is paired with an end_draw.
  // A null context begins nothing.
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
  cairo_rectangle(cr, frame.left, frame.top, frame.Width(), frame.Height());
  cairo_fill(cr);
  palette::SetSource(cr, palette::kPlotGrey);
  rounded_rectangle(plotArea.left, plotArea.top, plotArea.Width(), plotArea.Height(), 2.0);
  // Preserving the rounded path lets cairo_clip use it; the clip then consumes the path.
  cairo_fill_preserve(cr);
  cairo_clip(cr);
}
