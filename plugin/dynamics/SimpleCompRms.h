#pragma once

#include "plugin/dynamics/EnvelopeDetector.h"
#include "plugin/dynamics/SimpleComp.h"

namespace dynamics
{

// The compressor keyed by the running RMS of both channels instead of the peak.
class SimpleCompRms : public SimpleComp
{
public:
  SimpleCompRms();

  void SetSampleRate(double hz) override;  // the envelope's detectors and the averager
  void ResetState() override;

  virtual void SetRmsWindow(double ms);
  virtual double GetRmsWindow() const;

  // One frame: the mean square of the two channels is averaged over the RMS window and its
  // root keys the compressor. A non-finite frame changes neither average nor envelope.
  double ProcessFrame(double left, double right);

  double GetMeanSquare() const { return meanSquare; }

protected:
  EnvelopeDetector averager{5.0, 44100.0};
  double meanSquare = kGuard;
};

}  // namespace dynamics
