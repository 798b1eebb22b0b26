#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/cairo/LayerCache.h"
#include "plugin/editor/views/ColumnCoverage.h"
#include "plugin/editor/views/HistoryOutline.h"
#include "plugin/editor/views/LevelHistory.h"
#include "plugin/editor/views/VisualizerBase.h"

class IPluginBase;

// A part of a unit range, lo < hi within [0, 1], that the mouse scrolls and zooms: the time
// window over the history (0 the newest block, 1 the oldest) or the dB window over the full
// level range (0 its bottom, 1 its top). `unit` is the range's length in its own unit
// (seconds, dB) and `minSpan` the least span in that unit.
struct FractionWindow
{
  double lo;
  double hi;

  // A press beside the window: the window, same width, around c, pushed inside the range.
  void CentreOn(double c);
  // Towards lo by d (away when d < 0); at an end of the range only the other end moves.
  void MoveBy(double d);
  // Both ends inwards by a, never below the least span (then centred on the old centre).
  void Shrink(double a, double unit, double minSpan);
  // Both ends outwards by a; at an end of the range the other end moves by 2a (at lo) or by
  // otherEnd * a (at hi). Nothing while the window is the whole range.
  void Grow(double a, double otherEnd);
  // Each end into [0, 1].
  void Limit();
};

// The "Loudness" view: the input level of the last ten seconds as a gradient-filled curve
// with the compressor's threshold drawn across it. Under the plot a navigator shows the whole
// history with brackets around the time window that the plot shows; right of the plot a
// scale bar shows the full level range with brackets around the dB window; right of the
// navigator "Hold" freezes the recording. A drag or double-click in the plot sets the
// threshold; the navigator and the scale bar scroll and zoom the windows.
//
// The history counts time (LevelHistory: 5 ms points with both channels' peaks), so it is the
// same whatever blocks the host splits its audio into, and the channel buttons choose what
// is drawn from it, the recorded part included. Drawing shows what a pixel can show
// (HistoryOutline): its cost does not grow with the sample rate or shrink with the block size.
// A frame paints the parts that change only with the mouse from a kept layer, and the level
// areas from a gradient painted once, through column coverage where the points crowd.
//
// Threads. The audio thread records (AnalyseBlock) and the host's thread announces the rate
// (PrepareForAudio), both under the plug-in's lock; the history hands complete points to
// drawing without either side waiting. Drawing copies the points recorded since its last
// copy, once per drawing frame and only while the view is drawn, and builds the outlines
// from its copy; the view asks to be redrawn whenever a point was completed. The time and dB
// windows belong to the editor's thread (the mouse and drawing), so the audio thread never
// reads them. The parameter-change hook writes the threshold, ratio and mix copies from
// whichever thread changed the parameter; those, `hold` and `dragging` are atomics.
class LoudnessOverTimeControl : public VisualizerBase
{
public:
  static constexpr double kHistorySeconds = LevelHistory::kSeconds;
  static constexpr int32_t kHistoryPoints = LevelHistory::kPoints;
  static constexpr double kMinDb = -38.0;   // level value 0
  static constexpr double kMaxDb = 2.0;     // level value 1
  static constexpr double kDbRange = kMaxDb - kMinDb;

  LoudnessOverTimeControl(IPluginBase* plug, vcairo_context* context, IRECT rect);
  ~LoudnessOverTimeControl() override;

  void HandleMouseDown(int x, int y, const IMouseMod& mod) override;
  void HandleMouseUp(int x, int y, const IMouseMod& mod) override;
  void HandleMouseDrag(int x, int y, int dX, int dY, const IMouseMod& mod) override;
  void HandleMouseDoubleClick(int x, int y, const IMouseMod& mod) override;
  void HandleMouseWheel(int x, int y, const IMouseMod& mod, int delta) override;
  bool Draw(IGraphics* graphics) override;
  // Also when something was recorded since the history was last drawn.
  bool NeedsRedraw() override;

  // ---- audio thread, under the plug-in's lock
  // Records the block's input samples of both channels, unless held; the rate is the
  // plug-in's.
  void AnalyseBlock(const double* inLeft, const double* inRight, int32_t frames);
  // Outside the process call, under the plug-in's lock: the rate the points are counted in.
  void PrepareForAudio(double sampleRate, int32_t maxBlockLength) override;

  // ---- the parameter-change hook's copies; the threshold is left alone while the user
  // presses in this view (the press's own edits are the ones drawn)
  void SetThreshold(double dB);
  void SetRatio(double ratio);
  void SetMix(double mix);

  // Set by the plug-in's editor after construction.
  IControl* thresholdKnob = nullptr;
  int32_t thresholdParam = 1;

  bool IsDragging() const { return dragging.load(std::memory_order_relaxed); }
  bool IsHeld() const { return hold.load(std::memory_order_relaxed); }
  double ThresholdDb() const { return thresholdDb.load(std::memory_order_relaxed); }
  double ThresholdNorm() const { return thresholdNorm.load(std::memory_order_relaxed); }
  double Ratio() const { return ratio.load(std::memory_order_relaxed); }
  double Mix() const { return mix.load(std::memory_order_relaxed); }

  // The drawn value of a peak: its level in dB mapped onto [kMinDb, kMaxDb] and limited to
  // [0, 1]; silence and an undefined peak give 0.
  static double LevelValue(double peak);
  // The value a channel mode draws of a point: the left or right peak's, or with both
  // channels the mean of the two peaks' (not the larger).
  static double LevelValue(const LevelHistory::Peaks& peaks, int32_t channelMode);

