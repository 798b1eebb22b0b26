/*
 * Connects one parameter to the editor. Positions and values are converted and limited by the
 * parameter's own range and shape. Each edit call goes to the plug-in core by index, and a change
 * made through Edit also moves the knob, if one is set.
 */
#include "plugin/editor/ParamLink.h"

#include <algorithm>

#include "core/IParam.h"
#include "core/IPluginBase.h"
#include "platform/graphics/IControl.h"

ParamLink::ParamLink(IPluginBase& plugin_, int32_t index_)
    : plugin(plugin_), index(index_), param(*plugin_.GetParam(index_))
{
  // Lets the value box show the parameter's value before any change arrives.
  shownValue.Feed(param.value);
}

double ParamLink::PositionOf(double value) const { return param.NormalizeValue(value); }

double ParamLink::ValueAt(double position) const { return param.ValueFromNormalized(position); }

double ParamLink::Limit(double value) const { return std::clamp(value, param.min, param.max); }

double ParamLink::MinValue() const { return param.min; }

double ParamLink::MaxValue() const { return param.max; }

void ParamLink::ShowOnKnob(double position) const
{
  if (knob)
    knob->ShowParameterValue(position);
}

void ParamLink::BeginEdit() { plugin.BeginParamEdit(index); }

// The core sets the parameter and runs the hook under the instance lock and tells the host
// after releasing it.
void ParamLink::Edit(double position)
{
  plugin.SetParameterFromGUI(index, position);
  ShowOnKnob(position);
}

void ParamLink::EndEdit() { plugin.EndParamEdit(index); }
