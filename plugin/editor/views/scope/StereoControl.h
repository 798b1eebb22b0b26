#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/cairo/CoverageImage.h"
#include "platform/cairo/LayerCache.h"
#include "plugin/analysis/ScopeFeed.h"
#include "plugin/editor/views/shared/VisualizerBase.h"

class vcairo_text_painter;

// The "Scope" view: the current block as a stereo vector-scope cloud over a polar grid. Each
// sample pair (left, right) is a point whose distance from the centre grows with the pair's
// length and whose direction follows the balance turned by 45 degrees: a mono signal lies on
// the vertical, a signal on one channel alone on a diagonal ("L" upper left, "R" upper right).
// Every third pair, from the first, is drawn as a small disc inside the outer circle. Only
// the source buttons "IN" and "OUT" are used.
//
// Threads: the audio thread hands the feed (ScopeFeed, the plug-in's) each block while the
// view is shown, of the copy the view's settings choose; at each redraw tick (IdleTick) the
// editor's thread takes the feed's newest discs and covers the cloud's pixels with them. A
// block whose discs are those drawn (silence) draws nothing; another repaints the grid layer
// and the cloud where discs were and are.
//
// Storage: the cloud's image and the kept grid layer exist while the editor is open
// (OpenDrawing to CloseDrawing), and so do the feed's snapshots (the plug-in's storage rule,
// AnalysisFeeds). A view that was never opened draws frame, grid and strip without discs, as
// before its first block; after an opening it starts empty and shows the next block.
class StereoControl : public VisualizerBase
{
public:
  // Places the feed's discs in the view.
  StereoControl(IPluginBase* plug, vcairo_context* context, IRECT rect, ScopeFeed& feed);
  ~StereoControl() override;

  // The tick's step: the newest block's discs, rendered into the cloud when they moved.
  void IdleTick() override;
  bool Draw(IGraphics* graphics) override;
  // Discs that moved at the last tick, or the toolkit's own request (a strip click).
  bool NeedsRedraw() override;
  // Where the discs were and are; all of the view when its layer has to be drawn again.
  IRECT AnimatedArea() override;
  // Frame, plot, grid and strip are opaque and cover the view.
  IRECT OpaqueArea() const override { return GetDrawRECT(); }
  void OpenDrawing() override;
  void CloseDrawing() override;

  // Drawing's state: where the cloud lies, and the discs the cloud shows (nullptr before the
  // first block since the editor opened).
  const ScopePlacement& Placement() const { return placement; }
  const ScopeDiscs* DrawnDiscs() const { return drawn; }

private:
  // The newest block's discs; false when none came or they lie where the drawn ones do.
  bool TakeDiscs();
  void DrawStaticLayer(cairo_t* cr);
  void RenderCloud(const ScopeDiscs& shown);
  void StampDisc(double x, double y);

  ScopePlacement placement;
  ScopeFeed& feed;                    // its reading end
  const ScopeDiscs* drawn = nullptr;  // the feed's front snapshot, editor thread
  std::unique_ptr<vcairo_text_painter> labelPainter;
  std::unique_ptr<LayerCache> staticLayer;  // while open
  std::unique_ptr<CoverageImage> cloud;     // while open: over the outer circle, clipped to it
  std::vector<double> cloudXY;              // while open: the centres the cloud shows
  IRECT cloudPixels;                        // the pixels the cloud's discs touch
  IRECT drawnPixels;                        // the same at the last drawing
  bool discsMoved = false;                  // the last tick rendered other discs
};
