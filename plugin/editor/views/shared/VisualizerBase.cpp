#include "plugin/editor/views/shared/VisualizerBase.h"

#include <cmath>

#include "core/IPluginBase.h"
#include "platform/cairo/vcairo_text_painter.h"

namespace
{
constexpr int kStripDivisor = 23;  // the strip takes a 23rd of the view's height
}  // namespace

VisualizerBase::VisualizerBase(IPluginBase* plug, vcairo_context* context, IRECT rect,
                               FeedSettings* settings_)
    : IControl(plug, rect),
      vcairo_gui(context, this),
      stripPainter(std::make_unique<vcairo_text_painter>(context)),
      // An integer quotient: a view 353 pixels tall has a strip of 15, not 15.35.
      stripHeight(rect.H() / kStripDivisor),
      settings(settings_)
{
  const double L = rect.L, T = rect.T, R = rect.R, B = rect.B;
  stripArea = {L, B - stripHeight, R, B, R - L, static_cast<double>(stripHeight)};
  frameRect = {L, T, R, B - stripHeight, R - L, (B - T) - stripHeight};
  plotArea = frameRect;
  ringRadius = stripHeight / 2.0 - 2.0;
  innerRadius = stripHeight / 2.0 - 4.0;
  for (int i = 0; i < kButtonCount; ++i)
    labelWidths[static_cast<size_t>(i)] = stripPainter->text_width(
        buttonLabels[static_cast<size_t>(i)], kLabelSize);
}

VisualizerBase::~VisualizerBase() { VisualizerBase::CloseDrawing(); }

void VisualizerBase::CloseDrawing()
{
  if (stripImage)
    cairo_surface_destroy(stripImage);
  stripImage = nullptr;
}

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

double VisualizerBase::RingCentreX(int button) const
{
  return stripArea.left + ringFractions[static_cast<size_t>(button)] * stripArea.width;
}

double VisualizerBase::LabelCentreX(int button) const
{
  return stripArea.left + labelFractions[static_cast<size_t>(button)] * stripArea.width;
}

void VisualizerBase::HandleMouseDown(int x, int y, const IMouseMod&) { HandleStripClick(x, y); }

void VisualizerBase::HandleMouseDoubleClick(int x, int y, const IMouseMod& mod)
{
  HandleMouseDown(x, y, mod);
}

IRECT VisualizerBase::StripLabelRect(int button) const
{
  const double lx = LabelCentreX(button);
  return IRECT(static_cast<int>(lx - 20), static_cast<int>(stripArea.top),
               static_cast<int>(lx + 20), static_cast<int>(stripArea.bottom));
}

void VisualizerBase::HandleStripClick(int x, int y)
{
  // Both bounds count: the band is ringRadius + hitMargin either side of the strip's centre
  // line, and a button reaches five ring radii either side of its centre, and further where
  // its label does ("L + R" and "OUT" are wider than that).
  if (std::fabs(y - StripCentreY()) > ringRadius + hitMargin)
    return;
  const double reach = ringRadius * 5.0;
  for (int i = 0; i < kButtonCount; ++i)
  {
    const IRECT label = StripLabelRect(i);
    const double labelCentre = (label.L + label.R) / 2.0;
    const double labelHalf = labelWidths[static_cast<size_t>(i)] / 2.0;
    if (std::fabs(x - RingCentreX(i)) <= reach || std::fabs(x - labelCentre) <= labelHalf)
    {
      SelectButton(i);
      return;
    }
  }
}

void VisualizerBase::SelectButton(int button)
{
  if (button >= 0 && button < kButtonCount && shownButtons[static_cast<size_t>(button)])
  {
    const bool channelGroup = button <= kBothButton;
    const int first = channelGroup ? kLeftButton : kInButton;
    const int last = channelGroup ? kBothButton : kOutButton;
    for (int i = first; i <= last; ++i)
      selectedButtons[static_cast<size_t>(i)] = i == button;
    // The new channel or source applies from the next analysed block.
    const int32_t value = buttonValues[static_cast<size_t>(button)];
    (channelGroup ? channelMode : signalSource) = value;
    if (settings)
      (channelGroup ? settings->channel : settings->source).store(value, std::memory_order_relaxed);
  }
  // Also for a faded button, or the one already selected.
  CommitValue(true);
}

