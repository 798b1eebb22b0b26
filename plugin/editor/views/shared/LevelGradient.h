#pragma once

#include <cairo.h>

#include "plugin/editor/Palette.h"

// The level gradients of the Knee and Loudness views. Along the level axis (offset 0 at the
// bottom of the range, 1 at its top) the plain level colour reaches up to the threshold;
// above it the colour warms with the gain reduction the static curve gives there after the
// dry/wet mix: towards green while the top of the range gets little, through green to orange
// as it gets more.
struct LevelGradient
{
  struct Stop
  {
    double offset;
    palette::Colour colour;
    bool operator==(const Stop& other) const
    {
      return offset == other.offset && colour == other.colour;
    }
  };
  static constexpr int kMaxStops = 5;

  double split;                       // the warmth at which the middle colour is reached
  double referenceReductionDb = 8.0;  // the reduction that makes one unit of warmth
  palette::Colour below = palette::kLevelBlue;
  palette::Colour mid = palette::kLevelGreen;
  palette::Colour high = palette::kLevelOrange;

  // How warm the top of the range is: what the mix leaves of the reference reduction, times
  // the curve's reduction at the top, both in units of the reference.
  double Warmth(double thresholdDb, double topDb, double ratio, double mix) const;
  // The stops for a threshold at `thresholdOffset`; writes at most kMaxStops, returns how many.
  int Stops(double thresholdOffset, double warmth, Stop* stops) const;
};

// Paints stops into an image, replacing its pixels, along the line from (x0, y0), offset 0,
// to (x1, y1), offset 1.
void PaintLevelGradient(cairo_surface_t* image, const LevelGradient::Stop* stops, int count,
                        double x0, double y0, double x1, double y1);
