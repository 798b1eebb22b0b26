#include "plugin/editor/views/SpectrumControl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/cairo/vcairo_text_painter.h"
#include "platform/graphics/IGraphics.h"

namespace
{

constexpr double kPi = 3.14159265358979323846;
constexpr double kPlotInset = 3.0;
constexpr double kLabelPanelSize = 15.0;
constexpr double kPlotRadius = 2.0;
// A bin's level is held within +-100 dB: the floor, and a ceiling that keeps every product,
// path coordinate and peak finite whatever the host sends.
constexpr double kFloorPower = 1e-10;
constexpr double kCeilingPower = 1e10;
// Bins multiplied between two takes of the product's exponent: 16 powers within the limits
// stay inside a double.
constexpr int kProductRun = 16;
constexpr double kLog10Of2 = 0.30102999566398120;
// 1 / frames held, by the number of frames.
constexpr double kPerFrame[] = {0.0, 1.0, 1.0 / 2.0, 1.0 / 3.0};

double ClampPower(double p)
{
  // Not a number takes the floor, as silence does: max(floor, NaN) is the floor.
  return std::min(std::max(kFloorPower, p), kCeilingPower);
}

// The top band edge at a rate in whole hertz: half the rate, at most 22050 Hz.
double TopEdge(int32_t hz)
{
  return std::min(SpectrumControl::kMaxFrequency, static_cast<double>(hz / 2));
}

// The bins from 20 Hz up to the top edge, [first, end); empty when the rate leaves none.
// Bin frequencies in double: an integer product of bin and rate overflows at high rates.
struct BinRange
{
  int first = 0, end = 0;
  bool Empty() const { return end <= first; }
};

BinRange AnalysedBins(int32_t hz)
{
  const double top = TopEdge(hz);
  if (!(top > SpectrumControl::kMinFrequency))
    return {};
  const double binsPerHz = static_cast<double>(SpectrumControl::kTransformLength) / hz;
  return {static_cast<int>(std::ceil(SpectrumControl::kMinFrequency * binsPerHz)),
          std::min(SpectrumControl::kTransformLength / 2, static_cast<int>(std::ceil(top * binsPerHz)))};
}

// out[j] = sample(j) for j < n, in runs of eight that the compiler turns into vector
// instructions.
template <typename Sample>
void FillInRuns(float* out, int n, Sample sample)
{
  constexpr int kRun = 8;
  int j = 0;
  for (; j + kRun <= n; j += kRun)
    for (int i = 0; i < kRun; ++i)
      out[j + i] = sample(j + i);
  for (; j < n; ++j)
    out[j] = sample(j);
}

// The chosen channel of n samples, in single precision as the transform takes them.
void MixChannels(int32_t mode, const double* left, const double* right, int n, float* out)
{
  if (mode == VisualizerBase::kLeftChannel)
    FillInRuns(out, n, [left](int j) { return static_cast<float>(left[j]); });
  else if (mode == VisualizerBase::kRightChannel)
    FillInRuns(out, n, [right](int j) { return static_cast<float>(right[j]); });
  else
    FillInRuns(out, n, [left, right](int j) { return static_cast<float>((left[j] + right[j]) * 0.5); });
}

}  // namespace

const std::array<double, SpectrumControl::kGridLineCount> SpectrumControl::kGridFrequencies{
    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   20,   30,    40,
    50,   60,   70,   80,   90,   100,  200,  300,  400,  500,  600,  700,   800,
    900,  1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 20000};

SpectrumControl::FrameSet SpectrumControl::EmptyFrameSet()
{
  FrameSet set;
  set.samples.assign(static_cast<size_t>(kHistory) * kTransformLength, 0.0f);
  return set;
}

SpectrumControl::SpectrumControl(IPluginBase* plug, vcairo_context* context, IRECT rect)
    : VisualizerBase(plug, context, rect),
      frameBuffers(static_cast<size_t>(kFrameBuffers) * kTransformLength),
      published(EmptyFrameSet()),
      textPainter(std::make_unique<vcairo_text_painter>(context))
{
  for (std::vector<float>& powers : framePower)
    powers.assign(kBinCount, 0.0f);
  peakDb.fill(kFloorDb);
  bandDb.fill(kFloorDb);
  AddSidePanel(labelPanel, kLabelPanelSize);
  InsetPlotArea(kPlotInset);
  PrepareForAudio(44100.0, kMinFrameLength);
  // Drawing's bands until a frame brings another rate.
  plan.Build(sampleRateHz);
  historyEpoch = rateEpoch;
}

