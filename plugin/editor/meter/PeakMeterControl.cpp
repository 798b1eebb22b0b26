#include "plugin/editor/meter/PeakMeterControl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/IPluginBase.h"
#include "platform/cairo/vcairo_context.h"
#include "platform/cairo/vcairo_font.h"
#include "platform/cairo/vcairo_text_painter.h"
#include "plugin/editor/Palette.h"
#include "plugin/editor/boxes/FormatValueText.h"

namespace
{
constexpr int kTextRefreshFrames = 12;  // read-outs change ten times a second at 120 frames
constexpr double kLabelSize = 8.0;
// Room the threshold marker leaves around a tick label's ink.
constexpr double kLabelClearance = 2.0;
}  // namespace

PeakMeterControl::PeakMeterControl(IPluginBase* plug, vcairo_context* context, IRECT rect,
                                   MeterFeed& feed_, const CurveParams& curve_)
    : IControl(plug, rect),
      vcairo_gui(context, this),
      ViewRect(ViewRectOf(rect)),
      rowHeight(Height() / 15.0),
      feed(feed_),
      curve(curve_),
      levels(feed_, MeterFeed::kFloorDb),
      context(context)
{
  levelBarsLeft = left + 2.0;
  levelBarsBottom = bottom - rowHeight + 1.0;  // the level bars grow upwards from here
  barWidth = Width() / 2.0 - 3.0;
  levelBarsFull = Height() - 2.0 * rowHeight - 1.0;
  gainReductionBarLeft = left + Width() / 2.0 + 1.0;
  gainReductionBarTop = top + rowHeight - 1.0;  // the gain-reduction bar hangs from here
  gainReductionFull = Height() - 2.0 * rowHeight;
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
  drawnValid = false;  // the next bitmap holds no picture of the meter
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
                                MeterFeed::kFloorDb, kCeilingDb);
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
    // It comes to rest on the peak bar (at the floor in silence) instead of sinking under it.
    shown.peakHoldDb = std::max(peak, shown.peakHoldDb - peakFallRate / fps);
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

double PeakMeterControl::LevelY(double dB) const
{
  return levelBarsBottom -
         std::clamp((dB - MeterFeed::kFloorDb) / kLevelRangeDb, 0.0, 1.0) * levelBarsFull;
}

// The marker's top edge.
double PeakMeterControl::ThresholdY(double dB) const
{
  return levelBarsBottom - (dB - MeterFeed::kFloorDb) / kLevelRangeDb * levelBarsFull - 1.0;
}

double PeakMeterControl::ReductionY(double dB) const
{
  return gainReductionBarTop + std::clamp(dB / kGainReductionRangeDb, 0.0, 1.0) * gainReductionFull;
}

IRECT PeakMeterControl::ReductionLabelRect(int v) const
{
  // Half a step above the position and a whole one below: the label sits a little lower.
  const double step = gainReductionFull / 6.0;
  const double y = gainReductionBarTop + v / kGainReductionRangeDb * gainReductionFull;
  return TruncatedRect({gainReductionBarLeft, y - step / 2.0, right - 2.0, y + step});
}

IRECT PeakMeterControl::PeakRowRect() const
{
  return OuterPixels({left, bottom - rowHeight, right, bottom});
}

IRECT PeakMeterControl::ReductionRowRect() const
{
  return OuterPixels({left, top, right, top + rowHeight});
}

