#pragma once

#include <cstdint>

#include "plugin/editor/views/VisualizerBase.h"

// The "Scope" view: the block as a stereo vector-scope cloud.
// Not drawn yet: the frame and the button strip only.
class StereoControl : public VisualizerBase
{
public:
  StereoControl(IPluginBase* plug, vcairo_context* context, IRECT rect);

  // The feed, once per block while the view is shown: the block before and after compression.
  void AnalyseBlock(const double* inLeft, const double* inRight, const double* outLeft,
                    const double* outRight, int32_t blockLength);
};
