#include "plugin/editor/views/WaveformControl.h"

WaveformControl::WaveformControl(IPluginBase* plug, vcairo_context* context, IRECT rect)
    : VisualizerBase(plug, context, rect)
{
}

void WaveformControl::AnalyseBlock(const double*, const double*, const double*, const double*, int32_t) {}
