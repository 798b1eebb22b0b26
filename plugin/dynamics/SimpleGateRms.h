#pragma once

#include "plugin/dynamics/RmsKeyed.h"
#include "plugin/dynamics/SimpleGate.h"

namespace dynamics
{

// The gate keyed by the running RMS of both channels instead of the peak.
class SimpleGateRms : public RmsKeyed<SimpleGate>
{};

}  // namespace dynamics
