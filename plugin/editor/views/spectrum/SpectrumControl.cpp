#include "plugin/editor/views/spectrum/SpectrumControl.h"

#include <algorithm>
#include <cmath>

#include "core/IPluginBase.h"
#include "platform/cairo/vcairo_text_painter.h"

namespace
{

constexpr double kPlotInset = 3.0;
constexpr double kLabelPanelSize = 15.0;
constexpr double kPlotRadius = 2.0;
static_assert(SpectrumFeed::kMaxFrameLength == SpectrumAnalysis::kTransformLength,
              "a frame fits the transform's input");

}  // namespace

const std::array<double, SpectrumControl::kGridLineCount> SpectrumControl::kGridFrequencies{
    1,   2,    3,    4,    5,    6,    7,    8,    9,    10,   20,    30,   40,
    50,  60,   70,   80,   90,   100,  200,  300,  400,  500,  600,   700,  800,
    900, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 20000};

SpectrumControl::SpectrumControl(IPluginBase* plug, vcairo_context* context, IRECT rect,
                                 SpectrumFeed& feed_)
    : VisualizerBase(plug, context, rect, &feed_.Settings()),
      feed(feed_),
      historyEpoch(feed.RunningEpoch()),
      analysis(feed.RunningRateHz()),
      textPainter(std::make_unique<vcairo_text_painter>(context))
{
  state.peakDb.fill(SpectrumAnalysis::kFloorDb);
  labelPanel = CutSidePanel(Side::kBottom, kLabelPanelSize);
  InsetPlotArea(kPlotInset);
}

SpectrumControl::~SpectrumControl() = default;

// ---- the editor's lifecycle and showings

void SpectrumControl::OpenDrawing()
{
  analysis.Open();
  StartFromTheFloor();
  staticLayer = std::make_unique<LayerCache>(GetDrawRECT());
  SetDirty();  // whatever was drawn before the close goes
}

void SpectrumControl::CloseDrawing()
{
  analysis.Close();
  plotCache.reset();
  staticLayer.reset();
  VisualizerBase::CloseDrawing();
}

void SpectrumControl::SetHidden(bool hide)
{
  if (!hide && IsHidden())
    StartFromTheFloor();
  VisualizerBase::SetHidden(hide);
  showing = feed.Settings().Showings();
}

void SpectrumControl::StartFromTheFloor()
{
  analysis.Forget();
  state.peakDb.fill(SpectrumAnalysis::kFloorDb);
  state.curveReady = false;
}

// ---- analysis (drawing)

// Frames of an earlier showing or rate are passed over; the others are analysed in turn and
// raise the peaks to their band levels.
void SpectrumControl::TakeFrames()
{
  state.framesLost += feed.Read([this](const SpectrumFeed::Frame& frame) {
    if (frame.rateEpoch != historyEpoch || frame.showing != showing ||
        !analysis.Analyse(frame.samples.data(), frame.length, frame.rateHz))
      return;
    state.lastFrameLength = frame.length;
    ++state.framesAnalysed;
    for (int b = 0; b < SpectrumAnalysis::kBandCount; ++b)
      state.peakDb[static_cast<size_t>(b)] = std::max(state.peakDb[static_cast<size_t>(b)],
                                                      analysis.BandDb(b));
    state.curveReady = true;
  });
}

// The peaks fall by the tick's frames, then the frames finished since the last tick raise
// them.
void SpectrumControl::IdleTick()
{
  // A new rate: what was measured at the old one goes.
  if (const uint32_t epoch = feed.RunningEpoch(); epoch != historyEpoch)
  {
    StartFromTheFloor();
    historyEpoch = epoch;
  }
  LowerPeaks(FramesDue());
  TakeFrames();
  PlacePoints();
}

void SpectrumControl::LowerPeaks(int frames)
{
  if (!state.curveReady)
    return;
  const double floorDb = SpectrumAnalysis::kFloorDb;
  const double fall = frames * (kTopDb - floorDb) / FrameRate() / kFallTime;
  // Steps of 100/120 dB do not add up to 100 exactly: what comes within rounding of the
  // floor is the floor, so that a silent view stops asking to be drawn.
  for (double& peak : state.peakDb)
    peak = peak - fall > floorDb + 1e-9 ? peak - fall : floorDb;
}

