/*
 * Traces four corner arcs clockwise from the top right; cairo_arc adds the straight edges between
 * them.
 */
#include "platform/cairo/vcairo_shapes.h"

#include <cmath>

void vcairo_rounded_rectangle(cairo_t* cr, double x, double y, double w, double h, double radius)
{
  // Example: w 10, h 4, radius 5 gives r 2; a negative radius gives 0, square corners.
  const double r = std::fmax(0.0, std::fmin(radius, std::fmin(w, h) / 2.0));
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2.0, 0.0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0.0, M_PI / 2.0);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2.0, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3.0 * M_PI / 2.0);
  cairo_close_path(cr);
}
