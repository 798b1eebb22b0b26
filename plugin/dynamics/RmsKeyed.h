#pragma once

#include <cmath>

#include "plugin/dynamics/EnvelopeDetector.h"

namespace dynamics
{

// A compressor or gate keyed by the running RMS of both channels instead of the peak: the
// mean square of each frame is averaged over the RMS window (a one-pole average) and its
// root keys the detector. A frame whose square is not finite changes neither the average
// nor the detector's envelope.
template <class Detector>
class RmsKeyed : public Detector
{
public:
  void SetSampleRate(double hz) override  // the envelope's detectors and the averager
  {
    Detector::SetSampleRate(hz);
    averager.SetSampleRate(hz);
  }

  void ResetState() override
  {
    Detector::ResetState();
    meanSquare = Detector::kGuard;
  }

  virtual void SetRmsWindow(double ms) { averager.SetTimeConstant(ms); }
  virtual double GetRmsWindow() const { return averager.GetTimeConstant(); }

  double ProcessFrame(double left, double right)
  {
    const double square = 0.5 * (left * left + right * right);
    if (!std::isfinite(square))
      return Detector::ProcessFrame(square, square);  // holds the envelope
    meanSquare = square + averager.GetCoefficient() * (meanSquare - square);
    const double rms = std::sqrt(meanSquare);
    return Detector::ProcessFrame(rms, rms);
  }

  double GetMeanSquare() const { return meanSquare; }

protected:
  EnvelopeDetector averager{5.0, 44100.0};
  double meanSquare = Detector::kGuard;
};

}  // namespace dynamics