SpectrumControl::~SpectrumControl() = default;

// ---- the feed (audio thread)

void SpectrumControl::PrepareForAudio(double sampleRate, int32_t)
{
  // Whole hertz, as the bins are spaced; rates that are no number of hertz analyse nothing.
  const bool usable = std::isfinite(sampleRate) && sampleRate >= 1.0 &&
                      sampleRate < static_cast<double>(std::numeric_limits<int32_t>::max());
  const int32_t hz = usable ? static_cast<int32_t>(sampleRate) : 0;
  if (hz == sampleRateHz)
    return;
  sampleRateHz = hz;
  // Frames gathered or taken at the old rate would mix other frequencies into the bins:
  // drawing starts afresh at the new epoch.
  ++rateEpoch;
  runningEpoch.store(rateEpoch, std::memory_order_release);
  RestartGathering();
  analysing = !AnalysedBins(hz).Empty();
  // The top edge follows the running rate both ways.
  maxFrequency.store(analysing ? TopEdge(hz) : kMaxFrequency, std::memory_order_relaxed);
}

void SpectrumControl::AnalyseBlock(const double* inLeft, const double* inRight, const double* outLeft,
                                   const double* outRight, int32_t blockLength)
{
  const int32_t source = SignalSource();
  const double* left = source == kInputSource ? inLeft : source == kOutputSource ? outLeft : nullptr;
  const double* right = source == kInputSource ? inRight : source == kOutputSource ? outRight : nullptr;
  if (!left || !right || blockLength <= 0)
    return;
  // Shown again since the last block: what was gathered before belongs to another showing.
  if (const uint32_t showing = showings.load(std::memory_order_acquire); showing != feedShowing)
  {
    feedShowing = showing;
    RestartGathering();
  }

  if (blockLength >= kMinFrameLength)
  {
    // A long block is a frame by itself, cut to the transform, in the buffer of the oldest
    // frame (which the new one replaces); what was gathered waits for the next short blocks.
    if (!FramesWanted())
      return;
    const int buffer = recentBuffers[kHistory - 1];
    const int n = std::min(blockLength, kTransformLength);
    MixChannels(ChannelMode(), left, right, n, FrameBuffer(buffer));
    PublishFrame(buffer, n);
    return;
  }
  // The channel is chosen once per frame, at its first block.
  if (gatheredCount == 0)
    gatherMode = ChannelMode();
  MixChannels(gatherMode, left, right, blockLength, FrameBuffer(gatherBuffer) + gatheredCount);
  gatheredCount += blockLength;
  if (gatheredCount < kMinFrameLength)
    return;
  // The whole gathering is the frame: 1024 to 2046 samples, no remainder carried over. The
  // oldest frame's buffer gathers the next one.
  const int n = std::exchange(gatheredCount, 0);
  if (!FramesWanted())
    return;
  const int buffer = std::exchange(gatherBuffer, recentBuffers[kHistory - 1]);
  PublishFrame(buffer, n);
}

void SpectrumControl::RestartGathering()
{
  gatheredCount = 0;
  recentCount = 0;
  unseenCount = 0;
}

bool SpectrumControl::FramesWanted() const { return analysing && !IsHidden(); }

float* SpectrumControl::FrameBuffer(int buffer)
{
  return frameBuffers.data() + static_cast<size_t>(buffer) * kTransformLength;
}

// The frame in `buffer` becomes the newest and goes to drawing together with those drawing
// may not have taken yet. Whether drawing took the last snapshot is known only afterwards, so
// a frame it did take can come again: drawing skips what it has seen by the sequence number.
void SpectrumControl::PublishFrame(int buffer, int n)
{
  frameInfo[static_cast<size_t>(buffer)] = {++framesPublished, rateEpoch, feedShowing, sampleRateHz, n};
  std::copy_backward(recentBuffers.begin(), recentBuffers.end() - 1, recentBuffers.end());
  recentBuffers[0] = buffer;
  recentCount = std::min(recentCount + 1, kHistory);
  unseenCount = published.HasFresh() ? std::min(unseenCount + 1, recentCount) : 1;

  FrameSet& set = published.Back();
  set.count = unseenCount;
  for (int i = 0; i < unseenCount; ++i)
  {
    const int from = recentBuffers[static_cast<size_t>(unseenCount - 1 - i)];   // oldest first
    const FrameInfo& info = frameInfo[static_cast<size_t>(from)];
    set.info[static_cast<size_t>(i)] = info;
    std::copy_n(FrameBuffer(from), info.length, set.samples.data() + static_cast<size_t>(i) * kTransformLength);
  }
  published.Publish();
  CommitValue(true);
}

