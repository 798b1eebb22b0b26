/*
 * Paints the two layers that a caption and a value box share: a solid fill of the box's fractional
 * rectangle, and a text centred both ways in it.
 */
#include "plugin/editor/boxes/BoxFace.h"

#include "platform/cairo/vcairo_text_painter.h"
#include "plugin/editor/Palette.h"

void PaintBoxFill(cairo_t* cr, const ViewRect& box, const palette::Colour& colour)
{
  palette::SetSource(cr, colour);
  cairo_rectangle(cr, box.left, box.top, box.Width(), box.Height());
  cairo_fill(cr);
}

void PaintBoxText(cairo_t* cr, vcairo_text_painter& painter, const ViewRect& box, const char* text,
                  const palette::Colour& colour, double size)
{
  palette::SetSource(cr, colour);
  // The text is laid out in the truncated whole-pixel rectangle.
  painter.draw_text(cr, text, TruncatedRect(box), vcairo_text_painter::kCentre,
                    vcairo_text_painter::kMiddle, size);
}
