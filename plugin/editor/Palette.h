#pragma once

#include <array>

// The editor's colours, red, green, blue, alpha: the analysis views and the meter draw with
// these and with no literal of their own.
namespace palette
{
using Colour = std::array<double, 4>;

constexpr Colour Grey(double level) { return {level, level, level, 1.0}; }

// Surfaces
constexpr Colour kFrameGrey = Grey(0.1);
constexpr Colour kPlotGrey = Grey(0.18);   // also the meter's inner panel
constexpr Colour kPanelGrey = Grey(0.25);  // the meter's border and row rules
constexpr Colour kLightGrey = Grey(0.7);
constexpr Colour kCurveGrey = Grey(0.65);  // the Knee's transfer curve
constexpr Colour kMarkerGrey = Grey(0.8);  // the meter's threshold marker
constexpr Colour kStripGrey = Grey(0.6);   // the view strip; a read-out box not holding
constexpr double kInkGrey = 0.2;           // grey level of strip and read-out ink
constexpr Colour kInk = Grey(kInkGrey);
constexpr Colour kWhite = Grey(1.0);
constexpr Colour kBlack = Grey(0.0);

// Levels
constexpr Colour kCurveGreen{0.2, 0.75, 0.5, 1.0};
constexpr Colour kLevelBlue{0.11, 0.46, 0.73, 1.0};  // also the meter's gain-reduction bar
constexpr Colour kLevelGreen{0.5, 0.8, 0.5, 1.0};
constexpr Colour kLevelOrange{1.0, 0.61, 0.12, 1.0};
constexpr Colour kHoldYellow{1.0, 0.8947, 0.21, 1.0};  // the RMS bar and a held read-out
constexpr Colour kPeakGreen{0.1, 0.7, 0.1, 1.0};       // the meter's peak bar and hold line
}  // namespace palette
