#pragma once

#include "plugin/dynamics/EnvelopeDetector.h"
#include "plugin/dynamics/SimpleGate.h"

namespace dynamics
{

// The gate keyed by the running RMS of both channels instead of the peak.
class SimpleGateRms : public SimpleGate
{
public:
  SimpleGateRms();

  void SetSampleRate(double hz) override;  // the envelope's detectors and the averager
  void ResetState() override;

  virtual void SetRmsWindow(double ms);
  virtual double GetRmsWindow() const;

  // One frame, as SimpleCompRms averages: the root of the averaged mean square keys the gate.
  double ProcessFrame(double left, double right);

  double GetMeanSquare() const { return meanSquare; }

protected:
  EnvelopeDetector averager{5.0, 44100.0};
  double meanSquare = kGuard;
};

}  // namespace dynamics
