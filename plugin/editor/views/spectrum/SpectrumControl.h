#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/cairo/LayerCache.h"
#include "plugin/analysis/SpectrumFeed.h"
#include "plugin/editor/views/shared/SmoothCurve.h"
#include "plugin/editor/views/shared/VisualizerBase.h"
#include "plugin/editor/views/spectrum/SpectrumAnalysis.h"

// The "Spectrum" view: the spectrum of the chosen channel and source as a filled smooth curve
// over 64 logarithmic bands from 20 Hz to 22050 Hz (or half the sample rate, if lower), with
// a frequency grid and its labels. Each band shows a peak that falls back by 100 dB a second.
//
// The audio thread gathers frames through the view's SpectrumFeed, which the plug-in owns;
// everything else serves drawing and is done on the editor's thread, for a shown view, once
// per redraw tick (IdleTick): the peaks fall by the frames the tick stands for, the frames
// finished since the last tick are analysed in turn (SpectrumAnalysis) and raise the peaks to
// their levels, and the peaks carry the curve. The peaks start at the floor, so that the curve
// rises to the signal, when the editor opens, each time the view is shown again and at the
// first tick after a change of rate; what was gathered or averaged before then is dropped.
// When drawing falls behind, the ring keeps the newest frames: the older ones' peaks are lost,
// but the levels drawn are still those of the newest three.
//
// Drawing: frame, plot, grid, labels and strip are kept as one layer, drawn again only when
// the strip or the top edge changes; a frame paints the layer under the curve and the curve.
// A view whose curve stands still (silence once the peaks have fallen) asks for no frame, and
// one that moved repaints only the rows between the plot's bottom and the higher of its drawn
// and new curve.
//
// Storage: the transform with its powers, the plot's image and the layer are made by
// OpenDrawing and released by CloseDrawing (the feed's frames follow the plug-in's storage
// rule, AnalysisFeeds). A view that was never opened draws its frame, grid and labels and no
// curve; the plot's image is made on first use.
//
// Threads: the running rate is the feed's and travels with every frame, so that drawing plans
// its bands from the frame's own rate; the top edge that the grid needs follows the running
// rate.
class SpectrumControl : public VisualizerBase
{
public:
  // The plot's top edge; its bottom edge is the analysis' floor (SpectrumAnalysis::kFloorDb).
  static constexpr double kTopDb = 0.0;
  // Peaks fall through the whole range from kTopDb to the floor in this time, counted in
  // frames of the graphics' redraw rate.
  static constexpr double kFallTime = 1.0;
  static constexpr int kGridLineCount = 38;
  // One value per band.
  using BandValues = std::array<double, SpectrumAnalysis::kBandCount>;

  // What drawing shows and how it came to it (editor thread).
  struct DrawingState
  {
    BandValues peakDb{};
    // The curve's points, as the last tick placed them.
    BandValues pointX{}, pointY{};
    bool curveReady = false;
    int framesAnalysed = 0;
    int lastFrameLength = 0;
    uint64_t framesLost = 0;  // frames the feed finished that drawing never took
  };

  SpectrumControl(IPluginBase* plug, vcairo_context* context, IRECT rect, SpectrumFeed& feed);
  ~SpectrumControl() override;

  // The tick's step: the peaks fall by the tick's frames, the new frames raise them, and the
  // curve's points follow.
  void IdleTick() override;
  bool Draw(IGraphics* graphics) override;
  // Shown again: the peaks start from the floor (editor thread, as drawing).
  void SetHidden(bool hide) override;
  // Whenever the curve moved since the last drawing, or a peak stands above the floor and so
  // falls at the next tick: the curve sinks when the audio stops.
  bool NeedsRedraw() override;
  // The plot's rows from the higher of the drawn and the new curve down; all of the view when
  // its layer has to be drawn again.
  IRECT AnimatedArea() override;
  // The frame, the plot, the labels and the strip are opaque and cover the view.
  IRECT OpaqueArea() const override { return GetDrawRECT(); }
  void OpenDrawing() override;
  void CloseDrawing() override;

  const DrawingState& Drawing() const { return state; }
  const SpectrumAnalysis& Analysis() const { return analysis; }
  // The top band edge of the running rate, and x of a frequency on the grid.
  double MaxFrequency() const;
  double GridX(double hz) const;

private:
  // Drawing: the new frames, each analysed in turn; the peaks at the floor and no frame
  // averaged, as before the first frame.
  void TakeFrames();
  void StartFromTheFloor();

  // The tick's step, and the three parts of the picture.
  void LowerPeaks(int frames);
  void PlacePoints();
  // The highest y the curve through these points reaches (the plot's bottom without a curve).
  double CurveTop(const BandValues& y, bool ready) const;
  uint64_t LayerKey() const;
  void DrawStaticLayer(cairo_t* cr);
  cairo_surface_t* PlotWithGrid();
  void DrawGrid(cairo_t* cr);
  void DrawCurve(cairo_t* cr);
  void DrawLabels(cairo_t* cr);

  SpectrumFeed& feed;  // its reading end

  // ---- drawing (editor thread)
  uint32_t historyEpoch = 0;  // the rate epoch of the frames analysed
  uint32_t showing = 0;       // the showing whose frames are analysed
  SpectrumAnalysis analysis;
  DrawingState state;
  SmoothCurve curve{SpectrumAnalysis::kBandCount};
  struct SurfaceDeleter
  {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
  };
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> plotCache;
  double plotCacheTop = 0.0;                // the top edge the cache was drawn for
  std::unique_ptr<LayerCache> staticLayer;  // while open
  // The curve as last drawn: what the next frame has to paint over.
  BandValues drawnY{};
  bool drawnCurve = false;
  ViewRect labelPanel;
  std::unique_ptr<vcairo_text_painter> textPainter;
  static const std::array<double, kGridLineCount> kGridFrequencies;
};
