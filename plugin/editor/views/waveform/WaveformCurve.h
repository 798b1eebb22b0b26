#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/cairo/CoverageImage.h"
#include "plugin/analysis/WaveformFeed.h"
#include "plugin/editor/Palette.h"
#include "plugin/editor/ViewRect.h"
#include "plugin/editor/views/shared/SmoothCurve.h"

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
  // plot: the plot in editor pixels, whose corners are rounded by cornerRadius (the curve is
  // cut off at them); +1 lies on its top edge, -1 on its bottom edge, the block's first frame
  // on its left edge and its last on the right. colour: red, green, blue, alpha.
  WaveformCurve(const ViewRect& plot, double cornerRadius, const palette::Colour& colour);

  // The curve through the points; false (and nothing done) when they are those of the curve
  // already built, as in silence.
  bool Build(const WaveformPoints& shown);
  void Paint(cairo_t* cr) const { image.Paint(cr); }
  // The pixels the curve covers (empty before the first curve).
  const IRECT& Covered() const { return covered; }
  // Where the points of the last block built lie, in editor pixels.
  double PointX(int i) const { return drawnX[static_cast<size_t>(i)]; }
  double PointY(int i) const { return drawnY[static_cast<size_t>(i)]; }

private:
  // The points placed on the plot: their count, and whether any differs from those of the
  // last copy.
  int CopyForDrawing(const WaveformPoints& shown, bool* changed);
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
  IRECT covered;
  int drawnCount = 0;
  std::vector<double> drawnX, drawnY;  // the points, ready for the curve
  SmoothCurve smooth;
  std::vector<double> low, high;            // per sub-column: the centre line's extent
  std::vector<double> thickLow, thickHigh;  // the same, widened by half the line width
  std::array<double, 2 * kSubColumns + 1>
      reachHeight{};               // half the line's height at each sub-column offset
  std::vector<double> rise, part;  // per row of one column: coverage steps and parts
  std::vector<uint8_t> columnCoverage;
};
