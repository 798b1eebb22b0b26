#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/fft/RealTransform.h"

// The Spectrum view's analysis of its frames, on the editor's thread: each frame is windowed
// with a periodic Hann window and transformed zero-padded to 32768 points; its power
// spectrum, scaled by the window's sum, is averaged with those of the two frames before it,
// so that a steady sine reads the same level at every frequency; each of 64 logarithmic bands
// from 20 Hz to the top edge (22050 Hz, or half the rate if lower) takes the mean of its bins'
// levels in dB, floored at -100 dB, and a band narrower than the bin spacing takes its
// nearest bin. The bands are planned from each frame's own rate.
//
// The transform and the powers are made by Open and released by Close; closed, Analyse does
// nothing and every level is the floor.
class SpectrumAnalysis
{
public:
  static constexpr int kBandCount = 64;
  static constexpr int kTransformLength = 32768;
  static constexpr int kBinCount = kTransformLength / 2;
  static constexpr int kHistory = 3;  // frames whose powers are averaged
  static constexpr double kMinFrequency = 20.0;
  static constexpr double kMaxFrequency = 22050.0;
  static constexpr double kFloorDb = -100.0;

  // The bands at one rate: bins [firstBin, endBin) from 20 Hz up to the top edge; band b
  // spans edges[b] to edges[b + 1] and takes the bins [firstBinOf[b], endBinOf[b]).
  struct BandPlan
  {
    int32_t rateHz = -1;
    bool analysing = false;  // whether the rate leaves any bin in the bands
    int firstBin = 0, endBin = 0;
    std::array<double, kBandCount + 1> edges{};
    std::array<int, kBandCount> firstBinOf{}, endBinOf{}, nearestBin{};
    void Build(int32_t hz);
    int BinsInBand(int band) const { return endBinOf[band] - firstBinOf[band]; }
  };

  // The top band edge at a rate in whole hertz: half the rate, at most 22050 Hz; 22050 Hz
  // where the rate leaves no band.
  static double TopEdge(int32_t hz);

  // The bands planned for rateHz until a frame brings another rate.
  explicit SpectrumAnalysis(int32_t rateHz);
  ~SpectrumAnalysis();

  void Open();
  void Close();
  bool IsOpen() const { return transform != nullptr; }

  // One frame of n samples taken at rateHz, 0 < n <= kTransformLength; false when the rate
  // leaves no band to measure (or closed).
  bool Analyse(const float* samples, int n, int32_t rateHz);
  // No frame averaged, every band at the floor, as before the first frame.
  void Forget();

  const BandPlan& Plan() const { return plan; }
  double BandDb(int band) const { return bandDb[static_cast<size_t>(band)]; }
  // One bin's level, its frames averaged, floored.
  double BinLevelDb(int bin) const;

private:
  double Window(const float* samples, int n);
  void MeasureBands(double windowSum);
  double AveragePower(int bin) const;

  BandPlan plan;
  std::unique_ptr<fft::RealTransform> transform;
  // Per-bin power of the latest frames, |X|^2 / windowSum^2, newest at newestFrame.
  std::array<std::vector<float>, kHistory> framePower;
  int newestFrame = 0;
  int framesHeld = 0;
  std::array<double, kBandCount> bandDb{};
};
