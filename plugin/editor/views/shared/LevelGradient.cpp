/*
 * Turns the threshold's position and the top of the range's warmth into at most five colour stops,
 * and paints those stops as a linear gradient that replaces an image's pixels.
 */
#include "plugin/editor/views/shared/LevelGradient.h"

#include <algorithm>

#include "plugin/dynamics/StaticCurve.h"

namespace
{
palette::Colour Blend(const palette::Colour& a, const palette::Colour& b, double t)
{
  // Beyond b the colour saturates.
  const auto channel = [t](double x, double y) { return std::clamp(x + (y - x) * t, 0.0, 1.0); };
  return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}
}  // namespace

double LevelGradient::Warmth(double thresholdDb, double topDb, double ratio, double mix) const
{
  const double R = referenceReductionDb;
  // The product of two ratios to the reference reduction; for example, with the mix's ratio at 1
  // and 16 dB from the curve at R = 8, the warmth is 2.
  return (dynamics::MixedReductionDb(R, mix) / R) *
         (dynamics::CurveReductionDb(topDb, thresholdDb, ratio) / R);
}

int LevelGradient::Stops(double t, double g, Stop* stops) const
{
  // With p = 0.5 and t = 0.5: g = 0.25 ends at the midpoint of below and mid; g = 1 puts mid at
  // 0.75 and ends on high; g = 2 puts mid at 0.625 and high at 0.75. A negative g leaves only the
  // two below stops.
  const double p = split;
  int n = 0;
  stops[n++] = {0.0, below};
  stops[n++] = {t, below};
  if (g >= 0.0 && g <= p)
  {
    stops[n++] = {1.0, Blend(below, mid, 2.0 * g)};
  }
  else if (g > p && g <= 1.0)
  {
    stops[n++] = {t + (1.0 - t) * p / g, mid};
    stops[n++] = {1.0, Blend(mid, high, (g - p) / p)};
  }
  else if (g > 1.0)
  {
    stops[n++] = {t + (1.0 - t) * p / g, mid};
    stops[n++] = {t + (1.0 - t) / g, high};
    stops[n++] = {1.0, high};
  }
  return n;
}

void PaintLevelGradient(cairo_surface_t* image, const LevelGradient::Stop* stops, int count,
                        double x0, double y0, double x1, double y1)
{
  cairo_pattern_t* gradient = cairo_pattern_create_linear(x0, y0, x1, y1);
  for (int i = 0; i < count; ++i)
  {
    const auto& c = stops[i].colour;
    cairo_pattern_add_color_stop_rgba(gradient, stops[i].offset, c.r, c.g, c.b, c.a);
  }
  cairo_t* paint = cairo_create(image);
  // SOURCE replaces every pixel, alpha included, rather than blending over the old image.
  cairo_set_operator(paint, CAIRO_OPERATOR_SOURCE);
  cairo_set_source(paint, gradient);
  cairo_paint(paint);
  cairo_destroy(paint);
  cairo_pattern_destroy(gradient);
  // Completes pending drawing before the image's pixels are read directly.
  cairo_surface_flush(image);
}
