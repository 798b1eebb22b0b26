/*
 * Bridges the compressor's settings to the block kernel. ComputeGains copies them and the envelope
 * into a GainKernelState, runs the kernel picked at construction, and keeps the advanced envelope.
 */
#include "plugin/dynamics/SimpleComp.h"

namespace dynamics
{

SimpleComp::SimpleComp() : AttRelEnvelope(10.0, 100.0, 44100.0) {}

void SimpleComp::SetThreshold(double dB) { thresholdDb = dB; }
void SimpleComp::SetSlope(double value) { slope = value; }
double SimpleComp::GetThreshold() const { return thresholdDb; }
double SimpleComp::GetSlope() const { return slope; }
void SimpleComp::ResetState() { envelope = kGuard; }

void SimpleComp::ComputeGains(const double* left, const double* right, double* gains,
                              int32_t frames)
{
  GainKernelState state{thresholdDb, slope, attack.GetCoefficient(), release.GetCoefficient(),
                        envelope};
  kernel(left, right, gains, frames, state);
  // The envelope carries over to the next call, so a block split across two calls yields the same
  // gains as one call.
  envelope = state.envelope;
}

double SimpleComp::ProcessFrame(double left, double right)
{
  double gain;
  ComputeGains(&left, &right, &gain, 1);
  return gain;
}

}  // namespace dynamics
