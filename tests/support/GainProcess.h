#pragma once

#include <cstdint>

#include "core/IPluginBase.h"

// The process of the small test plug-ins, simple enough to check every path sample by sample:
// each output channel is its input times the gain of parameter gainParam (in dB); outputs
// without an input are silent.
inline void ProcessWithGain(IPluginBase& plug, int32_t gainParam, double** inputs, double** outputs,
                            int32_t frames)
{
  const double gain = plug.GetParam(gainParam)->GainFromDecibels();
  for (int32_t c = 0; c < plug.OutputCount(); ++c)
  {
    const double* in = c < plug.InputCount() ? inputs[c] : nullptr;
    for (int32_t i = 0; i < frames; ++i)
      outputs[c][i] = in ? in[i] * gain : 0.0;
  }
}
