/*
 * Keys the gate by the root of a one-pole mean of the frames' squares, and hands that root to
 * StepKey.
 */
#include "plugin/dynamics/SimpleGateRms.h"

#include <cmath>

namespace dynamics
{

SimpleGateRms::SimpleGateRms() = default;

void SimpleGateRms::SetSampleRate(double hz)
{
  SimpleGate::SetSampleRate(hz);
  averager.SetSampleRate(hz);
}

void SimpleGateRms::ResetState()
{
  envelope = kGuard;
  meanSquare = kGuard;
}

void SimpleGateRms::SetRmsWindow(double ms) { averager.SetTimeConstant(ms); }
double SimpleGateRms::GetRmsWindow() const { return averager.GetTimeConstant(); }

double SimpleGateRms::ProcessFrame(double left, double right)
{
  const double square = 0.5 * (left * left + right * right);
  // A non-finite or overflowing square leaves both meanSquare and the gate as they are.
  if (!std::isfinite(square))
    return envelope;
  meanSquare = square + averager.GetCoefficient() * (meanSquare - square);
  return StepKey(std::sqrt(meanSquare));
}

}  // namespace dynamics