// ---- analysis (drawing)

void SpectrumControl::BandPlan::Build(int32_t hz)
{
  rateHz = hz;
  const BinRange bins = AnalysedBins(hz);
  analysing = !bins.Empty();
  firstBin = bins.first;
  endBin = bins.end;
  firstBinOf.fill(firstBin);
  endBinOf.fill(firstBin);
  nearestBin.fill(firstBin);
  if (!analysing)
    return;

  const double top = TopEdge(hz);
  const double logStep = std::log10(top / kMinFrequency) / kBandCount;
  for (int b = 0; b < kBandCount; ++b)
    edges[static_cast<size_t>(b)] = kMinFrequency * std::pow(10.0, b * logStep);
  edges[kBandCount] = top;

  const double binsPerHz = static_cast<double>(kTransformLength) / hz;
  const auto binHz = [hz](int k) { return static_cast<double>(k) * hz / kTransformLength; };
  // Each band takes the bins up to and including its top edge.
  size_t b = 0;
  firstBinOf[0] = firstBin;
  for (int k = firstBin; k < endBin; ++k)
  {
    while (b + 1 < kBandCount && binHz(k) > edges[b + 1])
    {
      endBinOf[b] = k;
      firstBinOf[++b] = k;
    }
  }
  endBinOf[b] = endBin;
  for (++b; b < kBandCount; ++b)
    firstBinOf[b] = endBinOf[b] = endBin;

  // A band without a bin shows the analysed bin nearest its centre.
  for (size_t i = 0; i < kBandCount; ++i)
  {
    const double centre = std::sqrt(edges[i] * edges[i + 1]);
    const int below = std::clamp(static_cast<int>(std::floor(centre * binsPerHz)), firstBin, endBin - 1);
    const int above = std::min(below + 1, endBin - 1);
    nearestBin[i] = std::fabs(binHz(above) - centre) < std::fabs(binHz(below) - centre) ? above : below;
  }
}

int SpectrumControl::BinsInBand(int band) const
{
  return plan.endBinOf[static_cast<size_t>(band)] - plan.firstBinOf[static_cast<size_t>(band)];
}

void SpectrumControl::TakeFrames()
{
  if (!published.Take())
    return;
  const FrameSet& set = published.Front();
  for (int i = 0; i < set.count; ++i)
  {
    const FrameInfo& info = set.info[static_cast<size_t>(i)];
    // Frames drawing has seen, and frames of an earlier showing or rate, are passed over.
    if (info.sequence <= lastSequence || info.rateEpoch != historyEpoch ||
        info.showing != showings.load(std::memory_order_relaxed))
      continue;
    lastSequence = info.sequence;
    AnalyseFrame(info, set.samples.data() + static_cast<size_t>(i) * kTransformLength);
  }
}

void SpectrumControl::ForgetFrames()
{
  framesHeld = 0;
  for (std::vector<float>& powers : framePower)
    std::fill(powers.begin(), powers.end(), 0.0f);
}

void SpectrumControl::StartFromTheFloor()
{
  ForgetFrames();
  peakDb.fill(kFloorDb);
  bandDb.fill(kFloorDb);
  curveReady = false;
}

void SpectrumControl::SetHidden(bool hide)
{
  if (!hide && IsHidden())
  {
    StartFromTheFloor();
    showings.fetch_add(1, std::memory_order_release);
  }
  VisualizerBase::SetHidden(hide);
}

// One frame: window, transform, powers, bands, and the peaks raised to the band levels.
void SpectrumControl::AnalyseFrame(const FrameInfo& info, const float* samples)
{
  if (info.rateHz != plan.rateHz)
    plan.Build(info.rateHz);
  if (!plan.analysing)
    return;

  // Periodic Hann window, w = 0.5 (1 - cos(2 pi j / n)), its cosine by rotation.
  const int n = info.length;
  float* t = transform.Input();
  const double stepCos = std::cos(2.0 * kPi / n);
  const double stepSin = std::sin(2.0 * kPi / n);
  double c = 1.0, s = 0.0, windowSum = 0.0;
  for (int j = 0; j < n; ++j)
  {
    const double w = 0.5 * (1.0 - c);
    t[j] = static_cast<float>(w * samples[j]);
    windowSum += w;
    const double nextC = c * stepCos - s * stepSin;
    s = s * stepCos + c * stepSin;
    c = nextC;
  }
  // The transform wrote its result over the last frame: pad with zeros every time.
  std::memset(t + n, 0, static_cast<size_t>(kTransformLength - n) * sizeof(float));
  transform.Forward();

  MeasureBands(windowSum);
  lastFrameLength = n;
  ++framesAnalysed;
  for (size_t b = 0; b < kBandCount; ++b)
    peakDb[b] = std::max(peakDb[b], bandDb[b]);
  curveReady = true;
}

