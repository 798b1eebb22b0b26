#pragma once

#include <cstddef>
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

// One row of the parameter table: what the host sees, and what the editor's knob section
// shows of it. Every parameter is real-valued with shape exponent 1 and an empty group; its
// host display precision follows from the step.
struct ParamSpec
{
  ParamIndex index;
  const char* name;
  const char* label;
  double defaultValue;
  double minValue;
  double maxValue;
  double step;
  // The knob section: the caption above the knob, the value box's unit suffix and decimals
  // (the DryWet box shows one decimal where the host's display shows two), and the knob's
  // place in the section's grid of two columns and three rows.
  const char* caption;
  const char* suffix;
  int decimals;
  int column;
  int row;
};

// In definition order, which is also the order in which the knob section adds its controls;
// every per-parameter array of the plug-in and the editor is indexed by ParamIndex.
inline constexpr ParamSpec kParamSpecs[kParamCount] = {
    {kThreshold, "Threshold", "dB", -6.0, -36.0, 0.0, 0.1, "Threshold", " dB", 2, 0, 0},
    {kRatio, "Ratio", "ratio", 2.0, 1.0, 10.0, 0.1, "Ratio", " : 1", 2, 1, 0},
    {kAttack, "Attack", "ms", 2.0, 1.0, 50.0, 1.0, "Attack", " ms", 0, 0, 1},
    {kRelease, "Release", "ms", 50.0, 1.0, 300.0, 1.0, "Release", " ms", 0, 1, 1},
    {kGain, "Gain", "dB", 0.0, -24.0, 24.0, 0.01, "Gain", " dB", 2, 0, 2},
    {kDryWet, "DryWet", "%", 100.0, 0.0, 100.0, 0.01, "Dry/Wet", " %", 1, 1, 2},
};

namespace param_table_checks
{
constexpr bool EveryIndexOnce()
{
  for (int i = 0; i < kParamCount; ++i)
  {
    int seen = 0;
    for (const ParamSpec& spec : kParamSpecs)
      seen += spec.index == i ? 1 : 0;
    if (seen != 1)
      return false;
  }
  return true;
}

constexpr bool RangesHoldTheirDefaults()
{
  for (const ParamSpec& spec : kParamSpecs)
    if (!(spec.minValue < spec.maxValue && spec.defaultValue >= spec.minValue &&
          spec.defaultValue <= spec.maxValue && spec.step > 0.0))
      return false;
  return true;
}

constexpr bool EveryKnobHasItsOwnPlace()
{
  for (const ParamSpec& a : kParamSpecs)
    for (const ParamSpec& b : kParamSpecs)
      if (&a != &b && a.column == b.column && a.row == b.row)
        return false;
  return true;
}
}  // namespace param_table_checks

static_assert(param_table_checks::EveryIndexOnce(), "each parameter index has exactly one row");
static_assert(param_table_checks::RangesHoldTheirDefaults(), "a default lies outside its range");
static_assert(param_table_checks::EveryKnobHasItsOwnPlace(), "two knobs share a place");

// The row of a parameter index.
constexpr const ParamSpec& SpecOf(ParamIndex index)
{
  for (const ParamSpec& spec : kParamSpecs)
    if (spec.index == index)
      return spec;
  return kParamSpecs[0];  // not reached: every index has a row
}
