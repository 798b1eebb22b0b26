#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/cairo/LayerCache.h"
#include "plugin/analysis/WaveformFeed.h"
#include "plugin/editor/views/shared/VisualizerBase.h"
#include "plugin/editor/views/waveform/WaveformCurve.h"

class vcairo_text_painter;

// The "Waveform" view: the current block drawn as one smooth curve across the plot (the first
// sample on the left edge, the last on the right; +1 on the top edge, -1 on the bottom), with
// a "Hold" button in the plot's lower right corner that freezes the curve. All five strip
// buttons are used: the channel ("L", "R", "L + R") and the source ("IN", "OUT").
//
// Threads: the audio thread hands the feed (WaveformFeed, the plug-in's) each block while the
// view is shown, of the channel and copy the view's settings choose, unless their "Hold" is
// on; at each redraw tick (IdleTick) the editor's thread takes the feed's newest points,
// places them on the plot and builds the curve's pixels from them (WaveformCurve).
//
// Drawing: frame, plot and strip are kept as one layer; a frame paints the layer where the
// curve was and is, the curve, and the button (kept as an image) where the two overlap. A
// block the same as the last (silence) or none (holding) draws nothing at all.
//
// Storage: the curve exists while the editor is open (OpenDrawing to CloseDrawing), and so do
// the feed's snapshots (the plug-in's storage rule, AnalysisFeeds). A held block outlives a
// closing: with "Hold" on, the snapshots stay, and the next opening draws the same curve
// again. Otherwise, before the first block since the editor opened, and in a view that was
// never opened, the view draws nothing at all.
class WaveformControl : public VisualizerBase
{
public:
  WaveformControl(IPluginBase* plug, vcairo_context* context, IRECT rect, WaveformFeed& feed);
  ~WaveformControl() override;

  // A press on or near "Hold" toggles it; every press also goes to the strip.
  void HandleMouseDown(int x, int y, const IMouseMod& mod) override;
  // The tick's step: the newest block's curve.
  void IdleTick() override;
  bool Draw(IGraphics* graphics) override;
  // A block that changed the curve at the last tick, or the toolkit's own request.
  bool NeedsRedraw() override;
  // Where the curve was and is now; all of the view when its layer has to be drawn again.
  IRECT AnimatedArea() override;
  // Frame, plot and strip are opaque and cover the view, once it draws.
  IRECT OpaqueArea() const override { return drawn ? GetDrawRECT() : IRECT(); }
  void OpenDrawing() override;
  void CloseDrawing() override;

  // Drawing's state: the points the curve shows (nullptr before the first block since the
  // editor opened, unless a held block was kept), and the curve (while open).
  const WaveformPoints* DrawnPoints() const { return drawn; }
  const WaveformCurve* Curve() const { return curve.get(); }

private:
  bool IsHolding() const { return feed.Settings().Hold(); }
  // The newest block's curve; false when none came or it shows the same curve.
  bool TakeBlock();
  void DrawStaticLayer(cairo_t* cr);
  // The button's rectangle.
  ViewRect HoldButton() const { return ViewRectAt(holdLeft, holdTop, holdWidth, holdHeight); }
  // The pixels the button and its surround cover within the plot.
  IRECT HoldButtonRect() const;
  void PaintHoldButton(cairo_t* cr);
  void DrawHoldButton(cairo_t* cr);

  double holdWidth = 23.0, holdHeight = 23.0;
  double holdLeft = 0.0, holdTop = 0.0;
  std::unique_ptr<vcairo_text_painter> holdPainter;
  WaveformFeed& feed;  // its reading end
  // The feed's front snapshot while it is live; editor thread.
  const WaveformPoints* drawn = nullptr;
  std::unique_ptr<WaveformCurve> curve;     // while open: over the plot, cut to its shape
  std::unique_ptr<LayerCache> staticLayer;  // while open
  IRECT drawnCurve;                         // the curve's pixels at the last drawing
  bool curveMoved = false;                  // the last tick built another curve
  struct SurfaceDeleter
  {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
  };
  // The button cut to the plot's corner, transparent around it; made for one state of "Hold".
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> holdImage;
  bool holdImageHolding = false;
};
