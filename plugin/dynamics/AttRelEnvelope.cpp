/*
 * Forwards each setting to one of two EnvelopeDetector members, attack or release, each of which
 * recomputes its own coefficient; the sample rate goes to both and is read back from attack alone.
 */
#include "plugin/dynamics/AttRelEnvelope.h"

namespace dynamics
{

AttRelEnvelope::AttRelEnvelope(double attackMs, double releaseMs, double sampleRate)
    : attack(attackMs, sampleRate), release(releaseMs, sampleRate)
{}

void AttRelEnvelope::SetAttack(double ms) { attack.SetTimeConstant(ms); }
double AttRelEnvelope::GetAttack() const { return attack.GetTimeConstant(); }
void AttRelEnvelope::SetRelease(double ms) { release.SetTimeConstant(ms); }
double AttRelEnvelope::GetRelease() const { return release.GetTimeConstant(); }

void AttRelEnvelope::SetSampleRate(double hz)
{
  attack.SetSampleRate(hz);
  release.SetSampleRate(hz);
}

// Attack alone suffices: both detectors are always given the same rate, and both refuse the same
// rates.
double AttRelEnvelope::GetSampleRate() const { return attack.GetSampleRate(); }

}  // namespace dynamics
