#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/cairo/vcairo_gui.h"
#include "platform/graphics/FrameMotion.h"
#include "platform/graphics/IControl.h"
#include "plugin/dynamics/BlockStatistics.h"

class IPluginBase;
class vcairo_context;
class vcairo_text_painter;

// The vertical meter between the knob section and the analysis panels. Its left column shows
// each block's input level as a green peak bar with a yellow RMS bar over it, a peak-hold
// line and a marker at the threshold; its right column hangs a blue bar from the top for the
// gain reduction that the static curve gives the block's peak, dry/wet mix included. A
// read-out row at the bottom shows the peak level, one at the top the gain reduction; a
// click on a row switches it to a maximum hold.
//
// Threads: the feed sets the levels and their directions from the audio thread and keeps the
// read-outs' maxima there, so that no block's peak is missed at small blocks; the hook writes
// the threshold, ratio and mix copies; drawing and clicks run on the editor's thread. The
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

  // The feed, once per block, with the input's statistics per channel.
  void FeedBlock(const dynamics::BlockStatistics& left, const dynamics::BlockStatistics& right,
                 int32_t frames, bool drawn);
  // The input peaks (the meter shows their mean), then the RMS
  // values of both channels (their mean). Empty blocks give the floor. While the meter is not
  // drawn (drawn false) only the read-outs' held maxima follow the peaks.
  void SetPeakLevels(double peakLeft, double peakRight, bool drawn = true);
  void SetRmsLevels(double rmsLeft, double rmsRight);
  // The parameter-change hook's copies.
  void SetThreshold(double dB) { thresholdDb.store(dB, std::memory_order_relaxed); }
  void SetRatio(double r) { ratio.store(r, std::memory_order_relaxed); }
  void SetMix(double m) { mix.store(m, std::memory_order_relaxed); }

  // The read-out text rule: decimals cut rather than rounded, no minus sign on a zero.
  static std::string ValueText(double value, int decimals);

  double PeakLevelDb() const { return peakLevelDb.load(std::memory_order_relaxed); }
  double RmsLevelDb() const { return rmsLevelDb.load(std::memory_order_relaxed); }
  double GainReductionDb() const { return gainReductionDb.load(std::memory_order_relaxed); }
  bool PeakFalling() const { return peakFalling.load(std::memory_order_relaxed) != 0; }
  bool RmsFalling() const { return rmsFalling.load(std::memory_order_relaxed) != 0; }
  bool GainReductionFalling() const { return gainReductionFalling.load(std::memory_order_relaxed) != 0; }
  double DisplayedPeakDb() const { return displayedPeakDb.load(std::memory_order_relaxed); }
  double DisplayedRmsDb() const { return displayedRmsDb.load(std::memory_order_relaxed); }
  double DisplayedGainReductionDb() const { return displayedGainReductionDb.load(std::memory_order_relaxed); }
  double PeakHoldDb() const { return peakHoldDb; }
  double PeakMaxDb() const { return peakMaxDb.load(std::memory_order_relaxed); }
  double GainReductionMaxDb() const { return gainReductionMaxDb.load(std::memory_order_relaxed); }
  bool PeakMaxHoldOn() const { return peakMaxHoldOn.load(std::memory_order_relaxed); }
  bool GainReductionMaxHoldOn() const { return gainReductionMaxHoldOn.load(std::memory_order_relaxed); }
  double ThresholdDb() const { return thresholdDb.load(std::memory_order_relaxed); }
  double Ratio() const { return ratio.load(std::memory_order_relaxed); }
  double Mix() const { return mix.load(std::memory_order_relaxed); }
  const char* PeakText() const { return peakText; }
  const char* GainReductionText() const { return gainReductionText; }

  static constexpr double kFloorDb = -40.0;
  static constexpr double kCeilingDb = 4.0;
  static constexpr double kLevelRangeDb = kCeilingDb - kFloorDb;
  static constexpr double kGainReductionFloorDb = 0.0;
  static constexpr double kGainReductionCeilingDb = 14.0;
  static constexpr double kGainReductionRangeDb = 14.0;

private:
  // One frame of the bars' ballistics, the hold line and the read-out refresh.
  void StepFrame(double framesPerSecond);
  void RefreshTexts();
  void DrawTickLabels(cairo_t* cr);

  double top, right, bottom, left, width, height;
  std::atomic<double> displayedPeakDb{-36.0};
  std::atomic<double> peakMaxDb{-36.0};
  std::atomic<double> displayedRmsDb{-36.0};
  std::atomic<double> thresholdDb{0.0};
  std::atomic<double> ratio{1.0};
  std::atomic<double> displayedGainReductionDb{0.0};
  std::atomic<double> mix{1.0};
  std::atomic<double> gainReductionMaxDb{0.0};
  std::atomic<double> peakLevelDb{-36.0};
  std::atomic<double> rmsLevelDb{-36.0};
  std::atomic<double> gainReductionDb{0.0};
  double border = 2.0;
  double rowHeight;
  // Bar geometry, from the rectangle.
  double levelBarsLeft, levelBarsBottom, barWidth, levelBarsFull;
  double gainReductionBarLeft, gainReductionBarTop, gainReductionFull;
  int32_t textCounter = 0;
  double peakHoldDb = -40.0;
  int32_t peakHoldCounter = 0;
  double holdTime = 0.5;   // seconds the hold line stays before it falls
  std::atomic<int32_t> peakFalling{1};
  std::atomic<int32_t> rmsFalling{1};
  std::atomic<int32_t> gainReductionFalling{1};
  double peakRiseRate = 4400.0, peakFallRate = 88.0;   // dB per second
  double rmsRiseRate = 220.0, rmsFallRate = 88.0;
  double gainReductionRiseRate = 700.0, gainReductionFallRate = 14.0;
  std::unique_ptr<vcairo_text_painter> textPainter;
  static constexpr int kLevelTicks[] = {-36, -30, -24, -18, -12, -6, 0};
  static constexpr int kGainReductionTicks[] = {2, 4, 6, 8, 10, 12};
  char peakText[32] = "-36.00 dB";
  char gainReductionText[32] = "0.00 dB";
  std::atomic<bool> peakMaxHoldOn{false};
  std::atomic<bool> gainReductionMaxHoldOn{false};
  int frameRate = 120;
  FrameMotion motion;
};
