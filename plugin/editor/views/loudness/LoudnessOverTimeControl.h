#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/cairo/LayerCache.h"
#include "plugin/analysis/CurveParams.h"
#include "plugin/analysis/LevelHistory.h"
#include "plugin/editor/ParamGesture.h"
#include "plugin/editor/ParamLink.h"
#include "plugin/editor/views/loudness/LoudnessHistory.h"
#include "plugin/editor/views/loudness/LoudnessLevel.h"
#include "plugin/editor/views/loudness/LoudnessMouse.h"
#include "plugin/editor/views/loudness/LoudnessScale.h"
#include "plugin/editor/views/loudness/LoudnessStrip.h"
#include "plugin/editor/views/loudness/LoudnessWindow.h"
#include "plugin/editor/views/shared/LevelGradient.h"
#include "plugin/editor/views/shared/VisualizerBase.h"

class IPluginBase;

// The "Loudness" view: the input level of the last ten seconds as a gradient-filled curve
// with the compressor's threshold drawn across it. Under the plot a navigator shows the whole
// history with brackets around the time window that the plot shows; right of the plot a
// scale bar shows the full level range with brackets around the dB window; right of the
// navigator "Hold" freezes the recording. A drag or double-click in the plot sets the
// threshold, each drag and each double-click one edit for the host (ParamGesture); the
// navigator and the scale bar scroll and zoom the windows.
//
// The history counts time (LevelHistory: 5 ms points with both channels' peaks), so it is the
// same whatever blocks the host splits its audio into, and the channel buttons choose what
// is drawn of each point from the next one on: what was recorded keeps the choice it was
// recorded under. Drawing shows what a pixel can show
// (HistoryOutline): its cost does not grow with the sample rate or shrink with the block size.
// A frame paints the parts that change only with the mouse from a kept layer, and the level
// areas from a gradient painted once, through column coverage where the points crowd.
//
// Threads. The plug-in records the input once for both panels (LevelHistory, on the audio
// thread) and hands each view its own stream of points and the stream's settings, given at
// construction; "Hold" is the settings', so the recording skips a held view. At each of the
// editor's ticks while it is shown (IdleTick) the view drains its stream into the history it
// draws and builds the outlines of what it shows; new points ask for a frame unless they and
// the history before them are all silence; a press drains them too, before it may change the
// channel choice, so that they are drawn as they were recorded. A hidden view drains nothing: its
// stream keeps the newest ten seconds, and the tick that shows it again drains them before it is
// repainted whole. The time and dB windows belong to the editor's thread (the mouse and drawing).
// The threshold, ratio and mix are the plug-in's curve record (CurveParams), which the parameter
// hook sets; while the user presses in the view, it draws its own threshold (which its edits
// set the parameter to) rather than the record's.
//
// Storage. What only drawing uses (the kept layer, the strips' outlines, gradient images and
// coverage) is made by OpenDrawing and released by CloseDrawing; a tick without it (a view
// ticked headless, never opened) makes it first. The drawn history stays while the editor is
// closed: it is what the view shows again on opening.
class LoudnessOverTimeControl : public VisualizerBase
{
public:
  // The view shows stream `stream` of history, whose settings its strip and "Hold" write,
  // and edits the threshold through its link; both outlive it.
  LoudnessOverTimeControl(IPluginBase* plug, vcairo_context* context, IRECT rect,
                          LevelHistory& history, int stream, const CurveParams& curve,
                          ParamLink& threshold);
  ~LoudnessOverTimeControl() override;

  void HandleMouseDown(int x, int y, const IMouseMod& mod) override;
  void HandleMouseUp(int x, int y, const IMouseMod& mod) override;
  void HandleMouseDrag(int x, int y, int dX, int dY, const IMouseMod& mod) override;
  void HandleMouseDoubleClick(int x, int y, const IMouseMod& mod) override;
  void HandleMouseWheel(int x, int y, const IMouseMod& mod, int delta) override;
  // Drains the stream and builds the outlines; asks for the whole view when the curve it
  // draws is not the one it drew.
  void IdleTick() override;
  // Also when the last tick's points moved what the view shows. New points move only the
  // plot, from its highest level down, and the navigator; the threshold, "Hold", the windows,
  // the buttons and the curve ask for the whole view.
  bool NeedsRedraw() override;
  IRECT AnimatedArea() override;
  bool Draw(IGraphics* graphics) override;
  IRECT OpaqueArea() const override { return ConventionalOpaqueArea(); }
  void OpenDrawing() override;
  void CloseDrawing() override;