void SpectrumControl::PlacePoints()
{
  const ViewRect& p = plotArea;
  const double floorDb = SpectrumAnalysis::kFloorDb;
  const size_t bands = state.peakDb.size();
  for (size_t b = 0; b < bands; ++b)
  {
    state.pointX[b] = p.left + static_cast<double>(b) / (bands - 1) * p.Width();
    state.pointY[b] = p.bottom - (state.peakDb[b] - floorDb) / (kTopDb - floorDb) * p.Height();
  }
}

bool SpectrumControl::NeedsRedraw()
{
  if (IsDirty() || (staticLayer && !staticLayer->Holds(LayerKey())))
    return true;
  if (state.curveReady != drawnCurve)
    return true;
  // A peak above the floor falls at the next tick: the curve moves then, if not already at
  // this one.
  return state.curveReady && (state.pointY != drawnY ||
                              std::any_of(state.peakDb.begin(), state.peakDb.end(),
                                          [](double p) { return p > SpectrumAnalysis::kFloorDb; }));
}

IRECT SpectrumControl::AnimatedArea()
{
  if (staticLayer && !staticLayer->Holds(LayerKey()))
    return GetDrawRECT();
  // From a row above the higher curve down: the antialiased edge reaches into it.
  const double top = std::min(CurveTop(drawnY, drawnCurve),
                              CurveTop(state.pointY, state.curveReady));
  IRECT area = OuterPixels(plotArea);
  area.T = std::max(static_cast<int>(std::floor(top)) - 1, area.T);
  return area;
}

// Between neighbouring points the monotone curve stays within their y values.
double SpectrumControl::CurveTop(const BandValues& y, bool ready) const
{
  return ready ? *std::min_element(y.begin(), y.end()) : plotArea.bottom;
}

uint64_t SpectrumControl::LayerKey() const
{
  return static_cast<uint64_t>(std::llround(MaxFrequency())) << 2 * kButtonCount |
         VisualizerBase::LayerKey();
}

// ---- drawing

double SpectrumControl::MaxFrequency() const
{
  return SpectrumAnalysis::TopEdge(feed.RunningRateHz());
}

double SpectrumControl::GridX(double hz) const
{
  const double lowest = SpectrumAnalysis::kMinFrequency;
  return plotArea.left +
         std::log10(hz / lowest) / std::log10(MaxFrequency() / lowest) * plotArea.Width();
}

bool SpectrumControl::Draw(IGraphics*)
{
  cairo_t* cr = BeginViewDraw();
  if (!cr)
    return IsHidden();
  PaintStaticLayer(cr, staticLayer.get(), LayerKey(), [this](cairo_t* c) { DrawStaticLayer(c); });
  if (state.curveReady)
    DrawCurve(cr);
  drawnY = state.pointY;
  drawnCurve = state.curveReady;
  end_draw();
  return true;
}

// Everything but the curve, which lies over the plot alone.
void SpectrumControl::DrawStaticLayer(cairo_t* cr)
{
  palette::SetSource(cr, palette::kFrameGrey);
  cairo_rectangle(cr, frameRect.left, frameRect.top, frameRect.Width(), frameRect.Height());
  cairo_fill(cr);
  // The plot with its grid comes from the cache, through the rounded plot's shape.
  cairo_set_source_surface(cr, PlotWithGrid(), plotArea.left, plotArea.top);
  rounded_rectangle(plotArea.left, plotArea.top, plotArea.Width(), plotArea.Height(), kPlotRadius);
  cairo_fill(cr);
  DrawLabels(cr);
  DrawStrip();
}

// The plot grey and the grid change only with the top edge: drawn once into an image and
// painted at every drawing, since stroking the thin lines costs more than the rest together.
cairo_surface_t* SpectrumControl::PlotWithGrid()
{
  const double top = MaxFrequency();
  if (plotCache && plotCacheTop == top)
    return plotCache.get();
  const ViewRect& p = plotArea;
  if (!plotCache)
    plotCache.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24,
                                               static_cast<int>(std::ceil(p.Width())),
                                               static_cast<int>(std::ceil(p.Height()))));
  cairo_t* cr = cairo_create(plotCache.get());
  cairo_translate(cr, -p.left, -p.top);
  palette::SetSource(cr, palette::kPlotGrey);
  cairo_paint(cr);
  DrawGrid(cr);
  cairo_destroy(cr);
  cairo_surface_flush(plotCache.get());
  plotCacheTop = top;
  return plotCache.get();
}

