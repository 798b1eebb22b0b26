#include "plugin/dynamics/EnvelopeDetector.h"

#include <cmath>

namespace dynamics
{

EnvelopeDetector::EnvelopeDetector(double ms, double hz) : sampleRate(hz), timeConstant(ms)
{
  UpdateCoefficient();
}

void EnvelopeDetector::SetTimeConstant(double ms)
{
  timeConstant = ms;
  UpdateCoefficient();
}

double EnvelopeDetector::GetTimeConstant() const { return timeConstant; }

void EnvelopeDetector::SetSampleRate(double hz)
{
  sampleRate = hz;
  UpdateCoefficient();
}

double EnvelopeDetector::GetSampleRate() const { return sampleRate; }

void EnvelopeDetector::UpdateCoefficient()
{
  coefficient = std::exp(-1000.0 / (timeConstant * sampleRate));
}

}  // namespace dynamics
