#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/cairo/CoverageImage.h"
#include "plugin/editor/views/SmoothCurve.h"
#include "plugin/editor/views/VisualizerBase.h"
#include "plugin/editor/views/WaveformFeed.h"

// The Waveform's curve as drawing makes it: the smooth curve through a block's points,
// stroked with a round pen of the line's width, as coverage of the plot's pixels. Whatever
// the block length the work is bounded: at most WaveformPoints::kCapacity points, pieces of a
// sub-column, and the plot's pixels.
//
// Editor thread only. All storage is made by the constructor (the view makes the curve when
// the editor opens); building and painting allocate nothing.
class WaveformCurve
{
public:
  // plot: the plot in editor pixels; colour red, green, blue, alpha.
  WaveformCurve(const ViewRect& plot, const std::array<double, 4>& colour);

  void Build(const WaveformPoints& shown);
  // Paints the curve; the caller clips it to the rounded plot.
  void Paint(cairo_t* cr) const { image.Paint(cr); }

private:
  int CopyForDrawing(const WaveformPoints& shown);
  void AddPiece(double xa, double ya, double xb, double yb);
  void Thicken();
  void Rasterise();

  // The curve's pixels are worked out on kSubColumns vertical lines per pixel column.
  static constexpr int kSubColumns = 4;
  static constexpr double kLineWidth = 2.0;

  ViewRect plot;
  IRECT pixels;        // the plot's pixels
  int subColumns = 0;  // kSubColumns per pixel column
  CoverageImage image;
  std::vector<double> drawnX, drawnY;  // the points, ready for the curve
  SmoothCurve smooth;
  std::vector<double> low, high;            // per sub-column: the centre line's extent
  std::vector<double> thickLow, thickHigh;  // the same, widened by half the line width
  std::array<double, 2 * kSubColumns + 1>
      reachHeight{};               // half the line's height at each sub-column offset
  std::vector<double> rise, part;  // per row of one column: coverage steps and parts
  std::vector<uint8_t> columnCoverage;
};
