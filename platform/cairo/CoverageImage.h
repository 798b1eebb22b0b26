#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/cairo/vcairo_colour.h"
#include "platform/graphics/IRECT.h"

// Shapes of one colour made of far more pieces than cairo fills quickly (a scope's thousand
// discs, a waveform of thousands of segments), drawn by the view into an image of its own and
// painted in one operation. The view says how much of each pixel a piece covers; the image
// combines the pieces as cairo would draw them one after the other in the colour with its
// alpha (1 - (1 - a1)(1 - a2)...), clipped to a shape cairo renders once.
//
// Cairo needs a few microseconds per filled or stroked piece here, and a stroked path of many
// overlapping segments far more; writing coverage costs a few nanoseconds per pixel.
//
// Editor thread only. The image keeps its storage: drawing allocates nothing.
class CoverageImage
{
public:
  // area in editor pixels; colour red, green, blue, alpha.
  CoverageImage(const IRECT& area, const vcairo_colour& colour);
  ~CoverageImage();
  CoverageImage(const CoverageImage&) = delete;
  CoverageImage& operator=(const CoverageImage&) = delete;

  // The clip: a closed path in editor pixels that cairo fills once (antialiased); every
  // piece's coverage is multiplied by it. Without one the area is the clip.
  template <class Path>
  void SetClip(Path&& addPath)
  {
    cairo_surface_t* mask = NewMask();
    cairo_t* cr = cairo_create(mask);
    cairo_translate(cr, -area.L, -area.T);
    addPath(cr);
    cairo_fill(cr);
    cairo_destroy(cr);
    TakeClip(mask);
  }

  // Starts a new picture: clears what the last one covered.
  void Clear();
  // One piece covering pixel (x, y) by coverage / 255; pixels outside the area are ignored.
  void Cover(int x, int y, int coverage)
  {
    const int col = x - area.L, row = y - area.T;
    if (col < 0 || row < 0 || col >= area.W() || row >= area.H())
      return;
    CoverAt(col, row, coverage);
    Touch(col, row, row);
  }
  // A column of pixels not covered yet in this picture, from row y down: coverage[i] / 255 at
  // (x, y + i), i < count; the part outside the area is ignored.
  void CoverColumn(int x, int y, const uint8_t* coverage, int count);
  // Ends the picture: cairo may read it again.
  void Finish();

  // Paints the covered part with OVER; nothing when nothing is covered.
  void Paint(cairo_t* cr) const;

  // Combined coverage of pixel (x, y), 0 to 255 (0 outside the area).
  int CoverageAt(int x, int y) const;
  const IRECT& Area() const { return area; }

private:
  cairo_surface_t* NewMask() const;
  void TakeClip(cairo_surface_t* mask);
  void CoverAt(int col, int row, int coverage);
  void Touch(int col, int rowFirst, int rowLast);

  IRECT area;
  cairo_surface_t* image;
  uint32_t* pixels = nullptr;
  int stride = 0;                           // in pixels
  std::vector<uint8_t> clip;                // per pixel, 255 inside
  bool clipped = false;                     // a clip was set
  int alpha;                                // the colour's alpha, 0 to 255
  std::array<uint8_t, 256> piece;           // a coverage's alpha in the colour
  std::array<uint32_t, 256> premultiplied;  // the colour's pixel for each combined coverage
  // The covered pixels' bounds, relative to the area; empty when left > right.
  int left, top, right, bottom;
};
