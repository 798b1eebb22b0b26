#include "plugin/editor/views/LoudnessOverTimeControl.h"

LoudnessOverTimeControl::LoudnessOverTimeControl(IPluginBase* plug, vcairo_context* context, IRECT rect)
    : VisualizerBase(plug, context, rect)
{
}

void LoudnessOverTimeControl::AnalyseBlock(int32_t, double, double) {}
void LoudnessOverTimeControl::SetThreshold(double) {}
void LoudnessOverTimeControl::SetRatio(double) {}
void LoudnessOverTimeControl::SetMix(double) {}
