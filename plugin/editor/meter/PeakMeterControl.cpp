#include "plugin/editor/meter/PeakMeterControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/IPluginBase.h"
#include "platform/cairo/vcairo_context.h"
#include "platform/cairo/vcairo_font.h"
#include "platform/cairo/vcairo_text_painter.h"
#include "platform/graphics/IGraphics.h"
#include "plugin/editor/Palette.h"
#include "plugin/editor/boxes/FormatValueText.h"

namespace
{
constexpr int kTextRefreshFrames = 12;  // read-outs change ten times a second at 120 frames
constexpr double kLabelSize = 8.0;
// Room the threshold marker leaves around a tick label's ink.
constexpr double kLabelClearance = 2.0;

void SetSource(cairo_t* cr, const palette::Colour& c)
{
  cairo_set_source_rgba(cr, c[0], c[1], c[2], c[3]);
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
      context(context)
{
  levelBarsLeft = left + 2.0;
  levelBarsBottom = bottom - rowHeight + 1.0;  // the level bars grow upwards from here
  barWidth = width / 2.0 - 3.0;
  levelBarsFull = height - 2.0 * rowHeight - 1.0;
  gainReductionBarLeft = left + width / 2.0 + 1.0;
  gainReductionBarTop = top + rowHeight - 1.0;  // the gain-reduction bar hangs from here
  gainReductionFull = height - 2.0 * rowHeight;
}

PeakMeterControl::~PeakMeterControl() { PeakMeterControl::CloseDrawing(); }

void PeakMeterControl::OpenDrawing()
{
  if (textPainter)
    return;
  textPainter = std::make_unique<vcairo_text_painter>(context);
  // The face the painter draws with, to measure the labels it draws.
  if (context && context->font_loaded() && context->font_face())
    labelFace = cairo_font_face_reference(context->font_face());
}

void PeakMeterControl::CloseDrawing()
{
  textPainter.reset();
  if (labelFace)
    cairo_font_face_destroy(labelFace);
  labelFace = nullptr;
}

std::string PeakMeterControl::ValueText(double value, int decimals)
{
  return FormatValueText(value, decimals);
}

// ---- editor thread

void PeakMeterControl::HandleMouseDown(int, int y, const IMouseMod&)
{
  if (y <= top + rowHeight)
    feed.SwitchHold(MeterFeed::kReductionReadout);
  else if (y > bottom - rowHeight)
    feed.SwitchHold(MeterFeed::kPeakReadout);
}

void PeakMeterControl::HandleMouseDoubleClick(int x, int y, const IMouseMod& mod)
{
  HandleMouseDown(x, y, mod);
}

void PeakMeterControl::StepFrame(double fps)
{
  // Towards the level at the bar's rates, never past it.
  const auto move = [fps](double shown, double target, double rise, double fall) {
    return target > shown ? std::min(target, shown + rise / fps)
                          : std::max(target, shown - fall / fps);
  };
  const double rms = std::clamp(move(shown.rmsDb, shown.rmsLevelDb, rmsRiseRate, rmsFallRate),
                                kFloorDb, kCeilingDb);
  // The peak bar never lies below the RMS bar.
  const double peak = std::clamp(move(shown.peakDb, shown.peakLevelDb, peakRiseRate, peakFallRate),
                                 rms, kCeilingDb);
  shown.rmsDb = rms;
  shown.peakDb = peak;
  shown.gainReductionBarDb = std::clamp(move(shown.gainReductionBarDb, shown.gainReductionDb,
                                             gainReductionRiseRate, gainReductionFallRate),
                                        kGainReductionFloorDb, kGainReductionCeilingDb);

  // The hold line rises with the peak, stays half a second, then falls as the peak does.
  const int32_t holdFrames = static_cast<int32_t>(fps * holdTime);
  if (peak > shown.peakHoldDb)
  {
    shown.peakHoldDb = peak;
    peakHoldCounter = 0;
  }
  else if (peakHoldCounter > holdFrames)
  {
    shown.peakHoldDb -= peakFallRate / fps;
  }
  if (peakHoldCounter <= holdFrames)  // a count past the hold changes nothing: no overflow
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
  const auto value = [this](MeterFeed::Readout readout, double level) {
    return feed.Holding(readout) ? feed.MaximumDb(readout) : level;
  };
  const double peak = value(MeterFeed::kPeakReadout, shown.peakLevelDb);
  const double reduction = value(MeterFeed::kReductionReadout, shown.gainReductionDb);
  std::snprintf(shown.peakText, sizeof shown.peakText, "%s dB", ValueText(peak, 2).c_str());
  std::snprintf(shown.gainReductionText, sizeof shown.gainReductionText, "%s dB",
                ValueText(reduction, 2).c_str());
}

IRECT PeakMeterControl::LevelLabelRect(int tick) const
{
  const double half = levelBarsFull / 7.0 / 2.0;
  const double y = levelBarsBottom - (kLevelTicks[tick] - kFloorDb) / kLevelRangeDb * levelBarsFull;
  return TruncatedRect(left + 2.0, y - half, left + width / 2.0 - 1.0, y + half);
}

// Where the painter puts each level label's ink: centred by its advance and by the face's
// ascent and descent in the label's rectangle. The labels and the face never change.
void PeakMeterControl::MeasureLevelLabels(cairo_t* cr)
{
  cairo_save(cr);
  if (cairo_font_face_t* face = labelFace ? labelFace : vcairo_default_font_face())
    cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, kLabelSize);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  for (int i = 0; i < kLevelTickCount; ++i)
  {
    const std::string text = std::to_string(kLevelTicks[i]);
    cairo_text_extents_t ink;
    cairo_text_extents(cr, text.c_str(), &ink);
    const IRECT r = LevelLabelRect(i);
    const double x = r.L + (r.W() - vcairo_text_advance(cr, text.c_str())) / 2.0;
    const double baseline = r.T + (r.H() - (font.ascent + font.descent)) / 2.0 + font.ascent;
    levelLabelInk[static_cast<size_t>(i)] = {x + ink.x_bearing, baseline + ink.y_bearing,
                                             x + ink.x_bearing + ink.width,
                                             baseline + ink.y_bearing + ink.height};
  }
  cairo_restore(cr);
  levelLabelsMeasured = true;
}

// The 2-px marker at the threshold, with a gap wherever it would cross a label's ink.
void PeakMeterControl::DrawThresholdMarker(cairo_t* cr)
{
  const double y = levelBarsBottom -
                   (feed.ThresholdDb() - kFloorDb) / kLevelRangeDb * levelBarsFull - 1.0;
  const double end = levelBarsLeft + barWidth;
  double from = levelBarsLeft;
  for (const InkBox& ink : levelLabelInk)
  {
    if (ink.top - kLabelClearance >= y + 2.0 || ink.bottom + kLabelClearance <= y)
      continue;
    const double gapStart = std::min(ink.left - kLabelClearance, end);
    if (gapStart > from)
      cairo_rectangle(cr, from, y, gapStart - from, 2.0);
    from = std::max(from, ink.right + kLabelClearance);
  }
  if (end > from)
    cairo_rectangle(cr, from, y, end - from, 2.0);
  SetSource(cr, palette::kMarkerGrey);
  cairo_fill(cr);
}

void PeakMeterControl::DrawTickLabels(cairo_t* cr)
{
  const double peak = shown.peakDb;
  for (int i = 0; i < kLevelTickCount; ++i)
  {
    // White above the peak bar, black on it.
    SetSource(cr, kLevelTicks[i] > peak ? palette::kWhite : palette::kBlack);
    textPainter->draw_text(cr, std::to_string(kLevelTicks[i]).c_str(), LevelLabelRect(i),
                           vcairo_text_painter::kCentre, vcairo_text_painter::kMiddle, kLabelSize);
  }
  const double step = gainReductionFull / 6.0;
  const double reduction = shown.gainReductionBarDb;
  for (int v : kGainReductionTicks)
  {
    SetSource(cr, v > reduction ? palette::kWhite : palette::kBlack);
    const double y = gainReductionBarTop + v / kGainReductionRangeDb * gainReductionFull;
    // Half a step above the position and a whole one below: the label sits a little lower.
    textPainter->draw_text(
        cr, std::to_string(v).c_str(),
        TruncatedRect(gainReductionBarLeft, y - step / 2.0, right - 2.0, y + step),
        vcairo_text_painter::kCentre, vcairo_text_painter::kMiddle, kLabelSize);
  }
}

void PeakMeterControl::DrawPanel(cairo_t* cr)
{
  cairo_set_line_width(cr, border);
  SetSource(cr, palette::kPanelGrey);
  cairo_rectangle(cr, left, top, width, height);
  cairo_fill(cr);
  SetSource(cr, palette::kPlotGrey);
  cairo_rectangle(cr, left + 2.0, top + 2.0, width - 4.0, height - 4.0);
  cairo_fill(cr);
  SetSource(cr, palette::kPanelGrey);
  cairo_move_to(cr, left, top + rowHeight);
  cairo_line_to(cr, left + width / 2.0, top + rowHeight);
  cairo_line_to(cr, left + width / 2.0, bottom - rowHeight);
  cairo_line_to(cr, right, bottom - rowHeight);
  cairo_stroke(cr);
}

void PeakMeterControl::DrawBars(cairo_t* cr)
{
  const double peak = std::clamp((shown.peakDb - kFloorDb) / kLevelRangeDb, 0.0, 1.0);
  const double rms = std::clamp((shown.rmsDb - kFloorDb) / kLevelRangeDb, 0.0, 1.0);
  const double reduction = std::clamp(shown.gainReductionBarDb / kGainReductionRangeDb, 0.0, 1.0);
  const double hold = (shown.peakHoldDb - kFloorDb) / kLevelRangeDb;
  const auto levelBar = [&](double fraction) {
    cairo_rectangle(cr, levelBarsLeft, levelBarsBottom - fraction * levelBarsFull, barWidth,
                    fraction * levelBarsFull);
    cairo_fill(cr);
  };
  SetSource(cr, palette::kPeakGreen);
  levelBar(peak);
  SetSource(cr, palette::kHoldYellow);
  levelBar(rms);
  SetSource(cr, palette::kLevelBlue);
  cairo_rectangle(cr, gainReductionBarLeft, gainReductionBarTop, barWidth,
                  reduction * gainReductionFull);
  cairo_fill(cr);
  SetSource(cr, palette::kPeakGreen);
  cairo_rectangle(cr, levelBarsLeft, levelBarsBottom - hold * levelBarsFull - 1.0, barWidth, 2.0);
  cairo_fill(cr);
}

// The read-out boxes, yellow while holding their maximum, and their texts.
void PeakMeterControl::DrawReadouts(cairo_t* cr)
{
  const double row = rowHeight;
  const auto box = [&](double boxTop, bool holding) {
    SetSource(cr, holding ? palette::kHoldYellow : palette::kStripGrey);
    cairo_rectangle(cr, left + 2.0, boxTop, width - 4.0, row - 3.0);
    cairo_fill(cr);
  };
  box(bottom - row + 1.0, feed.Holding(MeterFeed::kPeakReadout));
  box(top + 2.0, feed.Holding(MeterFeed::kReductionReadout));
  SetSource(cr, palette::kInk);
  textPainter->draw_text(cr, shown.peakText, TruncatedRect(left, bottom - row, right, bottom),
                         vcairo_text_painter::kCentre, vcairo_text_painter::kMiddle, 10.0);
  textPainter->draw_text(cr, shown.gainReductionText, TruncatedRect(left, top, right, top + row),
                         vcairo_text_painter::kCentre, vcairo_text_painter::kMiddle, 10.0);
}

// Once per tick, at the meter's first drawing in it: the levels of the audio played since the
// last tick, then the tick's frames of motion.
void PeakMeterControl::Advance(const IGraphics* graphics)
{
  if (graphics && graphics->frameRate > 0)
    frameRate = graphics->frameRate;
  const int frames = motion.FramesToAdvance(graphics);
  if (frames == 0)
    return;
  MeterLevels& levels = feed.Levels();
  levels.Advance(static_cast<double>(frames) / frameRate);
  shown.peakLevelDb = levels.PeakDb();
  shown.rmsLevelDb = levels.RmsDb();
  shown.gainReductionDb = feed.ReductionDb(shown.peakLevelDb);
  for (int i = 0; i < frames; ++i)
    StepFrame(frameRate);
}

bool PeakMeterControl::Draw(IGraphics* graphics)
{
  cairo_t* cr = get_cairo();
  if (!cr)
    return false;
  begin_draw();
  OpenDrawing();  // a no-op once open
  Advance(graphics);
  if (!levelLabelsMeasured)
    MeasureLevelLabels(cr);
  DrawPanel(cr);
  DrawBars(cr);
  DrawThresholdMarker(cr);
  DrawReadouts(cr);
  DrawTickLabels(cr);
  end_draw();
  return true;
}
