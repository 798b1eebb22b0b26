/*
 * Draws for a control through the context's current cairo handle, and every call here does nothing
 * while there is none. begin_draw clips to the control's drawing rectangle and end_draw clears the
 * clip; the shape calls only add closed sub-paths for the caller to fill or stroke.
 */
#include "platform/cairo/vcairo_gui.h"

#include <cmath>

#include "platform/cairo/vcairo_context.h"
#include "platform/cairo/vcairo_shapes.h"
#include "platform/graphics/IControl.h"

vcairo_gui::vcairo_gui(vcairo_context* context_, IControl* control_)
    : context(context_), control(control_)
{}

vcairo_gui::~vcairo_gui() = default;

cairo_t* vcairo_gui::get_cairo() const { return context ? context->get_cairo() : nullptr; }

void vcairo_gui::begin_draw()
{
  cairo_t* cr = get_cairo();
  if (!cr || !control)
    return;
  const IRECT& r = control->GetDrawRECT();
  // Dropping any leftover path first keeps it out of the clip.
  cairo_new_path(cr);
  cairo_rectangle(cr, r.L, r.T, r.W(), r.H());
  cairo_clip(cr);
}

void vcairo_gui::end_draw()
{
  if (cairo_t* cr = get_cairo())
    cairo_reset_clip(cr);
}

void vcairo_gui::rounded_rectangle(double x, double y, double w, double h, double radius)
{
  if (cairo_t* cr = get_cairo())
    vcairo_rounded_rectangle(cr, x, y, w, h, radius);
}

void vcairo_gui::circle(double cx, double cy, double radius)
{
  cairo_t* cr = get_cairo();
  if (!cr)
    return;
  // Without a new sub-path the arc would be joined to the current point by a line.
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, std::fabs(radius), 0.0, 2.0 * M_PI);
  cairo_close_path(cr);
}

void vcairo_gui::triangle(double x1, double y1, double x2, double y2, double x3, double y3)
{
  cairo_t* cr = get_cairo();
  if (!cr)
    return;
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  cairo_line_to(cr, x3, y3);
  cairo_close_path(cr);
}
