#pragma once

namespace dynamics
{

// A one-pole smoothing coefficient for one time constant:
// coefficient = exp(-1000 / (timeConstant ms * sampleRate Hz)).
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
