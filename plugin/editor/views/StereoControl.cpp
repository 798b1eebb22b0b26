#include "plugin/editor/views/StereoControl.h"

StereoControl::StereoControl(IPluginBase* plug, vcairo_context* context, IRECT rect)
    : VisualizerBase(plug, context, rect)
{
}

void StereoControl::AnalyseBlock(const double*, const double*, const double*, const double*, int32_t) {}
