/*
 * A peak gate whose gain takes one one-pole step per frame, towards 1 while the louder channel
 * reaches the threshold and towards 0 below it.
 */
#include "plugin/dynamics/SimpleGate.h"

#include <algorithm>
#include <cmath>

namespace dynamics
{

SimpleGate::SimpleGate() : AttRelEnvelope(1.0, 100.0, 44100.0) {}

void SimpleGate::SetThreshold(double dB)
{
  thresholdDb = dB;
  // Cached so that each frame compares amplitudes without a logarithm.
  thresholdLinear = DbToAmplitude(dB);
}

double SimpleGate::GetThreshold() const { return thresholdDb; }
void SimpleGate::ResetState() { envelope = kGuard; }

double SimpleGate::ProcessFrame(double left, double right)
{
  if (!std::isfinite(left) || !std::isfinite(right))
    return envelope;
  const double key = std::max(std::fabs(left), std::fabs(right));
  const double target = key >= thresholdLinear ? 1.0 : 0.0;
  // From an envelope of 0 heading for 1 with coefficient 0.9, the first step gives 0.1.
  const double coef = target > envelope ? attack.GetCoefficient() : release.GetCoefficient();
  envelope = target + coef * (envelope - target);
  return envelope;
}

}  // namespace dynamics
