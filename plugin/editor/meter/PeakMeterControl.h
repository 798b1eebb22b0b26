#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

#include "platform/cairo/vcairo_gui.h"
#include "platform/graphics/FrameMotion.h"
#include "platform/graphics/IControl.h"
#include "plugin/dynamics/BlockStatistics.h"
#include "plugin/editor/meter/MeterLevels.h"

class IGraphics;
class IPluginBase;
class vcairo_context;
class vcairo_text_painter;

// The vertical meter between the knob section and the analysis panels. Its left column shows
// the input level as a green peak bar with a yellow RMS bar over it, a peak-hold line and a
// marker at the threshold; its right column hangs a blue bar from the top for the gain
// reduction that the static curve gives the peak, dry/wet mix included. A read-out row at the
// bottom shows the peak level, one at the top the gain reduction; a click on a row switches it
// to a maximum hold.
//
// The bars move at every drawn frame, at fixed rates in dB per second, towards the levels of
// everything played since the frame before (MeterLevels): the peak bar and the gain reduction
// to that audio's peak, the RMS bar to the RMS of the last 300 ms. They rise and fall no
// further than those levels, so a steady tone reads steadily. The threshold marker leaves a
// gap where it would cross a tick label.
//
// Threads: the feed hands the block statistics over from the audio thread (MeterLevels) and
// keeps the read-outs' maxima there, so that no block's peak is missed; the hook writes the
// threshold, ratio and mix copies; drawing and clicks run on the editor's thread. The single
// values shared are atomics. The bars move only while the meter is drawn.
class PeakMeterControl : public IControl, public vcairo_gui
{
public:
  PeakMeterControl(IPluginBase* plug, vcairo_context* context, IRECT rect);
  ~PeakMeterControl() override;

  void HandleMouseDown(int x, int y, const IMouseMod& mod) override;
  void HandleMouseDoubleClick(int x, int y, const IMouseMod& mod) override;
  bool Draw(IGraphics* graphics) override;
  bool NeedsRedraw() override { return true; }

  // The feed, once per block, with the input's statistics per channel. While the meter is not
  // drawn (drawn false) only the read-outs' held maxima follow the blocks.
  void FeedBlock(const dynamics::BlockStatistics& left, const dynamics::BlockStatistics& right,
                 int32_t frames, bool drawn);
  // The parameter-change hook's copies.
  void SetThreshold(double dB) { thresholdDb.store(dB, std::memory_order_relaxed); }
  void SetRatio(double r) { ratio.store(r, std::memory_order_relaxed); }
  void SetMix(double m) { mix.store(m, std::memory_order_relaxed); }

  // The read-out text rule: decimals cut rather than rounded, no minus sign on a zero.
  static std::string ValueText(double value, int decimals);

  // ---- drawing's state (editor thread): the levels of the latest frame and the bars
  double PeakLevelDb() const { return levels.PeakDb(); }
  double RmsLevelDb() const { return levels.RmsDb(); }
  double GainReductionDb() const { return gainReductionDb; }
  double DisplayedPeakDb() const { return displayedPeakDb; }
  double DisplayedRmsDb() const { return displayedRmsDb; }
  double DisplayedGainReductionDb() const { return displayedGainReductionDb; }
  double PeakHoldDb() const { return peakHoldDb; }
  const char* PeakText() const { return peakText; }
  const char* GainReductionText() const { return gainReductionText; }
  // ---- shared
  double PeakMaxDb() const { return peakMaxDb.load(std::memory_order_relaxed); }
  double GainReductionMaxDb() const { return gainReductionMaxDb.load(std::memory_order_relaxed); }
  bool PeakMaxHoldOn() const { return peakMaxHoldOn.load(std::memory_order_relaxed); }
  bool GainReductionMaxHoldOn() const { return gainReductionMaxHoldOn.load(std::memory_order_relaxed); }
  double ThresholdDb() const { return thresholdDb.load(std::memory_order_relaxed); }
  double Ratio() const { return ratio.load(std::memory_order_relaxed); }
  double Mix() const { return mix.load(std::memory_order_relaxed); }

  static constexpr double kFloorDb = -40.0;
  static constexpr double kCeilingDb = 4.0;
  static constexpr double kLevelRangeDb = kCeilingDb - kFloorDb;
  static constexpr double kGainReductionFloorDb = 0.0;
  static constexpr double kGainReductionCeilingDb = 14.0;
  static constexpr double kGainReductionRangeDb = 14.0;

private:
  // Where a level tick label's ink lies, for the threshold marker to leave it readable.
  struct InkBox
  {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
  };
  static constexpr int kLevelTicks[] = {-36, -30, -24, -18, -12, -6, 0};
  static constexpr int kGainReductionTicks[] = {2, 4, 6, 8, 10, 12};
  static constexpr int kLevelTickCount = static_cast<int>(std::size(kLevelTicks));

  // The static hard-knee curve's reduction for a peak level, after the dry/wet mix.
  double ReductionDb(double peakDb) const;
  // Once per tick: the levels since the last one, and the tick's frames of motion.
  void Advance(const IGraphics* graphics);
  // One frame of the bars' ballistics, the hold line and the read-out refresh.
  void StepFrame(double framesPerSecond);
  void RefreshTexts();
  IRECT LevelLabelRect(int tick) const;
  void MeasureLevelLabels(cairo_t* cr);
  void DrawPanel(cairo_t* cr);
  void DrawBars(cairo_t* cr);
  void DrawThresholdMarker(cairo_t* cr);
  void DrawReadouts(cairo_t* cr);
  void DrawTickLabels(cairo_t* cr);

  double top, right, bottom, left, width, height;
  double border = 2.0;
  double rowHeight;
  // Bar geometry, from the rectangle.
  double levelBarsLeft, levelBarsBottom, barWidth, levelBarsFull;
  double gainReductionBarLeft, gainReductionBarTop, gainReductionFull;

  // ---- feed (audio thread) and shared
  MeterLevels levels{kFloorDb};
  std::atomic<double> thresholdDb{0.0};
  std::atomic<double> ratio{1.0};
  std::atomic<double> mix{1.0};
  std::atomic<double> peakMaxDb{-36.0};
  std::atomic<double> gainReductionMaxDb{0.0};
  std::atomic<bool> peakMaxHoldOn{false};
  std::atomic<bool> gainReductionMaxHoldOn{false};

  // ---- drawing (editor thread)
  double gainReductionDb = 0.0;   // the latest frame's, from its peak
  double displayedPeakDb = -36.0;
  double displayedRmsDb = -36.0;
  double displayedGainReductionDb = 0.0;
  double peakHoldDb = -40.0;
  int32_t peakHoldCounter = 0;
  double holdTime = 0.5;   // seconds the hold line stays before it falls
  double peakRiseRate = 4400.0, peakFallRate = 88.0;   // dB per second
  double rmsRiseRate = 220.0, rmsFallRate = 88.0;
  double gainReductionRiseRate = 700.0, gainReductionFallRate = 14.0;
  int32_t textCounter = 0;
  char peakText[32] = "-36.00 dB";
  char gainReductionText[32] = "0.00 dB";
  int frameRate = 120;
  FrameMotion motion;
  std::unique_ptr<vcairo_text_painter> textPainter;
  cairo_font_face_t* labelFace = nullptr;   // the painter's face, referenced; null: the stand-in
  std::array<InkBox, kLevelTickCount> levelLabelInk{};
  bool levelLabelsMeasured = false;
};
