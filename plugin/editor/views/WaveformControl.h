#pragma once

#include <cstdint>

#include "plugin/editor/views/VisualizerBase.h"

// The "Waveform" view: the current block as one smooth curve, with a "Hold" button.
// Not drawn yet: the frame and the button strip only.
class WaveformControl : public VisualizerBase
{
public:
  WaveformControl(IPluginBase* plug, vcairo_context* context, IRECT rect);

  // The feed, once per block while the view is shown: the block before and after compression.
  void AnalyseBlock(const double* inLeft, const double* inRight, const double* outLeft,
                    const double* outRight, int32_t blockLength);
};
