#pragma once

#include <cairo.h>

#include "plugin/editor/Palette.h"
#include "plugin/editor/ViewRect.h"

class vcairo_text_painter;

// What a caption and a value box both draw: their fill, and a text centred in them.
void PaintBoxFill(cairo_t* cr, const ViewRect& box, const palette::Colour& colour);
void PaintBoxText(cairo_t* cr, vcairo_text_painter& painter, const ViewRect& box, const char* text,
                  const palette::Colour& colour, double size);
