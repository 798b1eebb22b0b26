#pragma once

#include <cairo.h>

#include "platform/graphics/IRECT.h"

class vcairo_context;

// Draws a text inside a rectangle in the current source colour, with the plug-in's shared
// font face when that was loaded before the painter was made, else the process-wide
// stand-in face (vcairo_default_font_face).
class vcairo_text_painter
{
public:
  enum HAlign
  {
    kLeft = 0,
    kRight = 1,
    kCentre = 2
  };
  enum VAlign
  {
    kMiddle = 0,
    kTop = 1,
    kBottom = 2
  };

  explicit vcairo_text_painter(vcairo_context* context);
  ~vcairo_text_painter();
  vcairo_text_painter(const vcairo_text_painter&) = delete;
  vcairo_text_painter& operator=(const vcairo_text_painter&) = delete;

  // Horizontal alignment 0 left, 1 right, 2 centre; vertical 0 middle, 1 top, 2 bottom
  // (other values count as left and middle). Null or empty texts and sizes that are not
  // positive draw nothing; malformed UTF-8 bytes are drawn as '?'.
  void draw_text(cairo_t* cr, const char* text, const IRECT& rect, int halign, int valign,
                 double size);

  // The advance of a text as draw_text lays it out at that size (0 for no text).
  double text_width(const char* text, double size) const;

  bool uses_shared_face() const { return face != nullptr; }

private:
  cairo_font_face_t* face = nullptr;  // referenced; null for the default face
};