// One pass over the analysed bins: each bin's power is kept for the frames to come and,
// averaged with the two frames before it, goes into its band's mean level in dB. That mean is
// the logarithm of the product of the powers, taken once per band; the product's binary
// exponent is set aside every few bins so that it stays within a double.
void SpectrumControl::MeasureBands(double windowSum)
{
  newestFrame = (newestFrame + 1) % kHistory;
  framesHeld = std::min(framesHeld + 1, kHistory);
  float* newest = framePower[static_cast<size_t>(newestFrame)].data();
  const float* bins = transform.Output();
  // Each frame is scaled by its own window sum, so that frames of different lengths average.
  const double scale = 1.0 / (windowSum * windowSum);
  for (size_t b = 0; b < kBandCount; ++b)
  {
    const int first = plan.firstBinOf[b], end = plan.endBinOf[b];
    double product = 1.0;
    int exponent = 0;
    for (int k = first, run = kProductRun; k < end; ++k)
    {
      const double re = bins[2 * k], im = bins[2 * k + 1];
      newest[k] = static_cast<float>((re * re + im * im) * scale);
      product *= ClampPower(AveragePower(k));
      if (--run == 0)
      {
        int e;
        product = std::frexp(product, &e);
        exponent += e;
        run = kProductRun;
      }
    }
    if (end > first)
      bandDb[b] = 10.0 * (std::log10(product) + exponent * kLog10Of2) / (end - first);
  }
  // Bands without a bin, once every bin of this frame is in.
  for (size_t b = 0; b < kBandCount; ++b)
    if (plan.endBinOf[b] == plan.firstBinOf[b])
      bandDb[b] = BinLevelDb(plan.nearestBin[b]);
}

// Powers, not the frames themselves, are averaged: adding windowed frames of different
// moments makes a sine's frames cancel or reinforce with its frequency.
double SpectrumControl::AveragePower(int bin) const
{
  const size_t k = static_cast<size_t>(bin);
  const size_t newest = static_cast<size_t>(newestFrame);
  const double sum = static_cast<double>(framePower[newest][k]) + framePower[(newest + 1) % kHistory][k] +
                     framePower[(newest + 2) % kHistory][k];
  return sum * kPerFrame[static_cast<size_t>(framesHeld)];
}

double SpectrumControl::BinLevelDb(int bin) const
{
  if (!plan.analysing || framesHeld == 0 || bin < plan.firstBin || bin >= plan.endBin)
    return kFloorDb;
  return 10.0 * std::log10(ClampPower(AveragePower(bin)));
}

// ---- drawing

// Once per tick, at the view's first drawing in it: the peaks fall by the tick's frames, then
// the frames published since the last tick raise them.
void SpectrumControl::UpdatePeaks(const IGraphics* graphics)
{
  const int frames = motion.FramesToAdvance(graphics);
  if (frames == 0)
    return;
  // A new rate: what was measured at the old one goes.
  if (const uint32_t epoch = runningEpoch.load(std::memory_order_acquire); epoch != historyEpoch)
  {
    StartFromTheFloor();
    historyEpoch = epoch;
  }
  if (curveReady)
  {
    const double fall = frames * (kTopDb - kFloorDb) / kFramesPerSecond / kFallTime;
    // Steps of 100/120 dB do not add up to 100 exactly: what comes within rounding of the
    // floor is the floor, so that a silent view stops asking to be drawn.
    for (double& peak : peakDb)
      peak = peak - fall > kFloorDb + 1e-9 ? peak - fall : kFloorDb;
  }
  TakeFrames();
}

bool SpectrumControl::NeedsRedraw()
{
  if (IsDirty())
    return true;
  return curveReady && std::any_of(peakDb.begin(), peakDb.end(), [](double p) { return p > kFloorDb; });
}

double SpectrumControl::GridX(double hz) const
{
  return plotArea.left +
         std::log10(hz / kMinFrequency) / std::log10(MaxFrequency() / kMinFrequency) * plotArea.width;
}

