#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "plugin/editor/views/SmoothCurve.h"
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

// The "Loudness" view: the input level of the last ten seconds, one value per audio block,
// as a gradient-filled smooth curve with the compressor's threshold drawn across it. Under
// the plot a navigator shows the whole history with brackets around the time window that the
// plot shows; right of the plot a scale bar shows the full level range with brackets around
// the dB window; right of the navigator "Hold" freezes the recording. A drag or double-click
// in the plot sets the threshold; the navigator and the scale bar scroll and zoom the windows.
//
// Threads. The audio thread records (AnalyseBlock) and the host's thread announces rate and
// block size (PrepareForAudio), both under the plug-in's lock: one value per block goes into
// a ring of atomics made at construction, and a small header (values written, history length,
// how many of them were recorded since the last re-slice) is published under a sequence count
// (plain stores; the audio thread never waits). Drawing copies the newest history out of the
// ring into its own storage, checks that the recording did not lap the part it copied, and
// builds the curves from the copy, once per drawing frame and only while the view is drawn;
// the view asks to be redrawn whenever the sequence moved. The time and dB windows belong to
// the editor's thread (the mouse and drawing), so the audio thread never reads them. The
// parameter-change hook writes the threshold, ratio and mix copies from whichever thread
// changed the parameter; those, `hold` and `dragging` are atomics.
class LoudnessOverTimeControl : public VisualizerBase
{
public:
  static constexpr double kHistorySeconds = 10.0;
  static constexpr double kMinDb = -38.0;   // level value 0
  static constexpr double kMaxDb = 2.0;     // level value 1
  static constexpr double kDbRange = kMaxDb - kMinDb;
  // Storage for the longest history: ten seconds at 192 kHz in blocks of 16 samples. Shorter
  // blocks keep the newest kMaxHistoryPoints values. The ring is larger by a margin that the
  // recording may run ahead while drawing copies out of it.
  static constexpr int32_t kRingSize = 1 << 17;
  static constexpr int32_t kMaxHistoryPoints = kRingSize - (1 << 13);
  // The smooth curve needs three points, and the plot's x step divides by count - 1.
  static constexpr int32_t kMinPoints = 3;
  // Points closer than this (in pixels) are joined by straight segments: the smoothing is
  // finer than a pixel can show, and solving and filling thousands of curve segments would
  // cost the frame.
  static constexpr double kSmoothSpacing = 0.1;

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
  // Records one block: its length and its input peaks. An empty block records nothing.
  void AnalyseBlock(int32_t blockLength, double peakLeft, double peakRight);
  // The feed's entry: the block's input samples of both channels.
  void AnalyseBlock(const double* inLeft, const double* inRight, int32_t frames);
  // Outside the process call, under the plug-in's lock: a new rate re-slices the history
  // here rather than at the next block (unless held).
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

  // History entries the plot shows: [first, last), count = last - first >= kMinPoints.
  struct VisibleSlice
  {
    int32_t first;
    int32_t last;
    int32_t count;
    bool operator==(const VisibleSlice& o) const { return first == o.first && last == o.last; }
  };
  // The history length for a rate and block length (at least kMinPoints, at most
  // kMaxHistoryPoints), and the part of it a time window shows.
  static int32_t HistoryPointsFor(double sampleRate, int32_t blockLength);
  static VisibleSlice SliceFor(int32_t points, const FractionWindow& window);
  // The recorded value of a block peak: its level in dB mapped onto [kMinDb, kMaxDb] and
  // limited to [0, 1]; silence and an undefined peak record 0.
  static double LevelValue(double peak);

  // ---- editor thread
  const FractionWindow& TimeWindow() const { return timeWindow; }
  const FractionWindow& DbWindow() const { return dbWindow; }
  void SetTimeWindow(FractionWindow w);
  void SetDbWindow(FractionWindow w);
  double VisibleTopDb() const { return kMinDb + kDbRange * dbWindow.hi; }
  double VisibleBottomDb() const { return kMinDb + kDbRange * dbWindow.lo; }
  double VisibleDbSpan() const { return VisibleTopDb() - VisibleBottomDb(); }
  // The newest published history as drawing sees it, newest value first (fetches it).
  const std::vector<double>& History();
  int32_t HistoryLength() { return static_cast<int32_t>(History().size()); }
  VisibleSlice Visible() { return SliceFor(HistoryLength(), timeWindow); }

  // The fill's colour stops (offset, then red, green, blue, alpha) for the current copies
  // and dB window; at most five.
  struct GradientStop
  {
    double offset;
    std::array<double, 4> colour;
  };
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
  // What drawing needs to copy the history out of the ring.
  struct HistoryHeader
  {
    uint64_t written = 0;   // values recorded so far; the newest sits at written - 1
    int32_t points = 0;     // history length
    int32_t valid = 0;      // entries recorded since the last re-slice; the rest read as 0
  };

  // Audio side (the plug-in's lock).
  void Reslice(double sampleRate, int32_t blockLength);
  // Publishes the header, after writing the newest value into its ring slot when one is given.
  void Publish(const float* newest);

  // Editor side.
  bool FetchHistory();
  void BuildCurves(uint64_t tick);
  // The area under the curve through n values (x[0] the newest); `curve` null for straight
  // segments.
  void FillLevelArea(cairo_t* cr, const double* x, const double* values, const SmoothCurve* curve,
                     int32_t n, double bottom, double height) const;
  void DrawTimeBrackets(cairo_t* cr) const;
  void DrawHoldButton(cairo_t* cr);
  void DrawScaleBar(cairo_t* cr);
  void SetThresholdFromGui(double norm);
  bool InPlotColumn(int x, int y) const;
  bool InNavigator(int x, int y) const;
  bool OnScaleBar(int x, int y) const;
  bool OnHoldButton(int x, int y) const;

  IPluginBase* plugin;   // the running sample rate

  // Recording: the ring, the header drawing copies it by (under `sequence`, odd while the
  // audio side writes), and the audio side's own copy of the header with what it last
  // measured the history by.
  std::unique_ptr<std::atomic<float>[]> ring;
  std::atomic<uint64_t> sequence{0};
  std::atomic<uint64_t> publishedWritten{0};
  std::atomic<int32_t> publishedPoints{0};
  std::atomic<int32_t> publishedValid{0};
  HistoryHeader recording;
  int32_t blockLength = 1024;
  double sampleRate = 44100.0;

  // Copies of the parameters and the press state, shared with the hook's thread.
  std::atomic<double> thresholdDb{0.0};
  std::atomic<double> thresholdNorm{0.0};
  std::atomic<double> ratio{2.0};
  std::atomic<double> mix{1.0};
  std::atomic<bool> dragging{false};
  std::atomic<bool> hold{false};

  // Editor thread: the windows, the grabs, the drawn copy of the history and its curves.
  FractionWindow timeWindow{0.0, 0.6};
  FractionWindow dbWindow{0.35, 1.0};
  bool thresholdGrabbed = false;
  bool timeWindowGrabbed = false;
  bool dbWindowGrabbed = false;
  HistoryHeader shownHeader;
  uint64_t shownSequence = 0;
  std::vector<double> shown;      // newest first
  std::vector<double> incoming;   // the copy being taken
  std::vector<double> visibleX;
  std::vector<double> navigatorX;
  SmoothCurve visibleCurve;
  SmoothCurve navigatorCurve;
  bool visibleSmooth = false;
  bool navigatorSmooth = false;
  VisibleSlice builtSlice{0, 0, 0};
  int32_t builtPoints = 0;
  bool curvesStale = true;
  uint64_t builtTick = 0;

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
