/*
 * Keys the compressor by a one-pole mean of the frames' squares: each finite frame updates
 * meanSquare, and its root goes to SimpleComp as both channels.
 */
#include "plugin/dynamics/SimpleCompRms.h"

#include <cmath>

namespace dynamics
{

SimpleCompRms::SimpleCompRms() = default;

void SimpleCompRms::SetSampleRate(double hz)
{
  SimpleComp::SetSampleRate(hz);
  averager.SetSampleRate(hz);
}

void SimpleCompRms::ResetState()
{
  envelope = kGuard;
  meanSquare = kGuard;
}

void SimpleCompRms::SetRmsWindow(double ms) { averager.SetTimeConstant(ms); }
double SimpleCompRms::GetRmsWindow() const { return averager.GetTimeConstant(); }

double SimpleCompRms::ProcessFrame(double left, double right)
{
  const double square = 0.5 * (left * left + right * right);
  // This is also true for finite samples whose square overflows, such as 1e200.
  if (!std::isfinite(square))
    return SimpleComp::ProcessFrame(square, square);  // holds the envelope
  // new = square + c (old - square): with c = 0.9, old 0 and square 1, meanSquare becomes 0.1.
  meanSquare = square + averager.GetCoefficient() * (meanSquare - square);
  const double rms = std::sqrt(meanSquare);
  return SimpleComp::ProcessFrame(rms, rms);
}

}  // namespace dynamics
