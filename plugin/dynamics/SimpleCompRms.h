#pragma once

#include "plugin/dynamics/RmsKeyed.h"
#include "plugin/dynamics/SimpleComp.h"

namespace dynamics
{

// The compressor keyed by the running RMS of both channels instead of the peak.
class SimpleCompRms : public RmsKeyed<SimpleComp>
{};

}  // namespace dynamics
