#pragma once

// The Scope's discs and the Waveform's curve drawn the plain way, one cairo fill per disc and
// one stroke of every Bezier segment, over a copy of the editor's picture: what the views'
// own drawing must look like.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/cairo/vcairo_context.h"
#include "platform/cairo/vcairo_gui.h"
#include "platform/graphics/IGraphics.h"
#include "platform/graphics/IRECT.h"
#include "plugin/editor/views/shared/SmoothCurve.h"

namespace scope_test
{

// A copy of the editor's bitmap that can be drawn on.
class Picture
{
public:
  explicit Picture(const IGraphics& graphics)
      : width(graphics.Width()),
        height(graphics.Height()),
        surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height))
  {
    cairo_surface_flush(surface);
    auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    const int stride = cairo_image_surface_get_stride(surface) / 4;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        data[y * stride + x] = graphics.PixelAt(x, y);
    cairo_surface_mark_dirty(surface);
    cr = cairo_create(surface);
  }
  ~Picture()
  {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  uint32_t At(int x, int y)
  {
    cairo_surface_flush(surface);
    const auto* data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
    return data[y * (cairo_image_surface_get_stride(surface) / 4) + x];
  }
  void Save(const std::string& path) { cairo_surface_write_to_png(surface, path.c_str()); }

  const int width, height;
  cairo_surface_t* surface;
  cairo_t* cr;
};

// Discs of radius 1 at every given point, clipped to the circle, each its own fill.
inline void DrawDiscs(Picture& picture, const double* x, const double* y, int count, double cx,
                      double cy, double radius)
{
  cairo_t* cr = picture.cr;
  cairo_save(cr);
  cairo_arc(cr, cx, cy, radius, 0.0, 2.0 * M_PI);
  cairo_clip(cr);
  cairo_set_source_rgba(cr, 0.2, 0.75, 0.5, 0.95);
  for (int i = 0; i < count; ++i)
  {
    cairo_arc(cr, x[i], y[i], 1.0, 0.0, 2.0 * M_PI);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// The smooth curve through every point, width 2, clipped to the rounded plot.
inline void DrawCurve(Picture& picture, const std::vector<double>& x, const std::vector<double>& y,
                      double left, double top, double width, double height)
{
  const int n = static_cast<int>(x.size());
  SmoothCurve curve(n);
  if (!curve.SmoothCurveControlPoints(x.data(), y.data(), n))
    return;
  cairo_t* cr = picture.cr;
  cairo_save(cr);
  // The views' own rounded rectangle, drawn on the picture.
  vcairo_context context(nullptr);
  context.begin_pass(cr);
  vcairo_gui(&context, nullptr).rounded_rectangle(left, top, width, height, 2.0);
  context.end_pass();
  cairo_clip(cr);
  cairo_set_source_rgba(cr, 0.2, 0.75, 0.5, 0.95);
  cairo_set_line_width(cr, 2.0);
  curve.AppendPath(cr, x.data(), y.data());
  cairo_stroke(cr);
  cairo_restore(cr);
}

// How far the views' picture differs from the reference inside an area (minus an excluded
// rectangle), in channel levels: pixels differing by more than `tolerance` counted against the
// pixels the reference drew on (those differing from the background by as much), so that a
// curve or cloud one pixel off shows whatever its size.
struct Difference
{
  long drawn = 0;      // pixels the reference drew on
  long differing = 0;  // pixels where the pictures differ
  double mean = 0.0;   // mean difference over the area
  double Share() const
  {
    return drawn > 0 ? static_cast<double>(differing) / drawn : (differing > 0 ? 1.0 : 0.0);
  }
};

inline int LargestChannelDifference(uint32_t a, uint32_t b)
{
  int worst = 0;
  for (int shift : {0, 8, 16})
    worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xff) -
                                     static_cast<int>((b >> shift) & 0xff)));
  return worst;
}

template <class Mine, class Reference, class Background>
Difference Compare(Mine mine, Reference reference, Background background, const IRECT& area,
                   const IRECT& excluded, int tolerance)
{
  Difference d;
  long pixels = 0;
  double sum = 0.0;
  for (int y = area.T; y < area.B; ++y)
  {
    for (int x = area.L; x < area.R; ++x)
    {
      if (x >= excluded.L && x < excluded.R && y >= excluded.T && y < excluded.B)
        continue;
      const int off = LargestChannelDifference(mine(x, y), reference(x, y));
      ++pixels;
      sum += off;
      d.differing += off > tolerance ? 1 : 0;
      d.drawn += LargestChannelDifference(reference(x, y), background(x, y)) > tolerance ? 1 : 0;
    }
  }
  d.mean = pixels > 0 ? sum / pixels : 0.0;
  return d;
}

}  // namespace scope_test