bool SpectrumControl::Draw(IGraphics* graphics)
{
  cairo_t* cr = BeginViewDraw();
  if (!cr)
    return IsHidden();
  UpdatePeaks(graphics);
  SetSource(cr, kFrameGrey);
  cairo_rectangle(cr, frameRect.left, frameRect.top, frameRect.width, frameRect.height);
  cairo_fill(cr);
  // The plot with its grid comes from the cache, through the rounded plot's shape.
  cairo_set_source_surface(cr, PlotWithGrid(), plotArea.left, plotArea.top);
  rounded_rectangle(plotArea.left, plotArea.top, plotArea.width, plotArea.height, kPlotRadius);
  cairo_fill(cr);
  if (curveReady)
    DrawCurve(cr);
  DrawLabels(cr);
  FinishDraw(cr);
  return true;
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
    plotCache.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::ceil(p.width)),
                                               static_cast<int>(std::ceil(p.height))));
  cairo_t* cr = cairo_create(plotCache.get());
  cairo_translate(cr, -p.left, -p.top);
  SetSource(cr, kPlotGrey);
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
  cairo_set_source_rgba(cr, 0.6, 0.6, 0.6, 1.0);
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
    const double y = p.top + i / 10.0 * p.height;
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
  for (size_t b = 0; b < kBandCount; ++b)
  {
    pointX[b] = p.left + static_cast<double>(b) / (kBandCount - 1) * p.width;
    pointY[b] = p.bottom - (peakDb[b] - kFloorDb) / (kTopDb - kFloorDb) * p.height;
  }
  curve.MonotoneControlPoints(pointX.data(), pointY.data(), kBandCount);
  cairo_save(cr);
  cairo_rectangle(cr, p.left, p.top, p.width, p.height);
  cairo_clip(cr);
  // The coarser antialiasing halves the cost of filling the area and looks the same.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_FAST);
  // A corner is rounded only under an end that stands above it; lower ends leave a sliver
  // too thin to matter.
  const double r = kPlotRadius;
  const size_t last = kBandCount - 1;
  cairo_new_path(cr);
  if (pointY[0] < p.bottom - r)
    cairo_arc(cr, p.left + r, p.bottom - r, r, kPi / 2.0, kPi);
  else
    cairo_move_to(cr, p.left, p.bottom);
  cairo_line_to(cr, pointX[0], pointY[0]);
  for (size_t i = 0; i < last; ++i)
    cairo_curve_to(cr, curve.FirstX()[i], curve.FirstY()[i], curve.SecondX()[i], curve.SecondY()[i],
                   pointX[i + 1], pointY[i + 1]);
  if (pointY[last] < p.bottom - r)
    cairo_arc(cr, p.right - r, p.bottom - r, r, 0.0, kPi / 2.0);
  else
    cairo_line_to(cr, p.right, p.bottom);
  cairo_close_path(cr);
  SetSource(cr, kCurveGreen);
  cairo_fill(cr);
  cairo_restore(cr);
}

void SpectrumControl::DrawLabels(cairo_t* cr)
{
  const SidePanel& panel = labelPanel;
  SetSource(cr, kFrameGrey);
  cairo_rectangle(cr, panel.left, panel.top, panel.width, panel.height);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 0.24, 0.24, 0.24, 1.0);
  rounded_rectangle(panel.left + 3.0, panel.top, panel.width - 6.0, panel.height - 3.0, 2.0);
  cairo_fill(cr);

  cairo_set_source_rgba(cr, 0.8, 0.8, 0.8, 1.0);
  const ViewRect& p = plotArea;
  const auto label = [&](const char* text, double left, double right, int align) {
    const IRECT r(static_cast<int>(left), static_cast<int>(panel.top), static_cast<int>(right),
                  static_cast<int>(panel.bottom - 4.0));
    textPainter->draw_text(cr, text, r, align, vcairo_text_painter::kMiddle, 8.0);
  };
  // The outer labels stand at the plot's edges whatever the top edge is.
  label("20 Hz", p.left + 3.0, p.left + 20.0, vcairo_text_painter::kLeft);
  label("200 Hz", GridX(200.0) - 20.0, GridX(200.0) + 20.0, vcairo_text_painter::kCentre);
  label("2 kHz", GridX(2000.0) - 20.0, GridX(2000.0) + 20.0, vcairo_text_painter::kCentre);
  label("20 kHz", p.right - 20.0, p.right - 3.0, vcairo_text_painter::kRight);
}
