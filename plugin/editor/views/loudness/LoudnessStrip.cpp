/*
 * Keeps three things for one strip: the outline, a column coverage of the strip's pixel size, and
 * an ARGB image that holds the fill's gradient. PaintGradient repaints that image only when the
 * stops differ from the last ones painted. Fill clips to the strip's rectangle and takes the image
 * as its source at the strip's top-left. FillArea then fills the area under the outline, either as
 * a curved path or, for a stepped outline, through the column coverage. Until PaintGradient runs,
 * the image holds only cairo's initial zeros, so a fill shows nothing.
 */
#include "plugin/editor/views/loudness/LoudnessStrip.h"

#include <algorithm>
#include <cmath>

namespace
{
// Rounds up and is at least one pixel: a length of 0.4 gives 1, and one of 120.2 gives 121.
int Pixels(double length) { return static_cast<int>(std::ceil(std::max(length, 1.0))); }
}  // namespace

LoudnessStrip::LoudnessStrip(const ViewRect& b, int maxColumns)
    : box(b),
      outline(maxColumns),
      columns(static_cast<int>(b.left), static_cast<int>(b.top),
              static_cast<int>(std::ceil(b.Width())), static_cast<int>(std::ceil(b.Height()))),
      gradient(
          cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Pixels(b.Width()), Pixels(b.Height())))
{}

LoudnessStrip::~LoudnessStrip() { cairo_surface_destroy(gradient); }

void LoudnessStrip::PaintGradient(const LevelGradient::Stop* stops, int count)
{
  // paintedStopCount starts at -1, so the first call paints for any count from 0 up.
  if (count == paintedStopCount && std::equal(stops, stops + count, paintedStops.begin()))
    return;
  const double height = cairo_image_surface_get_height(gradient);
  PaintLevelGradient(gradient, stops, count, 0.0, height, 0.0, 0.0);
  // Stored after painting so that a later call with equal stops returns at once; count must not
  // exceed kMaxStops, the size of paintedStops.
  std::copy(stops, stops + count, paintedStops.begin());
  paintedStopCount = count;
}

void LoudnessStrip::Fill(cairo_t* cr, double y0, double k)
{
  // The save and restore keep the clip and source set here from leaking into the caller's later
  // drawing.
  cairo_save(cr);
  cairo_rectangle(cr, box.left, box.top, box.Width(), box.Height());
  cairo_clip(cr);
  cairo_set_source_surface(cr, gradient, box.left, box.top);
  FillArea(cr, y0, k);
  cairo_restore(cr);
}

// A smooth outline is filled as a path through its curve; the steps of crowded columns as
// column coverage.
void LoudnessStrip::FillArea(cairo_t* cr, double y0, double k)
{
  const int n = outline.VertexCount();
  // A single vertex or none encloses no area.
  if (n < 2)
    return;
  const double* x = outline.X();
  const double* v = outline.Values();
  if (!outline.Smooth())
  {
    // Pairs of vertices: a column's right and left top corner.
    columns.Clear();
    // Only the odd indices, the second vertex of each pair, are used: with y0 = 200 and k = 10, a
    // value of 3 puts that column's top at y 170.
    for (int i = 1; i < n; i += 2)
      columns.Cover(static_cast<int>(x[i]), y0 - v[i] * k);
    columns.Paint(cr);
    return;
  }
  const SmoothCurve& curve = outline.Curve();
  const double* c1x = curve.FirstX();
  const double* c1y = curve.FirstY();
  const double* c2x = curve.SecondX();
  const double* c2y = curve.SecondY();
  cairo_new_path(cr);
  // The path rises from the baseline under the first vertex, curves through each vertex with
  // control points scaled like the values, drops back to the baseline under the last vertex and
  // closes along it.
  cairo_move_to(cr, x[0], y0);
  cairo_line_to(cr, x[0], y0 - v[0] * k);
  for (int i = 0; i + 1 < n; ++i)
    cairo_curve_to(cr, c1x[i], y0 - c1y[i] * k, c2x[i], y0 - c2y[i] * k, x[i + 1],
                   y0 - v[i + 1] * k);
  cairo_line_to(cr, x[n - 1], y0);
  cairo_close_path(cr);
  cairo_fill(cr);
}
