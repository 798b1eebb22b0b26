#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/TripleBuffer.h"
#include "platform/cairo/CoverageImage.h"
#include "plugin/editor/views/SmoothCurve.h"
#include "plugin/editor/views/VisualizerBase.h"

class vcairo_text_painter;

// The "Waveform" view: the current block drawn as one smooth curve across the plot (the first
// sample on the left edge, the last on the right; +1 on the top edge, -1 on the bottom), with
// a "Hold" button in the plot's lower right corner that freezes the curve. All five strip
// buttons are used: the channel ("L", "R", "L + R") and the source ("IN", "OUT").
//
// Threads: the feed hands each shown view the block on the audio thread; unless "Hold" is on,
// the view writes the block's points into the back slot of a triple buffer and publishes
// them. Drawing takes the newest published points, so it never reads points being written,
// and the count always matches them. The work that only serves drawing (the curve's control
// points and its pixels) is done by drawing, once per published block. Nothing is allocated
// after construction.
class WaveformControl : public VisualizerBase
{
public:
  // Blocks up to this many frames are recorded sample by sample, and the curve runs through
  // every sample (about a dozen per pixel column). A longer block is decimated: each of
  // kCapacity / 2 equal stretches gives its lowest and its highest sample, in time order, so
  // that the curve still spans the whole block and keeps its peaks, and drawing does a
  // bounded amount of work whatever the block length.
  static constexpr int32_t kCapacity = 4096;

  // The points of one recorded block: y in editor pixels; x follows from the frame a point
  // shows (PointX).
  struct Points
  {
    int32_t count = 0;
    int32_t blockLength = 0;          // frames of the block
    std::vector<double> y;
    std::vector<int32_t> frames;      // the frame of each point of a decimated block
    int32_t Frame(int32_t i) const { return blockLength > kCapacity ? frames[static_cast<size_t>(i)] : i; }
  };

  WaveformControl(IPluginBase* plug, vcairo_context* context, IRECT rect);
  ~WaveformControl() override;

  // A press on or near "Hold" toggles it; every press also goes to the strip.
  void HandleMouseDown(int x, int y, const IMouseMod& mod) override;
  bool Draw(IGraphics* graphics) override;
  bool NeedsRedraw() override { return true; }

  // The feed, once per block while the view is shown: the block before and after compression.
  void AnalyseBlock(const double* inLeft, const double* inRight, const double* outLeft,
                    const double* outRight, int32_t blockLength);

  bool IsHolding() const { return hold.load(std::memory_order_relaxed); }
  // The button's corner and size, in editor pixels.
  double HoldLeft() const { return holdLeft; }
  double HoldTop() const { return holdTop; }
  double HoldWidth() const { return holdWidth; }
  double HoldHeight() const { return holdHeight; }

  // Editor thread: whether a curve was drawn yet, and the points of the one drawing shows.
  bool HasCurve() const { return pathsReady; }
  const Points& ShownPoints() const { return points.Front(); }
  // x of point i: the first frame on the plot's left edge, the last on its right edge.
  double PointX(const Points& recorded, int32_t i) const;

private:
  // The points of channel a, or of the mean of a and b when b is given.
  void RecordPoints(Points& out, const double* a, const double* b, int32_t blockLength) const;
  // The curve's control points and its pixels.
  void BuildPaths(const Points& shown);
  int CopyForDrawing(const Points& shown);
  void AddPiece(double xa, double ya, double xb, double yb);
  void Thicken();
  void Rasterise();
  void DrawHoldButton(cairo_t* cr);

  std::atomic<bool> hold{false};   // written by the editor, read by the audio thread
  bool pathsReady = false;         // editor thread: a curve was drawn once
  double holdWidth = 23.0, holdHeight = 23.0;
  double holdLeft = 0.0, holdTop = 0.0;
  std::unique_ptr<vcairo_text_painter> holdPainter;
  TripleBuffer<Points> points;
  std::unique_ptr<CoverageImage> curve;   // over the plot; clipped to its rounded shape when painted

  // The curve's pixels are worked out on kSubColumns vertical lines per pixel column.
  static constexpr int kSubColumns = 4;
  static constexpr double kLineWidth = 2.0;

  // Drawing's storage, sized at construction.
  IRECT pixels;                    // the plot's pixels
  int subColumns = 0;              // kSubColumns per pixel column
  std::vector<double> drawnX, drawnY;       // the points, ready for the curve
  SmoothCurve smooth;
  std::vector<double> low, high;            // per sub-column: the centre line's extent
  std::vector<double> thickLow, thickHigh;  // the same, widened by half the line width
  std::array<double, 2 * kSubColumns + 1> reachHeight{};   // half the line's height at each sub-column offset
  std::vector<double> rise, part;           // per row of one column: coverage steps and parts
  std::vector<uint8_t> columnCoverage;
};
