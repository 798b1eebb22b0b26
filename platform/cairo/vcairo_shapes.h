#pragma once

#include <cairo.h>

// A closed rounded rectangle added to cr's path as one sub-path (no fill, no stroke); the
// radius is limited to half the shorter side. Plain cairo, so the build-time image tool
// draws its panels with the same path the controls use.
void vcairo_rounded_rectangle(cairo_t* cr, double x, double y, double w, double h, double radius);
