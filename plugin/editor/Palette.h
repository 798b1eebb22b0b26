#pragma once

#include <cairo.h>

#include "platform/cairo/vcairo_colour.h"

// The editor's colours, red, green, blue, alpha: the analysis views, the meter and the menus
// draw with these and with no literal of their own.
namespace palette
{
using Colour = vcairo_colour;

constexpr Colour Grey(double level) { return {level, level, level, 1.0}; }
constexpr Colour Faded(const Colour& c, double alpha) { return {c.r, c.g, c.b, alpha}; }

inline void SetSource(cairo_t* cr, const Colour& c)
{
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// Surfaces
constexpr Colour kFrameGrey = Grey(0.1);
constexpr Colour kPlotGrey = Grey(0.18);                // also the meter's inner panel
constexpr Colour kRowGrey = Grey(0.24);                 // menu rows; the Spectrum's label panel
constexpr Colour kPanelGrey = Grey(0.25);               // the meter's border and row rules
constexpr Colour kMenuShade = Faded(kFrameGrey, 0.65);  // a menu's body behind its rows

// Lines and ink
constexpr Colour kInk = Grey(0.2);         // strip and read-out ink
constexpr Colour kStripGrey = Grey(0.6);   // the view strip; a read-out box not holding
constexpr Colour kGridGrey = Grey(0.6);    // the Spectrum's and the Scope's grids
constexpr Colour kCurveGrey = Grey(0.65);  // the Knee's curve; the Loudness scale's brackets
constexpr Colour kLightGrey = Grey(0.7);
constexpr Colour kMarkerGrey = Grey(0.8);  // the threshold, on the meter and the Loudness plot
constexpr Colour kTextGrey = Grey(0.8);    // labels and menu text
constexpr Colour kScaleLabel = Faded(kTextGrey, 0.8);  // the Loudness scale's labels
constexpr Colour kWhite = Grey(1.0);
constexpr Colour kMenuArrow = Faded(kWhite, 0.8);
constexpr Colour kBlack = Grey(0.0);

// Levels
constexpr Colour kCurveGreen{0.2, 0.75, 0.5, 1.0};
constexpr Colour kLevelBlue{0.11, 0.46, 0.73, 1.0};  // also the meter's gain-reduction bar
constexpr Colour kLevelGreen{0.5, 0.8, 0.5, 1.0};
constexpr Colour kLevelOrange{1.0, 0.61, 0.12, 1.0};
constexpr Colour kHoldYellow{1.0, 0.8947, 0.21, 1.0};  // the RMS bar and a held read-out
constexpr Colour kPeakGreen{0.1, 0.7, 0.1, 1.0};       // the meter's peak bar and hold line
}  // namespace palette