// The strip changes only with a click: it is drawn once into an image of its own and painted
// from there until the selection or the shown buttons change.
void VisualizerBase::DrawStrip()
{
  cairo_t* cr = get_cairo();
  if (!cr)
    return;
  const ViewRect& s = stripArea;
  const unsigned long key = selectedButtons.to_ulong() | shownButtons.to_ulong() << kButtonCount;
  if (!stripImage)
  {
    stripImage = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(s.width),
                                            stripHeight);
    stripImageKey = ~0ul;
  }
  if (key != stripImageKey)
  {
    stripImageKey = key;
    cairo_t* image = cairo_create(stripImage);
    cairo_translate(image, -s.left, -s.top);
    PaintStrip(image);
    cairo_destroy(image);
  }
  cairo_set_source_surface(cr, stripImage, s.left, s.top);
  cairo_rectangle(cr, s.left, s.top, s.width, stripHeight);
  cairo_fill(cr);
}

void VisualizerBase::PaintStrip(cairo_t* cr)
{
  const ViewRect& s = stripArea;
  palette::SetSource(cr, palette::kStripGrey);
  cairo_rectangle(cr, s.left, s.top, s.width, stripHeight);
  cairo_fill(cr);

  // The divider between the channel group and the source group.
  palette::SetSource(cr, palette::kInk);
  cairo_set_line_width(cr, 1.0);
  const double dividerX = s.left + s.width * 9.0 / 15.0;
  cairo_move_to(cr, dividerX, s.bottom);
  cairo_line_to(cr, dividerX, s.top);
  cairo_stroke(cr);

  const double cy = StripCentreY();
  for (int i = 0; i < kButtonCount; ++i)
  {
    const double alpha = shownButtons[static_cast<size_t>(i)] ? 1.0 : 0.2;
    const double cx = RingCentreX(i);
    palette::SetSource(cr, palette::Faded(palette::kInk, alpha));
    cairo_arc(cr, cx, cy, ringRadius, 0.0, 2.0 * M_PI);
    cairo_fill(cr);
    // A faded button fades whole, its light centre with its ring and label.
    palette::SetSource(cr, palette::Faded(palette::kLightGrey, alpha));
    cairo_arc(cr, cx, cy, innerRadius, 0.0, 2.0 * M_PI);
    cairo_fill(cr);
    palette::SetSource(cr, palette::Faded(palette::kInk, alpha));
    if (selectedButtons[static_cast<size_t>(i)])
    {
      cairo_arc(cr, cx, cy, innerRadius - 1.0, 0.0, 2.0 * M_PI);
      cairo_fill(cr);
    }
    stripPainter->draw_text(cr, buttonLabels[static_cast<size_t>(i)], StripLabelRect(i),
                            vcairo_text_painter::kCentre, vcairo_text_painter::kMiddle, kLabelSize);
  }
}

bool VisualizerBase::Draw(IGraphics*)
{
  begin_draw();
  DrawStrip();
  end_draw();
  return true;
}

void VisualizerBase::AddSidePanel(SidePanel& panel, double size)
{
  ViewRect& p = plotArea;
  const auto place = [&panel](double l, double t, double r, double b) {
    panel.left = l;
    panel.top = t;
    panel.right = r;
    panel.bottom = b;
    panel.width = r - l;
    panel.height = b - t;
  };
  size_t slot;
  if (panel.side == "left")
  {
    slot = 0;
    place(p.left, p.top, p.left + size, p.bottom);
    p.left += size;
    p.width -= size;
  }
  else if (panel.side == "right")
  {
    slot = 2;
    place(p.right - size, p.top, p.right, p.bottom);
    p.right -= size;
    p.width -= size;
  }
  else if (panel.side == "top")
  {
    slot = 1;
    place(p.left, p.top, p.right, p.top + size);
    p.top += size;
    p.height -= size;
  }
  else if (panel.side == "bottom")
  {
    slot = 3;
    place(p.left, p.bottom - size, p.right, p.bottom);
    p.bottom -= size;
    p.height -= size;
  }
  else
  {
    return;
  }
  sidePanels[slot] = panel;
}

void VisualizerBase::InsetPlotArea(double d)
{
  plotArea.left += d;
  plotArea.top += d;
  plotArea.right -= d;
  plotArea.bottom -= d;
  plotArea.width -= 2 * d;
  plotArea.height -= 2 * d;
  plotMargins.left += d;
  plotMargins.right += d;
  plotMargins.top += d;
  plotMargins.bottom += d;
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

void VisualizerBase::FinishDraw(cairo_t*)
{
  DrawStrip();
  end_draw();
}
