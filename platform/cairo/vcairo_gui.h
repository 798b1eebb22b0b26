#pragma once

#include <cairo.h>

class IControl;
class vcairo_context;

// Drawing mix-in of the editor's own controls (second base after IControl): clipping to
// the control's rectangle and a few closed path shapes, on the shared drawing context.
class vcairo_gui
{
public:
  vcairo_gui(vcairo_context* context, IControl* control);
  virtual ~vcairo_gui();

  // New path and clip to the control's rectangle; end_draw resets the clip.
  void begin_draw();
  void end_draw();

  // Each adds one closed sub-path to the current path (no fill, no stroke).
  void rounded_rectangle(double x, double y, double w, double h, double radius);
  void circle(double cx, double cy, double radius);
  void triangle(double x1, double y1, double x2, double y2, double x3, double y3);

  // The cairo context to draw on now (see vcairo_context::get_cairo); null before the
  // surface exists.
  cairo_t* get_cairo() const;
  vcairo_context* get_context() const { return context; }

private:
  vcairo_context* context;
  IControl* control;
};
