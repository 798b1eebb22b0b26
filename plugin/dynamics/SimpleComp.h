#pragma once

#include <cstdint>

#include "plugin/dynamics/AttRelEnvelope.h"
#include "plugin/dynamics/Decibels.h"
#include "plugin/dynamics/GainKernel.h"

namespace dynamics
{

// Feed-forward peak compressor with a hard knee, stereo-linked: the louder channel's level
// above the threshold is smoothed by the attack/release envelope and turned into one gain
// for both channels, gain dB = (slope - 1) * envelope, where the slope is that of the output
// level above the threshold: 1 / compression ratio.
class SimpleComp : public AttRelEnvelope
{
public:
  static constexpr double kGuard = kLevelGuard;

  SimpleComp();

  virtual void SetThreshold(double dB);
  virtual void SetSlope(double slope);  // 1 / compression ratio
  virtual double GetThreshold() const;
  virtual double GetSlope() const;
  virtual void ResetState();

  double GetEnvelope() const { return envelope; }

  // The gain of each of `frames` stereo frames, advancing the envelope through them.
  // `gains` must not overlap the inputs. A frame with a non-finite sample leaves the
  // envelope as it is (its gain is the held envelope's), so one NaN or infinity cannot
  // poison the compressor. The result depends only on the samples, not on how a signal is
  // cut into calls.
  void ComputeGains(const double* left, const double* right, double* gains, int32_t frames);

  // One frame of ComputeGains.
  double ProcessFrame(double left, double right);

protected:
  double thresholdDb = 0.0;
  double slope = 1.0;
  double envelope = kGuard;  // smoothed excess over the threshold in dB, offset by kGuard

private:
  GainKernel kernel = BestGainKernel();
};

}  // namespace dynamics
