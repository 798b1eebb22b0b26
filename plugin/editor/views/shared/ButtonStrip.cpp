/*
 * Lays out and draws the button strip and maps presses to buttons. Ring and label centres sit at
 * fixed fractions of the strip's width, and the radii come from its integer height. Select updates
 * the selection bits and the value of one group. Draw keeps the painted strip in an image tagged
 * with Key() and repaints it only when that key changes. ReleaseImage frees the image, and the
 * next Draw makes a new one.
 */
#include "plugin/editor/views/shared/ButtonStrip.h"

#include <cmath>

#include "platform/cairo/vcairo_text_painter.h"
#include "plugin/editor/Palette.h"

namespace
{
constexpr int kStripDivisor = 23;  // the strip takes a 23rd of the view's height
constexpr double kLabelSize = 9.0;
constexpr double kFadedAlpha = 0.2;
}  // namespace

// Members are set up in declaration order, and height comes before area and both radii, so they
// use it already set: a strip 15 tall gives rings of radius 5.5 with light centres of radius 3.5.
ButtonStrip::ButtonStrip(vcairo_context* context, const IRECT& view)
    : painter(std::make_unique<vcairo_text_painter>(context)),
      // An integer quotient: a view 353 pixels tall has a strip of 15, not 15.35.
      height(view.H() / kStripDivisor),
      area(ViewRectOf(IRECT(view.L, view.B - height, view.R, view.B))),
      ringRadius(height / 2.0 - 2.0),
      innerRadius(height / 2.0 - 4.0)
{}

ButtonStrip::~ButtonStrip() { ReleaseImage(); }

void ButtonStrip::ReleaseImage()
{
  if (image)
    cairo_surface_destroy(image);
  // Set to null so that a second release or the destructor destroys nothing twice, and the next
  // Draw makes a new image.
  image = nullptr;
}

double ButtonStrip::RingCentreX(int button) const
{
  // For an area 300 wide starting at x 10, button 0's ring sits at 10 + 300 / 15 = 30, and the
  // rings are 60 apart.
  return area.left + ringFractions[static_cast<size_t>(button)] * area.Width();
}

double ButtonStrip::LabelCentreX(int button) const
{
  return area.left + labelFractions[static_cast<size_t>(button)] * area.Width();
}

IRECT ButtonStrip::LabelRect(int button) const
{
  const double lx = LabelCentreX(button);
  return TruncatedRect({lx - 20, area.top, lx + 20, area.bottom});
}

int ButtonStrip::ButtonAt(int x, int y) const
{
  // The band is ringRadius + hitMargin either side of the strip's centre line, and a button
  // reaches five ring radii either side of its ring's centre.
  if (std::fabs(y - CentreY()) > ringRadius + hitMargin)
    return -1;
  // With ring radius 5.5, a button reaches 27.5 either side of its ring; in a strip 300 wide the
  // rings are 60 apart, so those reaches do not meet.
  const double reach = ringRadius * 5.0;
  for (int i = 0; i < kButtonCount; ++i)
    if (std::fabs(x - RingCentreX(i)) <= reach)
      return i;
  return -1;
}

bool ButtonStrip::Select(int button)
{
  // Out-of-range and faded buttons are rejected before any state is touched.
  if (button < 0 || button >= kButtonCount || !shownButtons[static_cast<size_t>(button)])
    return false;
  // Buttons 0 to 2 form the channel group and 3 to 4 the source group; only the pressed group's
  // bits change, so Select(4) clears bit 3, sets bit 4 and sets signalSource to 4, and the channel
  // selection stays as it was.
  const bool channelGroup = button <= kBothButton;
  const int first = channelGroup ? kLeftButton : kInButton;
  const int last = channelGroup ? kBothButton : kOutButton;
  for (int i = first; i <= last; ++i)
    selectedButtons[static_cast<size_t>(i)] = i == button;
  (channelGroup ? channelMode : signalSource) = buttonValues[static_cast<size_t>(button)];
  return true;
}

void ButtonStrip::Draw(cairo_t* cr)
{
  if (!image)
  {
    image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(area.Width()), height);
    // The complement of the current key can never equal it, so a new image is always painted
    // below.
    imageKey = ~Key();
  }
  if (Key() != imageKey)
  {
    imageKey = Key();
    cairo_t* onImage = cairo_create(image);
    // Paint works in view coordinates; shifting by the area's corner puts the strip at the image's
    // origin.
    cairo_translate(onImage, -area.left, -area.top);
    Paint(onImage);
    cairo_destroy(onImage);
  }
  // Each draw only copies the kept image to the strip's place.
  cairo_set_source_surface(cr, image, area.left, area.top);
  cairo_rectangle(cr, area.left, area.top, area.Width(), height);
  cairo_fill(cr);
}

void ButtonStrip::Paint(cairo_t* cr)
{
  palette::SetSource(cr, palette::kStripGrey);
  cairo_rectangle(cr, area.left, area.top, area.Width(), height);
  cairo_fill(cr);

  // The divider between the channel group and the source group.
  palette::SetSource(cr, palette::kInk);
  cairo_set_line_width(cr, 1.0);
  // At 9/15 of the width, the divider falls between the "L + R" label at 8/15 and the "IN" ring at
  // 10/15.
  const double dividerX = area.left + area.Width() * 9.0 / 15.0;
  cairo_move_to(cr, dividerX, area.bottom);
  cairo_line_to(cr, dividerX, area.top);
  cairo_stroke(cr);

  const double cy = CentreY();
  for (int i = 0; i < kButtonCount; ++i)
  {
    const auto b = static_cast<size_t>(i);
    const palette::Colour ink = shownButtons[b] ? palette::kInk
                                                : palette::Faded(palette::kInk, kFadedAlpha);
    const double cx = RingCentreX(i);
    palette::SetSource(cr, ink);
    cairo_arc(cr, cx, cy, ringRadius, 0.0, 2.0 * M_PI);
    cairo_fill(cr);
    // Painted over the ring's disc, the light centre leaves a dark band ringRadius - innerRadius =
    // 2 pixels wide.
    palette::SetSource(cr, palette::kLightGrey);  // faded or not
    cairo_arc(cr, cx, cy, innerRadius, 0.0, 2.0 * M_PI);
    cairo_fill(cr);
    palette::SetSource(cr, ink);
    if (selectedButtons[b])
    {
      // The dot is one pixel smaller than the light centre, so a light band of 1 pixel shows
      // around it.
      cairo_arc(cr, cx, cy, innerRadius - 1.0, 0.0, 2.0 * M_PI);
      cairo_fill(cr);
    }
    painter->draw_text(cr, buttonLabels[b], LabelRect(i), vcairo_text_painter::kCentre,
                       vcairo_text_painter::kMiddle, kLabelSize);
  }
}
