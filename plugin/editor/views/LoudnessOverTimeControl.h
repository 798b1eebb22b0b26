#pragma once

#include <cstdint>

#include "plugin/editor/views/VisualizerBase.h"

// The "Loudness" view: a history of the input level with the threshold drawn across it.
// Not drawn yet: the frame and the button strip only.
class LoudnessOverTimeControl : public VisualizerBase
{
public:
  LoudnessOverTimeControl(IPluginBase* plug, vcairo_context* context, IRECT rect);

  // The feed, once per block whether or not the view is shown: the block's length and input peaks.
  void AnalyseBlock(int32_t blockLength, double peakLeft, double peakRight);
  // The parameter-change hook's copies; the threshold is left alone while the user drags it here.
  void SetThreshold(double dB);
  void SetRatio(double ratio);
  void SetMix(double mix);
  bool IsDragging() const { return false; }

  IControl* thresholdKnob = nullptr;
  int32_t thresholdParam = 1;
};
