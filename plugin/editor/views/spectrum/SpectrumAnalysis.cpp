#include "plugin/editor/views/spectrum/SpectrumAnalysis.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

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

// The bins from 20 Hz up to the top edge, [first, end); empty when the rate leaves none.
// Bin frequencies in double: an integer product of bin and rate overflows at high rates.
struct BinRange
{
  int first = 0, end = 0;
  bool Empty() const { return end <= first; }
};

BinRange AnalysedBins(int32_t hz)
{
  const double top = std::min(SpectrumAnalysis::kMaxFrequency, static_cast<double>(hz / 2));
  if (!(top > SpectrumAnalysis::kMinFrequency))
    return {};
  const double binsPerHz = static_cast<double>(SpectrumAnalysis::kTransformLength) / hz;
  return {static_cast<int>(std::ceil(SpectrumAnalysis::kMinFrequency * binsPerHz)),
          std::min(SpectrumAnalysis::kBinCount, static_cast<int>(std::ceil(top * binsPerHz)))};
}

}  // namespace

double SpectrumAnalysis::TopEdge(int32_t hz)
{
  return AnalysedBins(hz).Empty() ? kMaxFrequency
                                  : std::min(kMaxFrequency, static_cast<double>(hz / 2));
}

void SpectrumAnalysis::BandPlan::Build(int32_t hz)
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
    const int below = std::clamp(static_cast<int>(std::floor(centre * binsPerHz)), firstBin,
                                 endBin - 1);
    const int above = std::min(below + 1, endBin - 1);
    nearestBin[i] = std::fabs(binHz(above) - centre) < std::fabs(binHz(below) - centre) ? above
                                                                                        : below;
  }
}

SpectrumAnalysis::SpectrumAnalysis(int32_t rateHz)
{
  bandDb.fill(kFloorDb);
  plan.Build(rateHz);
}

SpectrumAnalysis::~SpectrumAnalysis() = default;

void SpectrumAnalysis::Open()
{
  if (!transform)
    transform = std::make_unique<fft::RealTransform>(kTransformLength);
  for (std::vector<float>& powers : framePower)
    powers.resize(kBinCount);
  Forget();
}

void SpectrumAnalysis::Close()
{
  transform.reset();
  for (std::vector<float>& powers : framePower)
    powers = {};
  Forget();
}

void SpectrumAnalysis::Forget()
{
  framesHeld = 0;
  for (std::vector<float>& powers : framePower)
    std::fill(powers.begin(), powers.end(), 0.0f);
  bandDb.fill(kFloorDb);
}

bool SpectrumAnalysis::Analyse(const float* samples, int n, int32_t rateHz)
{
  if (rateHz != plan.rateHz)
    plan.Build(rateHz);
  if (!plan.analysing || !transform)
    return false;
  MeasureBands(Window(samples, n));
  return true;
}

// The transform's input: the frame under a periodic Hann window, w = 0.5 (1 - cos(2 pi j / n)),
// its cosine by rotation, then zeros to the transform's length. Returns the window's sum.
double SpectrumAnalysis::Window(const float* samples, int n)
{
  float* t = transform->Input();
  const double stepCos = std::cos(2.0 * M_PI / n);
  const double stepSin = std::sin(2.0 * M_PI / n);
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
  transform->Forward();
  return windowSum;
}

// One pass over the analysed bins: each bin's power is kept for the frames to come and,
// averaged with the two frames before it, goes into its band's mean level in dB. That mean is
// the logarithm of the product of the powers, taken once per band; the product's binary
// exponent is set aside every few bins so that it stays within a double.
void SpectrumAnalysis::MeasureBands(double windowSum)
{
  newestFrame = (newestFrame + 1) % kHistory;
  framesHeld = std::min(framesHeld + 1, kHistory);
  float* newest = framePower[static_cast<size_t>(newestFrame)].data();
  const float* bins = transform->Output();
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
// moments makes a sine's frames cancel or reinforce with its frequency. The frames not held
// are zero.
double SpectrumAnalysis::AveragePower(int bin) const
{
  const size_t k = static_cast<size_t>(bin);
  const size_t newest = static_cast<size_t>(newestFrame);
  const double sum = static_cast<double>(framePower[newest][k]) +
                     framePower[(newest + 1) % kHistory][k] +
                     framePower[(newest + 2) % kHistory][k];
  return sum * kPerFrame[static_cast<size_t>(framesHeld)];
}

double SpectrumAnalysis::BinLevelDb(int bin) const
{
  if (!plan.analysing || framesHeld == 0 || bin < plan.firstBin || bin >= plan.endBin)
    return kFloorDb;
  return 10.0 * std::log10(ClampPower(AveragePower(bin)));
}
