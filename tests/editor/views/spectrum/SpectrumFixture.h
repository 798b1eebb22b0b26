#pragma once

// A headless Vorsint editor with the left panel showing its Spectrum view, steady sines played
// through the process operation, and an independent evaluation of the levels the view must
// show for them.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "plugin/analysis/SpectrumFeed.h"
#include "plugin/editor/views/spectrum/SpectrumAnalysis.h"
#include "plugin/editor/views/spectrum/SpectrumControl.h"
#include "tests/support/EditorFixture.h"

namespace spectrum_test
{

class SpectrumFixture : public editor_test::EditorFixture
{
protected:
  void SetUp() override
  {
    EditorFixture::SetUp();
    ShowView(0, editor_test::kSpectrum);
    view = editor().Spectrum(0);
  }

  // Through the record's dispatcher, as a host does.
  void SetRate(double hz)
  {
    AEffect* effect = plug->GetEffect();
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(hz));
    rate = hz;
  }

  // The rate, and a silent frame at it drawn: drawing plans its bands from the rate of the
  // frames it takes.
  void ChangeRate(double hz)
  {
    SetRate(hz);
    PlaySines(0.0, 0.0, 0.0, SpectrumFeed::kMinFrameLength, SpectrumFeed::kMinFrameLength);
  }

  // Feeds `total` samples in blocks of `block`, audio only: a sine of the given amplitude at
  // leftHz in the left channel and at rightHz in the right (0 Hz: silence), continuing the
  // phase of the samples played before.
  void FeedSines(double leftHz, double rightHz, double amplitude, int64_t total, int block)
  {
    for (int64_t done = 0; done < total; done += block)
      FeedBlock(leftHz, rightHz, amplitude,
                static_cast<int>(std::min<int64_t>(block, total - done)));
  }

  // The same with drawing keeping up: a redraw tick after every block, so that drawing
  // analyses every frame.
  void PlaySines(double leftHz, double rightHz, double amplitude, int64_t total, int block)
  {
    for (int64_t done = 0; done < total; done += block)
    {
      FeedBlock(leftHz, rightHz, amplitude,
                static_cast<int>(std::min<int64_t>(block, total - done)));
      Tick();
    }
  }

  void FeedBlock(double leftHz, double rightHz, double amplitude, int n)
  {
    std::vector<double> left(static_cast<size_t>(n)), right(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
      left[static_cast<size_t>(i)] = Sine(leftHz, amplitude, position + i);
      right[static_cast<size_t>(i)] = Sine(rightHz, amplitude, position + i);
    }
    Process(left, right);
    position += n;
  }

  double Sine(double hz, double amplitude, int64_t sample) const
  {
    return hz > 0.0
               ? amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(sample) / rate + 0.3)
               : 0.0;
  }

  // The left panel's Spectrum feed, as the audio thread drives it: the rate and block length
  // the host announces, and one block before and after compression.
  SpectrumFeed& Feed() { return plug->Feeds().Spectrum(0); }
  void AnalyseBlock(const double* inLeft, const double* inRight, const double* outLeft,
                    const double* outRight, int32_t n)
  {
    Feed().Feed(ProcessedBlock{{inLeft, inRight}, {outLeft, outRight}, n, {}, {}});
  }

  // Drawing's bands, as planned for the rate of the latest frame drawn.
  const SpectrumAnalysis::BandPlan& Plan() const { return view->Analysis().Plan(); }
  double Edge(int edge) const { return Plan().edges[static_cast<size_t>(edge)]; }

  // The band whose edges hold hz (a frequency on an edge belongs to the lower band).
  int BandOf(double hz) const
  {
    for (int b = 0; b < SpectrumAnalysis::kBandCount; ++b)
      if (hz <= Edge(b + 1))
        return b;
    return -1;
  }

  int LoudestBand() const
  {
    int best = 0;
    for (int b = 1; b < SpectrumAnalysis::kBandCount; ++b)
      if (view->Analysis().BandDb(b) > view->Analysis().BandDb(best))
        best = b;
    return best;
  }

  // The highest bin level within `reach` bins of hz.
  double PeakBinDb(double hz, int reach = 60) const
  {
    const int centre = static_cast<int>(
        std::lround(hz * SpectrumAnalysis::kTransformLength / rate));
    double best = SpectrumAnalysis::kFloorDb;
    for (int k = centre - reach; k <= centre + reach; ++k)
      best = std::max(best, view->Analysis().BinLevelDb(k));
    return best;
  }

  // What the view must show for band b after frames of `frameLength` samples of a steady sine
  // starting at sample `firstSample`, of which the last `frames` are averaged: each frame
  // Hann-windowed, its power at every bin evaluated directly and scaled by the window's sum,
  // powers averaged, levels floored and averaged in dB over the band's bins.
  double ExpectedBandDb(int band, double hz, double amplitude, int64_t firstSample, int frameLength,
                        int frames) const
  {
    const double n = frameLength;
    double windowSum = 0.0;
    for (int j = 0; j < frameLength; ++j)
      windowSum += 0.5 * (1.0 - std::cos(2.0 * M_PI * j / n));
    double sumDb = 0.0;
    int bins = 0;
    for (int k = Plan().firstBin; k < Plan().endBin; ++k)
    {
      const double binHz = static_cast<double>(k) * Plan().rateHz /
                           SpectrumAnalysis::kTransformLength;
      if (!(binHz <= Edge(band + 1) && (band == 0 || binHz > Edge(band))))
        continue;
      double power = 0.0;
      for (int f = 0; f < frames; ++f)
      {
        std::complex<double> x = 0.0;
        for (int j = 0; j < frameLength; ++j)
        {
          const double w = 0.5 * (1.0 - std::cos(2.0 * M_PI * j / n));
          const double sample = Sine(hz, amplitude,
                                     firstSample + static_cast<int64_t>(f) * frameLength + j);
          x += w * sample *
               std::polar(1.0, -2.0 * M_PI * j * k / SpectrumAnalysis::kTransformLength);
        }
        power += std::norm(x) / (windowSum * windowSum) / frames;
      }
      sumDb += std::max(10.0 * std::log10(power), SpectrumAnalysis::kFloorDb);
      ++bins;
    }
    return sumDb / bins;
  }

  SpectrumControl* view = nullptr;
  double rate = 44100.0;
  int64_t position = 0;
};

}  // namespace spectrum_test
