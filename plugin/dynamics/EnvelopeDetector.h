#pragma once

namespace dynamics
{

// A one-pole smoothing coefficient for one time constant:
// coefficient = exp(-1000 / (timeConstant ms * sampleRate Hz)). Rates outside the usable range
// (SampleRate.h) are refused: the detector keeps its last good rate (44100 Hz when it was
// made with none).
class EnvelopeDetector
{
public:
  EnvelopeDetector(double ms, double sampleRate);
  virtual ~EnvelopeDetector() = default;

  virtual void SetTimeConstant(double ms);
  virtual double GetTimeConstant() const;
  virtual void SetSampleRate(double hz);
  virtual double GetSampleRate() const;
  virtual void UpdateCoefficient();

  double GetCoefficient() const { return coefficient; }

protected:
  double sampleRate;
  double timeConstant;
  double coefficient = 0.0;
};

}  // namespace dynamics
