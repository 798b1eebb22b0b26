#pragma once

#include "plugin/dynamics/EnvelopeDetector.h"

namespace dynamics
{

// The attack and release detectors that a compressor or gate follows its key with.
class AttRelEnvelope
{
public:
  AttRelEnvelope(double attackMs, double releaseMs, double sampleRate);
  virtual ~AttRelEnvelope() = default;

  virtual void SetAttack(double ms);
  virtual double GetAttack() const;
  virtual void SetRelease(double ms);
  virtual double GetRelease() const;
  virtual void SetSampleRate(double hz);  // both detectors
  virtual double GetSampleRate() const;

  double AttackCoefficient() const { return attack.GetCoefficient(); }
  double ReleaseCoefficient() const { return release.GetCoefficient(); }

protected:
  EnvelopeDetector attack;
  EnvelopeDetector release;
};

}  // namespace dynamics