IRECT PeakMeterControl::Changes(const Shown& from, const Shown& to) const
{
  IRECT area;
  const double levelRight = levelBarsLeft + barWidth;
  const auto span = [&](double l, double r, double y0, double y1) {
    if (y0 != y1)
      area = area.Union(OuterPixels({l, std::min(y0, y1), r, std::max(y0, y1)}));
  };
  span(levelBarsLeft, levelRight, LevelY(from.peakDb), LevelY(to.peakDb));
  span(levelBarsLeft, levelRight, LevelY(from.rmsDb), LevelY(to.rmsDb));
  span(gainReductionBarLeft, gainReductionBarLeft + barWidth, ReductionY(from.gainReductionBarDb),
       ReductionY(to.gainReductionBarDb));
  // Lines two pixels high: where each was and where it is.
  const auto line = [&](double yFrom, double yTo) {
    if (yFrom == yTo)
      return;
    area = area.Union(OuterPixels({levelBarsLeft, yFrom, levelRight, yFrom + 2.0}));
    area = area.Union(OuterPixels({levelBarsLeft, yTo, levelRight, yTo + 2.0}));
  };
  line(LevelY(from.peakHoldDb) - 1.0, LevelY(to.peakHoldDb) - 1.0);
  line(ThresholdY(from.thresholdDb), ThresholdY(to.thresholdDb));
  // A label turns black when its bar reaches it, white when the bar leaves it.
  for (int i = 0; i < kLevelTickCount; ++i)
    if ((kLevelTicks[i] > from.peakDb) != (kLevelTicks[i] > to.peakDb))
      area = area.Union(LevelLabelRect(i));
  for (int v : kGainReductionTicks)
    if ((v > from.gainReductionBarDb) != (v > to.gainReductionBarDb))
      area = area.Union(ReductionLabelRect(v));
  if (from.peakHolding != to.peakHolding || std::strcmp(from.peakText, to.peakText) != 0)
    area = area.Union(PeakRowRect());
  if (from.reductionHolding != to.reductionHolding ||
      std::strcmp(from.gainReductionText, to.gainReductionText) != 0)
    area = area.Union(ReductionRowRect());
  return area.Intersection(GetDrawRECT());
}

IRECT PeakMeterControl::LevelLabelRect(int tick) const
{
  const double half = levelBarsFull / 7.0 / 2.0;
  const double y = levelBarsBottom -
                   (kLevelTicks[tick] - MeterFeed::kFloorDb) / kLevelRangeDb * levelBarsFull;
  return TruncatedRect({left + 2.0, y - half, left + Width() / 2.0 - 1.0, y + half});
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
    vcairo_text_ink(cr, text.c_str(), &ink);  // kerned, as the label is drawn
    const IRECT r = LevelLabelRect(i);
    const double x = r.L + (r.W() - ink.x_advance) / 2.0;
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
  const double y = ThresholdY(shown.thresholdDb);
  const double end = levelBarsLeft + barWidth;
  double from = levelBarsLeft;
  for (const ViewRect& ink : levelLabelInk)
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
  palette::SetSource(cr, palette::kMarkerGrey);
  cairo_fill(cr);
}

void PeakMeterControl::DrawTickLabels(cairo_t* cr, const IRECT& visible)
{
  const double peak = shown.peakDb;
  for (int i = 0; i < kLevelTickCount; ++i)
  {
    const IRECT r = LevelLabelRect(i);
    if (!r.Intersects(visible))
      continue;
    // White above the peak bar, black on it.
    palette::SetSource(cr, kLevelTicks[i] > peak ? palette::kWhite : palette::kBlack);
    textPainter->draw_text(cr, std::to_string(kLevelTicks[i]).c_str(), r,
                           vcairo_text_painter::kCentre, vcairo_text_painter::kMiddle, kLabelSize);
  }
  const double reduction = shown.gainReductionBarDb;
  for (int v : kGainReductionTicks)
  {
    const IRECT r = ReductionLabelRect(v);
    if (!r.Intersects(visible))
      continue;
    palette::SetSource(cr, v > reduction ? palette::kWhite : palette::kBlack);
    textPainter->draw_text(cr, std::to_string(v).c_str(), r, vcairo_text_painter::kCentre,
                           vcairo_text_painter::kMiddle, kLabelSize);
  }
}

void PeakMeterControl::DrawPanel(cairo_t* cr)
{
  cairo_set_line_width(cr, border);
  palette::SetSource(cr, palette::kPanelGrey);
  cairo_rectangle(cr, left, top, Width(), Height());
  cairo_fill(cr);
  palette::SetSource(cr, palette::kPlotGrey);
  cairo_rectangle(cr, left + 2.0, top + 2.0, Width() - 4.0, Height() - 4.0);
  cairo_fill(cr);
  palette::SetSource(cr, palette::kPanelGrey);
  cairo_move_to(cr, left, top + rowHeight);
  cairo_line_to(cr, left + Width() / 2.0, top + rowHeight);
  cairo_line_to(cr, left + Width() / 2.0, bottom - rowHeight);
  cairo_line_to(cr, right, bottom - rowHeight);
  cairo_stroke(cr);
}

