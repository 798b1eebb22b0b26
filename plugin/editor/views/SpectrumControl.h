#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/fft/RealTransform.h"
#include "platform/graphics/FrameMotion.h"
#include "platform/graphics/TripleBuffer.h"
#include "plugin/editor/views/SmoothCurve.h"
#include "plugin/editor/views/VisualizerBase.h"

// The "Spectrum" view: the spectrum of the chosen channel and source as a filled smooth curve
// over 64 logarithmic bands from 20 Hz to 22050 Hz (or half the sample rate, if lower), with
// a frequency grid and its labels. Each band shows a peak that falls back by 100 dB a second.
//
// Analysis, on the audio thread: the view gathers the chosen source until a frame of at
// least 1024 samples is complete (a block of 1024 or more is a frame by itself), windows it
// with a periodic Hann window and transforms it zero-padded to 32768 points. Its power
// spectrum, scaled by the window's sum, is averaged with those of the two frames before it,
// so that a steady sine reads the same level at every frequency; each band's level is the
// mean of its bins' levels in dB, floored at -100 dB. A band narrower than the bin spacing
// (low bands at high rates) takes the level of its nearest bin.
//
// Threads: the analysis owns everything it computes and publishes the band levels of each
// frame as a finished snapshot (TripleBuffer). Drawing owns the band peaks: it raises them
// to every published level (levels published between two drawings are combined by their
// maximum, so none is lost), lowers them by the frames each redraw tick stands for
// (FrameMotion), and builds the curve through them. The band plan follows the running sample
// rate from PrepareForAudio, which the core calls under the instance lock like the process
// call; the top edge that the grid needs is an atomic. Nothing allocates after construction.
class SpectrumControl : public VisualizerBase
{
public:
  static constexpr int kBandCount = 64;
  static constexpr int kTransformLength = 32768;
  static constexpr int kMinFrameLength = 1024;
  static constexpr double kMinFrequency = 20.0;
  static constexpr double kMaxFrequency = 22050.0;
  static constexpr double kTopDb = 0.0;
  static constexpr double kFloorDb = -100.0;
  // Peaks fall through the whole range kTopDb - kFloorDb in this time, at 120 drawn frames
  // a second.
  static constexpr double kFallTime = 1.0;
  static constexpr int kFramesPerSecond = 120;
  static constexpr int kGridLineCount = 38;

  SpectrumControl(IPluginBase* plug, vcairo_context* context, IRECT rect);
  ~SpectrumControl() override;

  bool Draw(IGraphics* graphics) override;
  // Also while any peak is still falling, so that the curve sinks when the audio stops.
  bool NeedsRedraw() override;
  void PrepareForAudio(double sampleRate, int32_t maxBlockLength) override;

  // The feed, once per block while the view is shown: copies of the block before and after
  // compression, each at least blockLength samples.
  void AnalyseBlock(const double* inLeft, const double* inRight, const double* outLeft,
                    const double* outRight, int32_t blockLength);

  // ---- the analysis' state, for tests (read between blocks)
  int32_t SampleRateHz() const { return sampleRateHz; }
  bool Analysing() const { return analysing; }
  int FirstBin() const { return firstBin; }
  int EndBin() const { return endBin; }   // exclusive
  double BandEdge(int edge) const { return bandEdges[static_cast<size_t>(edge)]; }
  int BinsInBand(int band) const;
  int FramesAnalysed() const { return framesAnalysed; }
  int LastFrameLength() const { return lastFrameLength; }
  int GatheredCount() const { return gatheredCount; }
  // Levels of the latest frame: one bin (frames averaged, floored) and one band.
  double BinLevelDb(int bin) const;
  double BandLevelDb(int band) const { return bandDb[static_cast<size_t>(band)]; }

  // ---- drawing's state, for tests (editor thread)
  double MaxFrequency() const { return maxFrequency.load(std::memory_order_relaxed); }
  bool CurveReady() const { return curveReady; }
  double PeakDb(int band) const { return peakDb[static_cast<size_t>(band)]; }
  double PointX(int band) const { return pointX[static_cast<size_t>(band)]; }
  double PointY(int band) const { return pointY[static_cast<size_t>(band)]; }
  // x of a frequency on the grid.
  double GridX(double hz) const;

private:
  static constexpr int kBinCount = kTransformLength / 2;
  static constexpr int kHistory = 3;   // frames whose powers are averaged
  static constexpr int kGatherCapacity = 2 * (kMinFrameLength - 1);

  struct BandLevels
  {
    std::array<double, kBandCount> db{};
  };

  // One frame of n samples of the source: window, transform, powers, bands, publication.
  void AnalyseFrame(const double* left, const double* right, int n);
  void MeasureBands(double windowSum);
  void Publish();
  double AveragePower(int bin) const;

  // Drawing: peaks, points, and the three parts of the picture.
  void UpdatePeaks(const IGraphics* graphics);
  cairo_surface_t* PlotWithGrid();
  void DrawGrid(cairo_t* cr);
  void DrawCurve(cairo_t* cr);
  void DrawLabels(cairo_t* cr);

  // ---- analysis (audio thread; the plan also from PrepareForAudio under the instance lock)
  std::vector<double> gatheredLeft, gatheredRight;
  int gatheredCount = 0;
  fft::RealTransform transform{kTransformLength};
  // Per-bin power of the latest frames, |X|^2 / windowSum^2, newest at newestFrame.
  std::array<std::vector<float>, kHistory> framePower;
  int newestFrame = 0;
  int framesHeld = 0;
  int framesAnalysed = 0;
  int lastFrameLength = 0;
  int32_t sampleRateHz = 0;
  bool analysing = false;
  int firstBin = 0, endBin = 0;
  std::array<double, kBandCount + 1> bandEdges{};
  std::array<int, kBandCount> bandFirstBin{}, bandEndBin{}, nearestBin{};
  std::array<double, kBandCount> bandDb{};
  std::array<double, kBandCount> unsentDb{};   // the maximum since drawing last took
  TripleBuffer<BandLevels> bands;

  // ---- shared
  std::atomic<double> maxFrequency{kMaxFrequency};

  // ---- drawing (editor thread)
  std::array<double, kBandCount> peakDb;
  std::array<double, kBandCount> pointX{}, pointY{};
  SmoothCurve curve{kBandCount};
  bool curveReady = false;
  FrameMotion motion;
  struct SurfaceDeleter
  {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
  };
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> plotCache;
  double plotCacheTop = 0.0;   // the top edge the cache was drawn for
  SidePanel labelPanel{"bottom"};
  std::unique_ptr<vcairo_text_painter> textPainter;
  static const std::array<double, kGridLineCount> kGridFrequencies;
};
