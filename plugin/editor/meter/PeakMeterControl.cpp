#include "plugin/editor/meter/PeakMeterControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/IPluginBase.h"
#include "platform/cairo/vcairo_text_painter.h"
#include "platform/graphics/IGraphics.h"
#include "plugin/dynamics/Decibels.h"
#include "plugin/editor/boxes/FormatValueText.h"

namespace
{
constexpr int kTextRefreshFrames = 12;   // read-outs change ten times a second at 120 frames
constexpr double kHoldYellow[] = {1.0, 0.8947, 0.21, 1.0};
constexpr double kReadoutGrey = 0.6;

// Raises a maximum that another thread may reset to its floor meanwhile.
void RaiseMaximum(std::atomic<double>& maximum, double value)
{
  double current = maximum.load(std::memory_order_relaxed);
  while (value > current && !maximum.compare_exchange_weak(current, value, std::memory_order_relaxed))
  {
  }
}

IRECT TruncatedRect(double l, double t, double r, double b)
{
  return IRECT(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b));
}
}  // namespace

PeakMeterControl::PeakMeterControl(IPluginBase* plug, vcairo_context* context, IRECT rect)
    : IControl(plug, rect),
      vcairo_gui(context, this),
      top(rect.T),
      right(rect.R),
      bottom(rect.B),
      left(rect.L),
      width(rect.W()),
      height(rect.H()),
      rowHeight(height / 15.0),
      textPainter(std::make_unique<vcairo_text_painter>(context))
{
  levelBarsLeft = left + 2.0;
  levelBarsBottom = bottom - rowHeight + 1.0;   // the level bars grow upwards from here
  barWidth = width / 2.0 - 3.0;
  levelBarsFull = height - 2.0 * rowHeight - 1.0;
  gainReductionBarLeft = left + width / 2.0 + 1.0;
  gainReductionBarTop = top + rowHeight - 1.0;  // the gain-reduction bar hangs from here
  gainReductionFull = height - 2.0 * rowHeight;
}

PeakMeterControl::~PeakMeterControl() = default;

std::string PeakMeterControl::ValueText(double value, int decimals)
{
  return FormatValueText(value, decimals);
}

// ---- audio thread

void PeakMeterControl::FeedBlock(const dynamics::BlockStatistics& left,
                                 const dynamics::BlockStatistics& right, int32_t frames, bool drawn)
{
  SetPeakLevels(left.peak, right.peak, drawn);
  // An empty block has no level: the meter shows its floor.
  if (drawn)
    SetRmsLevels(frames > 0 ? std::sqrt(left.sumSquares / frames) : 0.0,
                 frames > 0 ? std::sqrt(right.sumSquares / frames) : 0.0);
}

void PeakMeterControl::SetPeakLevels(double peakLeft, double peakRight, bool drawn)
{
  const bool holdingPeak = PeakMaxHoldOn();
  const bool holdingReduction = GainReductionMaxHoldOn();
  // While a hold is off its maximum rests at the floor, so switching it on starts from there.
  if (!holdingPeak)
    peakMaxDb.store(kFloorDb, std::memory_order_relaxed);
  if (!holdingReduction)
    gainReductionMaxDb.store(kGainReductionFloorDb, std::memory_order_relaxed);
  // Nothing drawn and nothing held: the levels are for the bars and read-outs alone.
  if (!drawn && !holdingPeak && !holdingReduction)
    return;

  const double peak = dynamics::LevelDb((peakLeft + peakRight) * 0.5, kFloorDb);
  peakLevelDb.store(peak, std::memory_order_relaxed);
  peakFalling.store(peak <= DisplayedPeakDb() ? 1 : 0, std::memory_order_relaxed);

  // The static hard-knee curve's reduction for this peak after the dry/wet mix, against the
  // input: -20 log10(mix * 10^(-excess / 20) + 1 - mix), the excess at mix 1, 0 at mix 0.
  double reduction = 0.0;
  bool falling = true;
  const double threshold = ThresholdDb();
  if (!(peak < threshold))
  {
    const double m = Mix();
    const double excess = (1.0 - 1.0 / Ratio()) * (peak - threshold);
    const double out = -std::log(m * dynamics::DbToAmplitude(-excess) + (1.0 - m)) * dynamics::kDbPerNeper;
    falling = std::isnan(out) || out < DisplayedGainReductionDb();
    reduction = out > 0.0 ? out : 0.0;   // NaN gives 0
  }
  gainReductionDb.store(reduction, std::memory_order_relaxed);
  gainReductionFalling.store(falling ? 1 : 0, std::memory_order_relaxed);

  // The read-outs' maxima follow every block, not only the blocks a drawing happens to see.
  if (holdingPeak)
    RaiseMaximum(peakMaxDb, peak);
  if (holdingReduction)
    RaiseMaximum(gainReductionMaxDb, reduction);
}

