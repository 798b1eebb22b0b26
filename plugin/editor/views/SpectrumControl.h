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
// The feed, on the audio thread, only gathers: the chosen source's samples, mixed to the
// channel chosen at the frame's first block, until a frame of at least 1024 is complete (a
// block of 1024 or more is a frame by itself, cut to the transform's length); each frame goes
// to drawing with its length and the rate it was taken at. Everything else serves drawing and
// is done there, for a shown view, once per redraw tick: each new frame is windowed with a
// periodic Hann window and transformed zero-padded to 32768 points; its power spectrum,
// scaled by the window's sum, is averaged with those of the two frames before it, so that a
// steady sine reads the same level at every frequency; each band's level is the mean of its
// bins' levels in dB, floored at -100 dB (a band narrower than the bin spacing takes its
// nearest bin); the band peaks rise to every frame's levels, fall by the frames each tick
// stands for (FrameMotion), and carry the curve. The peaks start at the floor, so that the
// curve rises to the signal, when the view is made, each time it is shown again and at the
// first drawing after a change of rate; what was gathered or averaged before then is dropped.
//
// Threads: the feed publishes the newest frames drawing may not have taken through a
// TripleBuffer, each with a sequence number, so that frames completed between two drawings
// are analysed in order. When drawing falls more than three frames behind, only the frames
// older than the averaged history are dropped: their peaks are lost, but the levels drawn are
// still those of the newest three. The running rate comes from PrepareForAudio (under the
// instance lock, like the process call) and travels with every frame: drawing plans its bands
// from the frame's own rate, so no plan is shared between threads; the top edge that the grid
// needs is an atomic, and so is the count of rate changes, which drawing watches. Showing the
// view counts its showings in an atomic; the feed starts its gathering afresh when the count
// moves. Every frame carries both counts, and drawing takes only frames of the current rate
// and showing. Nothing allocates after construction.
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
  // Shown again: the peaks start from the floor (editor thread, as drawing).
  void SetHidden(bool hide) override;
  // Also while any peak is still falling, so that the curve sinks when the audio stops.
  bool NeedsRedraw() override;
  void PrepareForAudio(double sampleRate, int32_t maxBlockLength) override;

  // The feed, once per block while the view is shown: copies of the block before and after
  // compression, each at least blockLength samples.
  void AnalyseBlock(const double* inLeft, const double* inRight, const double* outLeft,
                    const double* outRight, int32_t blockLength);

  // ---- the feed's state, for tests (audio thread; read between blocks)
  int32_t SampleRateHz() const { return sampleRateHz; }
  // Whether the running rate leaves any bin between 20 Hz and the top edge.
  bool Analysing() const { return analysing; }
  int GatheredCount() const { return gatheredCount; }
  uint64_t FramesPublished() const { return framesPublished; }

  // ---- drawing's state, for tests (editor thread): the bands as planned for the rate of
  // the latest frame drawn, and that frame's levels
  int FirstBin() const { return plan.firstBin; }
  int EndBin() const { return plan.endBin; }   // exclusive
  double BandEdge(int edge) const { return plan.edges[static_cast<size_t>(edge)]; }
  int BinsInBand(int band) const;
  int FramesAnalysed() const { return framesAnalysed; }
  int LastFrameLength() const { return lastFrameLength; }
  // One bin (frames averaged, floored) and one band.
  double BinLevelDb(int bin) const;
  double BandLevelDb(int band) const { return bandDb[static_cast<size_t>(band)]; }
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
  static constexpr int kFrameBuffers = kHistory + 1;

  // One frame as the feed hands it over; its samples lie elsewhere.
  struct FrameInfo
  {
    uint64_t sequence = 0;   // 1 for the first frame, counting up
    uint32_t rateEpoch = 0;  // changes with the running rate
    uint32_t showing = 0;    // the view's showings when the frame was gathered
    int32_t rateHz = 0;
    int32_t length = 0;
  };

  // The snapshot: up to kHistory frames, oldest first, frame i's samples at
  // i * kTransformLength.
  struct FrameSet
  {
    int count = 0;
    std::array<FrameInfo, kHistory> info{};
    std::vector<float> samples;
  };

  // The bands at one rate.
  struct BandPlan
  {
    int32_t rateHz = -1;
    bool analysing = false;
    int firstBin = 0, endBin = 0;
    std::array<double, kBandCount + 1> edges{};
    std::array<int, kBandCount> firstBinOf{}, endBinOf{}, nearestBin{};
    void Build(int32_t hz);
  };

  static FrameSet EmptyFrameSet();

  // Feed: gathering started afresh, whether frames go to drawing at all, the frame buffers,
  // and a complete frame of n samples handed over.
  void RestartGathering();
  bool FramesWanted() const;
  float* FrameBuffer(int buffer);
  void PublishFrame(int buffer, int n);

  // Drawing: the new frames, each analysed in turn.
  void TakeFrames();
  void AnalyseFrame(const FrameInfo& info, const float* samples);
  void MeasureBands(double windowSum);
  double AveragePower(int bin) const;
  void ForgetFrames();
  // Drawing: the peaks at the floor and no frame averaged, as before the first frame.
  void StartFromTheFloor();

  // Drawing: peaks, points, and the three parts of the picture.
  void UpdatePeaks(const IGraphics* graphics);
  cairo_surface_t* PlotWithGrid();
  void DrawGrid(cairo_t* cr);
  void DrawCurve(cairo_t* cr);
  void DrawLabels(cairo_t* cr);

  // ---- feed (audio thread; PrepareForAudio under the instance lock)
  // The source mixed to the chosen channel: the latest frames (which a snapshot may have to
  // carry again) and the one being gathered, each in a buffer of kTransformLength samples.
  std::vector<float> frameBuffers;
  std::array<FrameInfo, kFrameBuffers> frameInfo{};
  std::array<int, kHistory> recentBuffers{0, 1, 2};   // newest first
  int gatherBuffer = kHistory;
  int gatheredCount = 0;
  int32_t gatherMode = kBothChannels;
  int recentCount = 0;   // frames in recentBuffers at the running rate
  int unseenCount = 0;   // of those, the ones drawing may not have taken
  uint64_t framesPublished = 0;
  uint32_t rateEpoch = 0;
  int32_t sampleRateHz = 0;
  bool analysing = false;
  uint32_t feedShowing = 0;   // the showing being gathered
  TripleBuffer<FrameSet> published;

  // ---- shared
  std::atomic<double> maxFrequency{kMaxFrequency};
  std::atomic<uint32_t> showings{0};       // written by drawing, read by the feed
  std::atomic<uint32_t> runningEpoch{0};   // the feed's rateEpoch, for drawing

  // ---- drawing (editor thread)
  uint64_t lastSequence = 0;
  uint32_t historyEpoch = 0;
  BandPlan plan;
  fft::RealTransform transform{kTransformLength};
  // Per-bin power of the latest frames, |X|^2 / windowSum^2, newest at newestFrame.
  std::array<std::vector<float>, kHistory> framePower;
  int newestFrame = 0;
  int framesHeld = 0;
  int framesAnalysed = 0;
  int lastFrameLength = 0;
  std::array<double, kBandCount> bandDb{};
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