  bool IsDragging() const { return dragging; }
  bool IsHeld() const { return settings->Hold(); }
  // The curve the view draws: the record's, or while the user presses, the press's
  // threshold.
  double ThresholdDb() const;
  double ThresholdNorm() const;
  double Ratio() const { return curve.Ratio(); }
  double Mix() const { return curve.Mix(); }

  // ---- editor thread
  const FractionWindow& TimeWindow() const { return timeWindow; }
  const FractionWindow& DbWindow() const { return dbWindow; }
  void SetTimeWindow(FractionWindow w);
  void SetDbWindow(FractionWindow w);
  double VisibleTopDb() const
  {
    return LoudnessLevel::kMinDb + LoudnessLevel::kDbRange * dbWindow.hi;
  }
  double VisibleBottomDb() const
  {
    return LoudnessLevel::kMinDb + LoudnessLevel::kDbRange * dbWindow.lo;
  }
  double VisibleDbSpan() const { return VisibleTopDb() - VisibleBottomDb(); }
  // The history as the last tick drained it: LevelHistory::kPoints values newest first, with
  // the channel choice applied.
  const std::vector<double>& History() const { return history.Values(); }
  // The outlines as the last tick built them (while the storage is made).
  const HistoryOutline& PlotOutline() const { return drawing->plot.Outline(); }
  const HistoryOutline& NavigatorOutline() const { return drawing->navigator.Outline(); }

  // The fill's colour stops for the current curve and dB window; at most
  // LevelGradient::kMaxStops.
  int GradientStops(LevelGradient::Stop* stops) const;

  // Layout, in editor pixels.
  const ViewRect& Navigator() const { return navigator; }
  const ViewRect& HoldButton() const { return holdButton; }
  const ViewRect& ScaleBar() const { return scaleBar; }

private:
  // What only drawing uses: the pixels that change only with the buttons, hold and the dB
  // window, and the plot's and the navigator's strips.
  struct Drawing
  {
    Drawing(const IRECT& rect, const ViewRect& plot, const ViewRect& navigator);
    LayerCache staticLayer;
    LoudnessStrip plot;
    LoudnessStrip navigator;
  };

  void MakeDrawing();
  // Every point of the history at level value 0: nothing of it shows.
  bool HistorySilent() const;
  // The editor y above which the plot's fill leaves every row bare.
  double PlotFillTop() const;
  void BuildOutlines();
  // The plot y of `value` in a strip `height` pixels tall ending at `bottom`: y0 - value * k.
  void LevelMap(double bottom, double height, double* y0, double* k) const;
  uint64_t StaticKey() const;
  void DrawStaticLayer(cairo_t* cr);
  void DrawThresholdLine(cairo_t* cr);
  void MaskCorners(cairo_t* cr, const ViewRect& box);
  void DrawHoldButton(cairo_t* cr);
  void DrawScaleBar(cairo_t* cr);
  // Moves the threshold to a level (limited to the parameter's range) within the press's edit.
  void SetThresholdFromGui(double dB);

  // The curve, the press's threshold and the edit of it.
  const CurveParams& curve;
  ParamGesture thresholdEdit;
  bool dragging = false;
  double dragThresholdNorm = 0.0;

  // Editor thread: the windows, the drawn history and what the last tick made of it.
  FractionWindow timeWindow{0.0, 0.6};
  FractionWindow dbWindow{0.35, 1.0};
  LoudnessHistory history;
  bool drained = false;                    // a press drained points the tick has not seen
  bool silent = true;                      // the history holds only silence
  bool moving = false;                     // the last tick's points moved what is shown
  bool outlinesBuilt = false;              // for the current storage
  FractionWindow builtWindow{-1.0, -1.0};  // the time window the outlines were built for
  double fillTop = 0.0;                    // PlotFillTop at the last tick
  double shownFillTop = 0.0;               // and at the tick before, what the screen may show
  std::unique_ptr<Drawing> drawing;

  std::unique_ptr<vcairo_text_painter> textPainter;
  std::unique_ptr<LoudnessScale> scale;
  std::unique_ptr<LoudnessMouse> mouse;
  ViewRect navigator{};
  ViewRect holdButton{};
  ViewRect scaleBar{};

  LevelGradient gradient{0.6};
};
