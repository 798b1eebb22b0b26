#include "plugin/editor/views/SpectrumControl.h"

SpectrumControl::SpectrumControl(IPluginBase* plug, vcairo_context* context, IRECT rect)
    : VisualizerBase(plug, context, rect)
{
}

void SpectrumControl::AnalyseBlock(const double*, const double*, const double*, const double*, int32_t) {}
