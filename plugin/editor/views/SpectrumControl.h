#pragma once

#include <cstdint>

#include "plugin/editor/views/VisualizerBase.h"

// The "Spectrum" view: the spectrum of the chosen channel and source in 64 logarithmic bands.
// Not drawn yet: the frame and the button strip only.
class SpectrumControl : public VisualizerBase
{
public:
  SpectrumControl(IPluginBase* plug, vcairo_context* context, IRECT rect);

  // The feed, once per block while the view is shown: the block before and after compression.
  void AnalyseBlock(const double* inLeft, const double* inRight, const double* outLeft,
                    const double* outRight, int32_t blockLength);
};
