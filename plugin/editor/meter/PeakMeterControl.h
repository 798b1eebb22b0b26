#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

#include "platform/cairo/vcairo_gui.h"
#include "platform/graphics/IControl.h"
#include "plugin/analysis/CurveParams.h"
#include "plugin/analysis/MeterFeed.h"
#include "plugin/editor/ViewRect.h"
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
// The bars move at every frame, at fixed rates in dB per second, towards the levels of
// everything played since the frame before (MeterLevels): the peak bar and the gain reduction
// to that audio's peak, the RMS bar to the RMS of the last 300 ms. They rise and fall no
// further than those levels, so a steady tone reads steadily. The threshold marker leaves a
// gap where it would cross a tick label.
//
// A frame repaints only what moved since the meter last drew: the spans the bars and the hold
// line crossed, a label whose colour flipped, a read-out row whose text or hold changed, the
// threshold marker's old and new places. Silence once settled asks for no frame at all.
//
// Threads: the feed (MeterFeed, the plug-in's) runs on the audio thread, hands the block
// statistics over and keeps the read-outs' maxima, so that no block's peak is missed; a click
// switches a hold through the feed's settings. The threshold and the gain reduction follow
// the plug-in's curve record (CurveParams). Drawing and clicks run on the editor's thread and
// own the drawing state. The text painter is drawing's alone: OpenDrawing makes it,
// CloseDrawing releases it, and a Draw without OpenDrawing (a headless test) makes it on first
// use. The meter moves at the editor's ticks (IdleTick) and only there, while the editor is
// open: a tick takes the levels, the threshold and the holds, and moves the bars by the
// frames it stands for; the area answered and the picture drawn show what that tick left.
class PeakMeterControl : public IControl, public vcairo_gui, private ViewRect
{
public:
  PeakMeterControl(IPluginBase* plug, vcairo_context* context, IRECT rect, MeterFeed& feed,
                   const CurveParams& curve);
  ~PeakMeterControl() override;

  void HandleMouseDown(int x, int y, const IMouseMod& mod) override;
  void HandleMouseDoubleClick(int x, int y, const IMouseMod& mod) override;
  bool Draw(IGraphics* graphics) override;
  // A frame when the picture differs from the one drawn last.
  bool NeedsRedraw() override;
  IRECT AnimatedArea() override;
  IRECT OpaqueArea() const override { return GetDrawRECT(); }  // the border fill covers it
  void OpenDrawing() override;
  void CloseDrawing() override;
  // The levels of the audio played since the last tick, the threshold and the holds, then the
  // tick's frames of motion.
  void IdleTick() override;

  // The reading end of its feed: the holds and their maxima.
  const MeterFeed& Feed() const { return feed; }

  // The read-out text rule: decimals cut rather than rounded, no minus sign on a zero.
  static std::string ValueText(double value, int decimals);

  // What drawing shows (editor thread): the levels of the latest tick, the bars, the hold
  // line, the threshold marker and the read-outs; as made, the meter before its first tick.
  struct Shown
  {
    // The latest tick's levels.
    double peakLevelDb = MeterFeed::kFloorDb, rmsLevelDb = MeterFeed::kFloorDb;
    double gainReductionDb = 0.0;
    // Where the bars stand.
    double peakDb = -36.0, rmsDb = -36.0, gainReductionBarDb = 0.0;
    double peakHoldDb = MeterFeed::kFloorDb;
    double thresholdDb = 0.0;
    bool peakHolding = false, reductionHolding = false;
    char peakText[32] = "-36.00 dB";
    char gainReductionText[32] = "0.00 dB";
  };
  const Shown& State() const { return shown; }

  // The level scale runs from the feed's floor (MeterFeed::kFloorDb) up to here.
  static constexpr double kCeilingDb = 4.0;
  static constexpr double kLevelRangeDb = kCeilingDb - MeterFeed::kFloorDb;
  static constexpr double kGainReductionFloorDb = 0.0;
  static constexpr double kGainReductionCeilingDb = 14.0;
  static constexpr double kGainReductionRangeDb = kGainReductionCeilingDb - kGainReductionFloorDb;

private:
  static constexpr int kLevelTicks[] = {-36, -30, -24, -18, -12, -6, 0};
  static constexpr int kGainReductionTicks[] = {2, 4, 6, 8, 10, 12};
  static constexpr int kLevelTickCount = static_cast<int>(std::size(kLevelTicks));

  // The part of the meter that differs between two pictures (empty when none does).
  IRECT Changes(const Shown& from, const Shown& to) const;
  double LevelY(double dB) const;
  double ThresholdY(double dB) const;
  double ReductionY(double dB) const;
  IRECT ReductionLabelRect(int v) const;
  IRECT PeakRowRect() const;
  IRECT ReductionRowRect() const;
  // One frame of the bars' ballistics, the hold line and the read-out refresh.
  void StepFrame(double framesPerSecond);
  void RefreshTexts();
  IRECT LevelLabelRect(int tick) const;
  void MeasureLevelLabels(cairo_t* cr);
  void DrawPanel(cairo_t* cr);
  void DrawBars(cairo_t* cr);
  void DrawThresholdMarker(cairo_t* cr);
  // These draw only what meets `visible`, the part of the meter the pass repaints.
  void DrawReadouts(cairo_t* cr, const IRECT& visible);
  void DrawTickLabels(cairo_t* cr, const IRECT& visible);

  double border = 2.0;
  double rowHeight;
  // Bar geometry, from the rectangle.
  double levelBarsLeft, levelBarsBottom, barWidth, levelBarsFull;
  double gainReductionBarLeft, gainReductionBarTop, gainReductionFull;

  MeterFeed& feed;
  const CurveParams& curve;
  MeterLevels levels;

  // ---- drawing (editor thread)
  Shown shown;
  Shown drawn;              // the picture the meter last drew
  bool drawnValid = false;  // false: the bitmap holds no picture of the meter yet
  int32_t peakHoldCounter = 0;
  double holdTime = 0.5;                              // seconds the hold line stays before it falls
  double peakRiseRate = 4400.0, peakFallRate = 88.0;  // dB per second
  double rmsRiseRate = 220.0, rmsFallRate = 88.0;
  double gainReductionRiseRate = 700.0, gainReductionFallRate = 14.0;
  int32_t textCounter = 0;
  vcairo_context* context;
  std::unique_ptr<vcairo_text_painter> textPainter;
  cairo_font_face_t* labelFace = nullptr;  // the painter's face, referenced; null: the stand-in
  // Where each level tick label's ink lies, for the threshold marker to leave it readable.
  std::array<ViewRect, kLevelTickCount> levelLabelInk{};
  bool levelLabelsMeasured = false;
};
