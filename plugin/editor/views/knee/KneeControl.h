#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

#include "platform/cairo/LayerCache.h"
#include "plugin/analysis/CurveParams.h"
#include "plugin/analysis/KneeFeed.h"
#include "plugin/editor/ParamGesture.h"
#include "plugin/editor/ParamLink.h"
#include "plugin/editor/views/shared/LevelGradient.h"
#include "plugin/editor/views/shared/VisualizerBase.h"

// The "Knee" view: the compressor's static transfer curve (hard knee at the threshold, slope
// 1 / ratio above it) over -36 to +4 dB, the area under it filled up to the current input
// level with a gradient that warms with the amount of gain reduction. A horizontal drag sets
// the threshold, a vertical drag or the wheel the ratio, each parameter's changes in a drag
// one edit for the host (ParamGesture), as is each wheel turn.
//
// Threads: the feed (KneeFeed) takes each block's level on the audio thread; the curve
// (threshold, ratio, mix) is the plug-in's record (CurveParams), which the parameter hook
// sets; drawing and the mouse run on the editor's thread and own everything here. While the
// user drags in the view, it draws its own threshold and ratio (which the drag sets the
// parameters to) rather than the record's. The gradient image is drawing's alone:
// OpenDrawing makes it, CloseDrawing releases it, and a Draw without OpenDrawing (a headless
// test) makes it on first use.
//
// The level moves at the editor's ticks (IdleTick) and only there, by the frames each tick
// stands for. At the first tick after the feed published a new block's level, the view
// judges whether that level lies strictly below the one it shows, and then lets its display
// fall rather than rise (an unchanged level holds it where it is) until the next block's
// level. A hidden view gets no tick: its display stands still and goes on from there when the
// view is shown, which repaints it whole.
//
// Redrawing. Only the level moves by itself: a frame repaints the columns of the plot between
// the level drawn last and the level now, and nothing when the level rests. A curve that
// changed since the last tick (IdleTick compares it with the record) or a strip button that
// changes asks for the whole view.
class KneeControl : public VisualizerBase
{
public:
  // threshold and ratio: the links of the parameters the view edits, which outlive it.
  KneeControl(IPluginBase* plug, vcairo_context* context, IRECT rect, KneeFeed& feed,
              const CurveParams& curve, ParamLink& threshold, ParamLink& ratio);
  ~KneeControl() override;

  void HandleMouseDown(int x, int y, const IMouseMod& mod) override;
  void HandleMouseUp(int x, int y, const IMouseMod& mod) override;
  void HandleMouseDrag(int x, int y, int dX, int dY, const IMouseMod& mod) override;
  void HandleMouseWheel(int x, int y, const IMouseMod& mod, int delta) override;
  void HandleMouseOver(int x, int y, const IMouseMod& mod) override;
  bool Draw(IGraphics* graphics) override;
  // A frame when the level stands elsewhere than where it was drawn.
  bool NeedsRedraw() override;
  IRECT AnimatedArea() override;
  IRECT OpaqueArea() const override { return ConventionalOpaqueArea(); }
  void OpenDrawing() override;
  void CloseDrawing() override;
  // Takes the feed's newest level, moves the displayed level by the tick's frames, and asks
  // for the whole view when the curve it draws is not the one it drew.
  void IdleTick() override;

  bool IsDragging() const { return dragging; }
  // The curve the view draws: the record's, or while the user drags, the drag's threshold
  // and ratio.
  double ThresholdDb() const;
  double ThresholdNorm() const;
  double Ratio() const;
  double RatioNorm() const;
  double Mix() const { return curve.Mix(); }

  // The level: the newest the view took from its feed, whether its display falls towards
  // it, and where the display stands.
  double InputLevelDb() const { return inputLevelDb; }
  bool LevelFalling() const { return levelFalling; }
  double ShownLevelDb() const { return shownLevelDb; }

  // The fill's colour stops for the curve the view draws; at most LevelGradient::kMaxStops.
  int GradientStops(LevelGradient::Stop* stops) const;

  // The level scale runs from the feed's floor (KneeFeed::kFloorDb) up to here.
  static constexpr double kTopDb = 4.0;
  static constexpr double kRangeDb = kTopDb - KneeFeed::kFloorDb;

private:
  // Advances the displayed level by one frame at the given frame rate.
  void StepLevel(double framesPerSecond);
  // The displayed level on the plot's scale, 0 to 1.
  double LevelFraction() const;
  // The pixels whose fill differs between two levels on the plot's scale.
  IRECT LevelChange(double fromLevel, double toLevel) const;
  // The plot's side (one scale for both axes) and the curve's height above the plot's bottom
  // at a level on that scale.
  double PlotScale() const;
  double CurveHeight(double level) const;
  uint64_t PlotKey() const;
  void PaintView(cairo_t* cr, double level);
  // The filled plot left of the level's edge (an editor x).
  void PaintFill(cairo_t* cr, uint64_t plotKey, double edge);
  void SetThresholdFromGui(double norm);
  void SetRatioFromGui(double norm);
  // The press ends: so do the edits its drag began.
  void EndEdits();
  // The fill's gradient, rendered into a one-pixel-high image whenever its stops change:
  // filling from an image costs far less per pixel than evaluating the gradient anew.
  cairo_pattern_t* GradientSource();

  KneeFeed& feed;
  const CurveParams& curve;
  ParamGesture thresholdEdit;
  ParamGesture ratioEdit;
  bool dragging = false;
  double dragThresholdNorm = 0.0;  // the drag's own, while dragging
  double dragRatioNorm = 0.0;
  double inputLevelDb = KneeFeed::kFloorDb;
  bool levelFalling = true;
  double shownLevelDb = KneeFeed::kFloorDb;
  LevelGradient gradient{0.8};
  double riseRate = 400.0;  // dB per second
  double fallRate = 40.0;
  double dragScaleX = 300.0;             // pixels of drag for the whole threshold range
  double dragScaleY = 300.0;             // and for the whole ratio range
  double drawnLevel = -1.0;              // on the plot's scale; -1 before the first drawing
  LayerCache background;                 // the view without fill
  std::optional<LayerCache> filledPlot;  // the plot filled under the whole curve
  cairo_surface_t* gradientImage = nullptr;
  cairo_pattern_t* gradientPattern = nullptr;
  std::array<double, 3> gradientKey{};  // threshold, ratio and mix it was rendered for
};
