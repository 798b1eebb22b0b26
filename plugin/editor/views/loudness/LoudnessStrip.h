#pragma once

#include <cairo.h>

#include <array>

#include "plugin/editor/ViewRect.h"
#include "plugin/editor/views/loudness/HistoryOutline.h"
#include "plugin/editor/views/shared/ColumnCoverage.h"
#include "plugin/editor/views/shared/LevelGradient.h"

// What drawing keeps for one strip of the Loudness view (the plot, the navigator): the outline
// of the history across it, the fill's gradient painted into an image of the strip's size
// (again only when its stops change: a copy of it costs far less than a gradient computed
// pixel by pixel), and the column coverage where the points crowd. All of it is made at
// construction, when the editor opens, and drawing allocates nothing. Editor thread.
class LoudnessStrip
{
public:
  LoudnessStrip(const ViewRect& box, int maxColumns);
  ~LoudnessStrip();
  LoudnessStrip(const LoudnessStrip&) = delete;
  LoudnessStrip& operator=(const LoudnessStrip&) = delete;

  HistoryOutline& Outline() { return outline; }
  const HistoryOutline& Outline() const { return outline; }
  void PaintGradient(const LevelGradient::Stop* stops, int count);
  // The area under the outline through the gradient, clipped to the strip's rectangle (a
  // rectangular clip costs cairo next to nothing, where a rounded one makes it mask every
  // pixel). Value v stands at y0 - v * k.
  void Fill(cairo_t* cr, double y0, double k);

private:
  void FillArea(cairo_t* cr, double y0, double k);

  ViewRect box;
  HistoryOutline outline;
  ColumnCoverage columns;
  cairo_surface_t* gradient;
  std::array<LevelGradient::Stop, LevelGradient::kMaxStops> paintedStops{};
  int paintedStopCount = -1;
};
