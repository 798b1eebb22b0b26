#pragma once

#include <cstdint>

// Parameter indices as hosts see them.
enum ParamIndex : int32_t
{
  kGain = 0,
  kThreshold = 1,
  kRatio = 2,
  kAttack = 3,
  kRelease = 4,
  kDryWet = 5,
  kParamCount = 6
};

// One row of the parameter table. Every parameter is real-valued with shape exponent 1 and
// an empty group; its display precision follows from the step.
struct ParamSpec
{
  ParamIndex index;
  const char* name;
  const char* label;
  double defaultValue;
  double minValue;
  double maxValue;
  double step;
};

// In definition order, which is also the order of the editor's per-parameter lists (value
// boxes, links, captions); hosts and the knobs go by index.
inline constexpr ParamSpec kParamSpecs[kParamCount] = {
    {kThreshold, "Threshold", "dB", -6.0, -36.0, 0.0, 0.1},
    {kRatio, "Ratio", "ratio", 2.0, 1.0, 10.0, 0.1},
    {kAttack, "Attack", "ms", 2.0, 1.0, 50.0, 1.0},
    {kRelease, "Release", "ms", 50.0, 1.0, 300.0, 1.0},
    {kGain, "Gain", "dB", 0.0, -24.0, 24.0, 0.01},
    {kDryWet, "DryWet", "%", 100.0, 0.0, 100.0, 0.01},
};
