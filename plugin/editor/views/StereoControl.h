#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/TripleBuffer.h"
#include "platform/cairo/CoverageImage.h"
#include "platform/cairo/LayerCache.h"
#include "plugin/editor/views/VisualizerBase.h"

class vcairo_text_painter;

// The "Scope" view: the current block as a stereo vector-scope cloud over a polar grid. Each
// sample pair (left, right) is a point whose distance from the centre grows with the pair's
// length and whose direction follows the balance turned by 45 degrees: a mono signal lies on
// the vertical, a signal on one channel alone on a diagonal ("L" upper left, "R" upper right).
// Every third pair, from the first, is drawn as a small disc inside the outer circle. Only
// the source buttons "IN" and "OUT" are used.
//
// Threads: the feed hands each shown view the block on the audio thread; the view turns the
// drawn pairs into points in the back slot of a triple buffer and publishes them; the next
// redraw tick sees them waiting. Drawing takes the newest published block, so it never reads
// points being written, and the count always matches the points. Nothing is allocated after
// construction.
class StereoControl : public VisualizerBase
{
public:
  // Blocks up to this many frames are drawn in full; the discs of a longer block are spread
  // evenly over all of it (decimated), so the cloud still shows the whole block.
  static constexpr int32_t kFullBlock = 8192;
  static constexpr int32_t kMaxDiscs = kFullBlock / 3;

  // The discs of one analysed block, centres in editor pixels.
  struct Discs
  {
    int32_t count = 0;
    std::vector<double> xy;   // disc k's centre at 2k, 2k + 1
    double X(int32_t k) const { return xy[2 * static_cast<size_t>(k)]; }
    double Y(int32_t k) const { return xy[2 * static_cast<size_t>(k) + 1]; }
  };

  StereoControl(IPluginBase* plug, vcairo_context* context, IRECT rect);
  ~StereoControl() override;

  bool Draw(IGraphics* graphics) override;
  // A newly published block, or the toolkit's own request (a strip click).
  bool NeedsRedraw() override;

  // The feed, once per block while the view is shown: the block before and after compression.
  void AnalyseBlock(const double* inLeft, const double* inRight, const double* outLeft,
                    const double* outRight, int32_t blockLength);

  double CentreX() const { return centreX; }
  double CentreY() const { return centreY; }
  double MinSide() const { return minSide; }
  double GridRadius() const { return gridRadius; }

  // Editor thread: the discs drawing shows, those of the newest block at the last drawing.
  const Discs& ShownDiscs() const { return discs.Front(); }

private:
  // The points of every third pair of the chosen source into the back slot.
  void ComputePoints(const double* left, const double* right, int32_t blockLength);
  void DrawStaticLayer(cairo_t* cr);
  void RenderCloud(const Discs& shown);
  void StampDisc(double x, double y);

  double minSide;      // a pair of length 1 lies 0.9 minSide from the centre
  double gridRadius;   // the outer circle, which also bounds the discs
  double centreX, centreY;
  std::unique_ptr<vcairo_text_painter> labelPainter;
  TripleBuffer<Discs> discs;
  LayerCache staticLayer;
  std::unique_ptr<CoverageImage> cloud;   // over the outer circle, clipped to it
  // A disc of radius 1 as cairo fills it, at each of kPhases x kPhases sub-pixel positions:
  // 3 x 3 coverages each.
  static constexpr int kPhases = 8;
  std::array<std::array<uint8_t, 9>, kPhases * kPhases> discKernels{};
};