  // ---- editor thread
  const FractionWindow& TimeWindow() const { return timeWindow; }
  const FractionWindow& DbWindow() const { return dbWindow; }
  void SetTimeWindow(FractionWindow w);
  void SetDbWindow(FractionWindow w);
  double VisibleTopDb() const { return kMinDb + kDbRange * dbWindow.hi; }
  double VisibleBottomDb() const { return kMinDb + kDbRange * dbWindow.lo; }
  double VisibleDbSpan() const { return VisibleTopDb() - VisibleBottomDb(); }
  // The history as drawing sees it, kHistoryPoints values newest first, with the channel
  // choice applied (fetches what was recorded since the last look).
  const std::vector<double>& History();
  // The outlines as the last drawing built them.
  const HistoryOutline& PlotOutline() const { return plotOutline; }
  const HistoryOutline& NavigatorOutline() const { return navigatorOutline; }

  // The fill's colour stops (offset, then red, green, blue, alpha) for the current copies
  // and dB window; at most five.
  struct GradientStop
  {
    double offset;
    std::array<double, 4> colour;
  };
  static constexpr int kMaxStops = 5;
  int GradientStops(GradientStop* stops) const;

  // Layout, in editor pixels.
  struct Box
  {
    double left, top, width, height;
    double Right() const { return left + width; }
    double Bottom() const { return top + height; }
  };
  const Box& Navigator() const { return navigator; }
  const Box& HoldButton() const { return holdButton; }
  const Box& ScaleBar() const { return scaleBar; }

private:
  // Editor side.
  bool FetchHistory();
  void BuildOutlines(uint64_t tick);
  // The area under an outline, in the y map of a strip `height` pixels tall ending at
  // `bottom`.
  void FillLevelArea(cairo_t* cr, const HistoryOutline& outline, ColumnCoverage& columns, double bottom,
                     double height) const;
  uint64_t StaticKey() const;
  void DrawStaticLayer(cairo_t* cr);
  void PaintFillImages();
  void FillStrip(cairo_t* cr, const HistoryOutline& outline, ColumnCoverage& columns, cairo_surface_t* fill,
                 const Box& box);
  void RoundCorners(cairo_t* cr, const Box& box);
  void DrawTimeBrackets(cairo_t* cr) const;
  void DrawHoldButton(cairo_t* cr);
  void DrawScaleBar(cairo_t* cr);
  void ClipOutLabels(cairo_t* cr);
  void SetThresholdFromGui(double norm);
  bool InPlotColumn(int x, int y) const;
  bool InNavigator(int x, int y) const;
  bool OnScaleBar(int x, int y) const;
  bool OnHoldButton(int x, int y) const;

  IPluginBase* plugin;   // the running sample rate

  // Recording (the plug-in's lock); `paused` notes a hold, after which the next point starts
  // afresh.
  LevelHistory history;
  bool paused = false;

  // Copies of the parameters and the press state, shared with the hook's thread.
  std::atomic<double> thresholdDb{0.0};
  std::atomic<double> thresholdNorm{0.0};
  std::atomic<double> ratio{2.0};
  std::atomic<double> mix{1.0};
  std::atomic<bool> dragging{false};
  std::atomic<bool> hold{false};

  // Editor thread: the windows, the grabs, the drawn copy of the history (what it was taken
  // up to, in which channel mode) and its outlines (what they were built from).
  FractionWindow timeWindow{0.0, 0.6};
  FractionWindow dbWindow{0.35, 1.0};
  bool thresholdGrabbed = false;
  bool timeWindowGrabbed = false;
  bool dbWindowGrabbed = false;
  std::vector<double> shown;                    // level values, newest first
  std::vector<LevelHistory::Peaks> incoming;    // the copy being taken
  uint64_t shownEnd = 0;
  int32_t shownMode = -1;
  HistoryOutline plotOutline;
  HistoryOutline navigatorOutline;
  uint64_t builtEnd = 0;
  int32_t builtMode = -1;
  FractionWindow builtWindow{-1.0, -1.0};
  uint64_t builtTick = 0;
  cairo_font_face_t* labelFace = nullptr;       // referenced; the scale labels' face, measured

  // Editor thread: the pixels that change only with the buttons, hold and the dB window; the
  // fill's gradient as images of the plot's and the navigator's size, with the stops they
  // were painted with; the column coverage of each strip.
  LayerCache staticLayer;
  cairo_surface_t* plotFill = nullptr;
  cairo_surface_t* navigatorFill = nullptr;
  std::unique_ptr<ColumnCoverage> plotColumns;
  std::unique_ptr<ColumnCoverage> navigatorColumns;
  std::array<GradientStop, kMaxStops> paintedStops{};
  int paintedStopCount = -1;

  std::unique_ptr<vcairo_text_painter> textPainter;
  Box navigator{};
  Box holdButton{};
  Box scaleBar{};

  double referenceReductionDb = 8.0;
  double gradientSplit = 0.6;
  std::array<double, 4> colourBelow = kLevelBlue;
  std::array<double, 4> colourMid = kLevelGreen;
  std::array<double, 4> colourHigh = kLevelOrange;
  std::array<double, 7> scaleLabels{-36.0, -30.0, -24.0, -18.0, -12.0, -6.0, 0.0};
  double minTimeSpan = 0.2;   // seconds
  double minDbSpan = 4.0;     // dB
  double zoomStep = 0.002;    // window fraction per pixel of drag or per wheel notch
  int grabTolerance = 5;      // pixels of reach around the time window in the navigator
};
