#pragma once

#include "core/IParam.h"
#include "core/IPluginBase.h"
#include "plugin/ParamSpec.h"

// The product's parameters for test plug-ins, defined from its table (kParamSpecs) the way
// the product's constructor defines them, so that no test keeps a copy of the table.

// Defines param as the product's parameter `index`, whatever index param has itself.
inline void DefineProductParam(IParam* param, ParamIndex index)
{
  const ParamSpec& spec = SpecOf(index);
  param->DefineDouble(spec.name, spec.defaultValue, spec.minValue, spec.maxValue, spec.step,
                      spec.label, "", 1.0);
}

// Defines the product's six parameters at the product's own indices.
inline void DefineProductParams(IPluginBase& plug)
{
  for (const ParamSpec& spec : kParamSpecs)
    DefineProductParam(plug.GetParam(spec.index), spec.index);
}
