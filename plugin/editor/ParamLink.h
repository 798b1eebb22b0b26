#pragma once

#include <atomic>
#include <cstdint>

class IControl;
class IPluginBase;

// Ties one parameter to its knob with the parameter's range, so that an editing control (a
// value box, the factory-setting menu) can set the parameter from a value in parameter units.
// The editor makes one per parameter; they live as long as the plug-in. Editing controls
// write value and normalised on the editor's thread while the parameter-change hook writes
// value on whichever thread changed the parameter, so both are atomic; value is what the
// parameter's value box shows.
struct ParamLink
{
  IPluginBase* plugin = nullptr;  // whose SetParameterFromGUI is called
  int32_t paramIndex = 0;
  IControl* knob = nullptr;             // told the new normalised value
  std::atomic<double> value{0.0};       // parameter units
  std::atomic<double> normalised{0.0};  // (value - minValue) / (maxValue - minValue)
  double minValue = 0.0;
  double maxValue = 1.0;
};
