#pragma once

#include "plugin/dynamics/AttRelEnvelope.h"
#include "plugin/dynamics/Decibels.h"

namespace dynamics
{

// A stereo-linked gate: it opens (gain towards 1 at the attack rate) while the louder
// channel reaches the threshold and closes (towards 0 at the release rate) below it.
class SimpleGate : public AttRelEnvelope
{
public:
  static constexpr double kGuard = kLevelGuard;

  SimpleGate();

  virtual void SetThreshold(double dB);
  virtual double GetThreshold() const;
  virtual void ResetState();

  // One frame: the gain for both channels. A non-finite frame holds the gate as it is.
  double ProcessFrame(double left, double right);

  double GetEnvelope() const { return envelope; }
  double GetThresholdLinear() const { return thresholdLinear; }

protected:
  double thresholdDb = 0.0;
  double thresholdLinear = 1.0;
  double envelope = kGuard;  // the gate's gain, 0 (closed) to 1 (open)
};

}  // namespace dynamics