void PeakMeterControl::DrawBars(cairo_t* cr)
{
  const double peak = std::clamp((shown.peakDb - MeterFeed::kFloorDb) / kLevelRangeDb, 0.0, 1.0);
  const double rms = std::clamp((shown.rmsDb - MeterFeed::kFloorDb) / kLevelRangeDb, 0.0, 1.0);
  const double reduction = std::clamp(shown.gainReductionBarDb / kGainReductionRangeDb, 0.0, 1.0);
  const double hold = (shown.peakHoldDb - MeterFeed::kFloorDb) / kLevelRangeDb;
  // By its corners: the bottom edge lands on the same fraction of a pixel whatever the height,
  // so a frame that repaints only the bar's moving top leaves a matching bottom.
  const auto levelBar = [&](double fraction) {
    const double barTop = levelBarsBottom - fraction * levelBarsFull;
    cairo_move_to(cr, levelBarsLeft, barTop);
    cairo_line_to(cr, levelBarsLeft + barWidth, barTop);
    cairo_line_to(cr, levelBarsLeft + barWidth, levelBarsBottom);
    cairo_line_to(cr, levelBarsLeft, levelBarsBottom);
    cairo_close_path(cr);
    cairo_fill(cr);
  };
  palette::SetSource(cr, palette::kPeakGreen);
  levelBar(peak);
  palette::SetSource(cr, palette::kHoldYellow);
  levelBar(rms);
  palette::SetSource(cr, palette::kLevelBlue);
  cairo_rectangle(cr, gainReductionBarLeft, gainReductionBarTop, barWidth,
                  reduction * gainReductionFull);
  cairo_fill(cr);
  palette::SetSource(cr, palette::kPeakGreen);
  cairo_rectangle(cr, levelBarsLeft, levelBarsBottom - hold * levelBarsFull - 1.0, barWidth, 2.0);
  cairo_fill(cr);
}

// The read-out boxes, yellow while holding their maximum, and their texts.
void PeakMeterControl::DrawReadouts(cairo_t* cr, const IRECT& visible)
{
  const double row = rowHeight;
  const auto readout = [&](double boxTop, bool holding, const char* text, const IRECT& textRect) {
    palette::SetSource(cr, holding ? palette::kHoldYellow : palette::kStripGrey);
    cairo_rectangle(cr, left + 2.0, boxTop, Width() - 4.0, row - 3.0);
    cairo_fill(cr);
    palette::SetSource(cr, palette::kInk);
    textPainter->draw_text(cr, text, textRect, vcairo_text_painter::kCentre,
                           vcairo_text_painter::kMiddle, 10.0);
  };
  if (PeakRowRect().Intersects(visible))
    readout(bottom - row + 1.0, shown.peakHolding, shown.peakText,
            TruncatedRect({left, bottom - row, right, bottom}));
  if (ReductionRowRect().Intersects(visible))
    readout(top + 2.0, shown.reductionHolding, shown.gainReductionText,
            TruncatedRect({left, top, right, top + row}));
}

void PeakMeterControl::IdleTick()
{
  const int frames = FramesDue();
  const int frameRate = FrameRate();
  shown.thresholdDb = curve.ThresholdDb();
  shown.peakHolding = feed.Holding(MeterFeed::kPeakReadout);
  shown.reductionHolding = feed.Holding(MeterFeed::kReductionReadout);
  levels.Advance(static_cast<double>(frames) / frameRate);
  shown.peakLevelDb = levels.PeakDb();
  shown.rmsLevelDb = levels.RmsDb();
  shown.gainReductionDb = feed.ReductionDb(shown.peakLevelDb);
  for (int i = 0; i < frames; ++i)
    StepFrame(frameRate);
}

bool PeakMeterControl::NeedsRedraw() { return !drawnValid || !Changes(drawn, shown).Empty(); }

IRECT PeakMeterControl::AnimatedArea()
{
  return drawnValid ? Changes(drawn, shown) : GetDrawRECT();
}

bool PeakMeterControl::Draw(IGraphics*)
{
  cairo_t* cr = get_cairo();
  if (!cr)
    return false;
  begin_draw();
  OpenDrawing();  // a no-op once open
  if (!levelLabelsMeasured)
    MeasureLevelLabels(cr);
  double x0, y0, x1, y1;
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  const IRECT visible = OuterPixels({x0, y0, x1, y1});
  DrawPanel(cr);
  DrawBars(cr);
  DrawThresholdMarker(cr);
  DrawReadouts(cr, visible);
  DrawTickLabels(cr, visible);
  end_draw();
  drawn = shown;
  drawnValid = true;
  return true;
}
