/*
 * Keeps one smoothing coefficient in step with its time constant and sample rate: the constructor
 * and every accepted setter recompute it, while a refused rate changes nothing.
 */
#include "plugin/dynamics/EnvelopeDetector.h"

#include <cmath>

#include "plugin/dynamics/SampleRate.h"

namespace dynamics
{

EnvelopeDetector::EnvelopeDetector(double ms, double hz)
    : sampleRate(IsUsableSampleRate(hz) ? hz : kDefaultSampleRate), timeConstant(ms)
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
  if (!IsUsableSampleRate(hz))
    return;
  sampleRate = hz;
  UpdateCoefficient();
}

double EnvelopeDetector::GetSampleRate() const { return sampleRate; }

void EnvelopeDetector::UpdateCoefficient()
{
  // For example, 10 ms at 48000 Hz gives exp(-1000 / 480000), about 0.99792.
  coefficient = std::exp(-1000.0 / (timeConstant * sampleRate));
}

}  // namespace dynamics