void PeakMeterControl::SetRmsLevels(double rmsLeft, double rmsRight)
{
  // The mean of the two channels' RMS values, not the RMS of both together.
  const double rms = dynamics::LevelDb((rmsLeft + rmsRight) * 0.5, kFloorDb);
  rmsLevelDb.store(rms, std::memory_order_relaxed);
  // An unchanged level counts as falling: the bar sinks until the next block judges again.
  rmsFalling.store(rms <= DisplayedRmsDb() ? 1 : 0, std::memory_order_relaxed);
}

// ---- editor thread

void PeakMeterControl::HandleMouseDown(int, int y, const IMouseMod&)
{
  std::atomic<bool>* hold = nullptr;
  std::atomic<double>* maximum = nullptr;
  double floor = 0.0;
  if (y <= top + rowHeight)
  {
    hold = &gainReductionMaxHoldOn;
    maximum = &gainReductionMaxDb;
    floor = kGainReductionFloorDb;
  }
  else if (y > bottom - rowHeight)
  {
    hold = &peakMaxHoldOn;
    maximum = &peakMaxDb;
    floor = kFloorDb;
  }
  if (!hold)
    return;
  // Switching on starts from the floor even when no block ran while the hold was off.
  if (!hold->load(std::memory_order_relaxed))
    maximum->store(floor, std::memory_order_relaxed);
  hold->store(!hold->load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void PeakMeterControl::HandleMouseDoubleClick(int x, int y, const IMouseMod& mod)
{
  HandleMouseDown(x, y, mod);
}

void PeakMeterControl::StepFrame(double fps)
{
  // A falling bar is not bounded by the analysed level: the next block judges again.
  const auto move = [fps](double shown, bool falling, double target, double rise, double fall) {
    return falling ? shown - fall / fps : std::min(target, shown + rise / fps);
  };
  const double rms = std::clamp(move(DisplayedRmsDb(), RmsFalling(), RmsLevelDb(), rmsRiseRate, rmsFallRate),
                                kFloorDb, kCeilingDb);
  // The peak bar never lies below the RMS bar.
  const double peak = std::clamp(move(DisplayedPeakDb(), PeakFalling(), PeakLevelDb(), peakRiseRate, peakFallRate),
                                 rms, kCeilingDb);
  const double reduction = std::clamp(move(DisplayedGainReductionDb(), GainReductionFalling(), GainReductionDb(),
                                           gainReductionRiseRate, gainReductionFallRate),
                                      kGainReductionFloorDb, kGainReductionCeilingDb);
  displayedRmsDb.store(rms, std::memory_order_relaxed);
  displayedPeakDb.store(peak, std::memory_order_relaxed);
  displayedGainReductionDb.store(reduction, std::memory_order_relaxed);

  // The hold line rises with the peak, stays half a second, then falls as the peak does.
  const int32_t holdFrames = static_cast<int32_t>(fps * holdTime);
  if (peak > peakHoldDb)
  {
    peakHoldDb = peak;
    peakHoldCounter = 0;
  }
  else if (peakHoldCounter > holdFrames)
  {
    peakHoldDb -= peakFallRate / fps;
  }
  if (peakHoldCounter <= holdFrames)   // a count past the hold changes nothing: no overflow
    ++peakHoldCounter;

  if (textCounter % kTextRefreshFrames == 0)
  {
    RefreshTexts();
    textCounter = 1;
  }
  else
  {
    ++textCounter;
  }
}

void PeakMeterControl::RefreshTexts()
{
  const double peak = PeakMaxHoldOn() ? PeakMaxDb() : PeakLevelDb();
  const double reduction = GainReductionMaxHoldOn() ? GainReductionMaxDb() : GainReductionDb();
  std::snprintf(peakText, sizeof peakText, "%s dB", ValueText(peak, 2).c_str());
  std::snprintf(gainReductionText, sizeof gainReductionText, "%s dB", ValueText(reduction, 2).c_str());
}

void PeakMeterControl::DrawTickLabels(cairo_t* cr)
{
  const double half = levelBarsFull / 7.0 / 2.0;
  const double peak = DisplayedPeakDb();
  for (int v : kLevelTicks)
  {
    // White above the peak bar, black on it.
    const double ink = v > peak ? 1.0 : 0.0;
    cairo_set_source_rgba(cr, ink, ink, ink, 1.0);
    const double y = levelBarsBottom - (v - kFloorDb) / kLevelRangeDb * levelBarsFull;
    textPainter->draw_text(cr, std::to_string(v).c_str(),
                           TruncatedRect(left + 2.0, y - half, left + width / 2.0 - 1.0, y + half),
                           vcairo_text_painter::kCentre, vcairo_text_painter::kMiddle, 8.0);
  }
  const double step = gainReductionFull / 6.0;
  const double reduction = DisplayedGainReductionDb();
  for (int v : kGainReductionTicks)
  {
    const double ink = v > reduction ? 1.0 : 0.0;
    cairo_set_source_rgba(cr, ink, ink, ink, 1.0);
    const double y = gainReductionBarTop + v / kGainReductionRangeDb * gainReductionFull;
    // Half a step above the position and a whole one below: the label sits a little lower.
    textPainter->draw_text(cr, std::to_string(v).c_str(),
                           TruncatedRect(gainReductionBarLeft, y - step / 2.0, right - 2.0, y + step),
                           vcairo_text_painter::kCentre, vcairo_text_painter::kMiddle, 8.0);
  }
}

bool PeakMeterControl::Draw(IGraphics* graphics)
{
  cairo_t* cr = get_cairo();
  if (!cr)
    return false;
  begin_draw();
  if (graphics && graphics->frameRate > 0)
    frameRate = graphics->frameRate;
  for (int i = motion.FramesToAdvance(graphics); i > 0; --i)
    StepFrame(frameRate);

  const double row = rowHeight;
  cairo_set_line_width(cr, border);
  cairo_set_source_rgba(cr, 0.25, 0.25, 0.25, 1.0);
  cairo_rectangle(cr, left, top, width, height);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 0.18, 0.18, 0.18, 1.0);
  cairo_rectangle(cr, left + 2.0, top + 2.0, width - 4.0, height - 4.0);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 0.25, 0.25, 0.25, 1.0);
  cairo_move_to(cr, left, top + row);
  cairo_line_to(cr, left + width / 2.0, top + row);
  cairo_line_to(cr, left + width / 2.0, bottom - row);
  cairo_line_to(cr, right, bottom - row);
  cairo_stroke(cr);

  const double peak = std::clamp((DisplayedPeakDb() - kFloorDb) / kLevelRangeDb, 0.0, 1.0);
  const double rms = std::clamp((DisplayedRmsDb() - kFloorDb) / kLevelRangeDb, 0.0, 1.0);
  const double reduction = std::clamp(DisplayedGainReductionDb() / kGainReductionRangeDb, 0.0, 1.0);
  const double hold = (peakHoldDb - kFloorDb) / kLevelRangeDb;
  const double threshold = (ThresholdDb() - kFloorDb) / kLevelRangeDb;
  const auto levelBar = [&](double fraction) {
    cairo_rectangle(cr, levelBarsLeft, levelBarsBottom - fraction * levelBarsFull, barWidth, fraction * levelBarsFull);
    cairo_fill(cr);
  };
  const auto levelLine = [&](double fraction) {
    cairo_rectangle(cr, levelBarsLeft, levelBarsBottom - fraction * levelBarsFull - 1.0, barWidth, 2.0);
    cairo_fill(cr);
  };
  cairo_set_source_rgba(cr, 0.1, 0.7, 0.1, 1.0);
  levelBar(peak);
  cairo_set_source_rgba(cr, kHoldYellow[0], kHoldYellow[1], kHoldYellow[2], kHoldYellow[3]);
  levelBar(rms);
  cairo_set_source_rgba(cr, 0.11, 0.46, 0.73, 1.0);
  cairo_rectangle(cr, gainReductionBarLeft, gainReductionBarTop, barWidth, reduction * gainReductionFull);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 0.1, 0.7, 0.1, 1.0);
  levelLine(hold);
  cairo_set_source_rgba(cr, 0.8, 0.8, 0.8, 1.0);
  levelLine(threshold);

  // The read-out boxes, yellow while holding their maximum.
  const auto readoutBox = [&](double boxTop, bool holding) {
    if (holding)
      cairo_set_source_rgba(cr, kHoldYellow[0], kHoldYellow[1], kHoldYellow[2], kHoldYellow[3]);
    else
      cairo_set_source_rgba(cr, kReadoutGrey, kReadoutGrey, kReadoutGrey, 1.0);
    cairo_rectangle(cr, left + 2.0, boxTop, width - 4.0, row - 3.0);
    cairo_fill(cr);
  };
  readoutBox(bottom - row + 1.0, PeakMaxHoldOn());
  readoutBox(top + 2.0, GainReductionMaxHoldOn());

  cairo_set_source_rgba(cr, 0.2, 0.2, 0.2, 1.0);
  textPainter->draw_text(cr, peakText, TruncatedRect(left, bottom - row, right, bottom),
                         vcairo_text_painter::kCentre, vcairo_text_painter::kMiddle, 10.0);
  textPainter->draw_text(cr, gainReductionText, TruncatedRect(left, top, right, top + row),
                         vcairo_text_painter::kCentre, vcairo_text_painter::kMiddle, 10.0);
  DrawTickLabels(cr);
  end_draw();
  return true;
}