void SpectrumControl::DrawGrid(cairo_t* cr)
{
  const ViewRect& p = plotArea;
  palette::SetSource(cr, palette::kGridGrey);
  cairo_set_line_width(cr, 0.2);
  // Lines below 20 Hz or above the top edge fall outside the plot.
  for (double hz : kGridFrequencies)
  {
    const double x = GridX(hz);
    cairo_move_to(cr, x, p.bottom);
    cairo_line_to(cr, x, p.top);
  }
  for (int i = 0; i < 10; ++i)
  {
    const double y = p.top + i / 10.0 * p.Height();
    cairo_move_to(cr, p.left, y);
    cairo_line_to(cr, p.right, y);
  }
  cairo_stroke(cr);
}

// The curve through the band peaks, built here because only drawing needs it. The filled
// area follows the plot's rounded corners along the bottom itself, so that a rectangular clip
// (which cairo applies far faster than the rounded one) cuts what lies outside the plot.
void SpectrumControl::DrawCurve(cairo_t* cr)
{
  const ViewRect& p = plotArea;
  curve.MonotoneControlPoints(state.pointX.data(), state.pointY.data(),
                              SpectrumAnalysis::kBandCount);
  cairo_save(cr);
  cairo_rectangle(cr, p.left, p.top, p.Width(), p.Height());
  cairo_clip(cr);
  // The coarser antialiasing halves the cost of filling the area and looks the same.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_FAST);
  // A corner is rounded only under an end that stands above it; lower ends leave a sliver
  // too thin to matter.
  const double r = kPlotRadius;
  const size_t last = SpectrumAnalysis::kBandCount - 1;
  cairo_new_path(cr);
  if (state.pointY[0] < p.bottom - r)
    cairo_arc(cr, p.left + r, p.bottom - r, r, M_PI / 2.0, M_PI);
  else
    cairo_move_to(cr, p.left, p.bottom);
  cairo_line_to(cr, state.pointX[0], state.pointY[0]);
  for (size_t i = 0; i < last; ++i)
    cairo_curve_to(cr, curve.FirstX()[i], curve.FirstY()[i], curve.SecondX()[i], curve.SecondY()[i],
                   state.pointX[i + 1], state.pointY[i + 1]);
  if (state.pointY[last] < p.bottom - r)
    cairo_arc(cr, p.right - r, p.bottom - r, r, 0.0, M_PI / 2.0);
  else
    cairo_line_to(cr, p.right, p.bottom);
  cairo_close_path(cr);
  palette::SetSource(cr, palette::kCurveGreen);
  cairo_fill(cr);
  cairo_restore(cr);
}

void SpectrumControl::DrawLabels(cairo_t* cr)
{
  const ViewRect& panel = labelPanel;
  palette::SetSource(cr, palette::kFrameGrey);
  cairo_rectangle(cr, panel.left, panel.top, panel.Width(), panel.Height());
  cairo_fill(cr);
  palette::SetSource(cr, palette::kRowGrey);
  rounded_rectangle(panel.left + 3.0, panel.top, panel.Width() - 6.0, panel.Height() - 3.0, 2.0);
  cairo_fill(cr);

  palette::SetSource(cr, palette::kTextGrey);
  const ViewRect& p = plotArea;
  const auto label = [&](const char* text, double left, double right, int align) {
    textPainter->draw_text(cr, text, TruncatedRect({left, panel.top, right, panel.bottom - 4.0}),
                           align, vcairo_text_painter::kMiddle, 8.0);
  };
  // The outer labels stand at the plot's edges whatever the top edge is.
  label("20 Hz", p.left + 3.0, p.left + 20.0, vcairo_text_painter::kLeft);
  label("200 Hz", GridX(200.0) - 20.0, GridX(200.0) + 20.0, vcairo_text_painter::kCentre);
  label("2 kHz", GridX(2000.0) - 20.0, GridX(2000.0) + 20.0, vcairo_text_painter::kCentre);
  label("20 kHz", p.right - 20.0, p.right - 3.0, vcairo_text_painter::kRight);
}
