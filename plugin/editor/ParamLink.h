#pragma once

#include <atomic>
#include <cstdint>

class IControl;
class IPluginBase;

// The value a parameter's value box shows, handed to the editor's thread: the parameter-change
// hook and the editing controls feed it on whichever thread changed the parameter, and the
// box takes the latest when it draws and formats it there. One atomic: a newer value replaces
// one not yet drawn, and nothing is formatted, allocated or waited for on the feeding side.
class ShownValue
{
public:
  void Feed(double value) { latest.store(value, std::memory_order_relaxed); }
  double Take() const { return latest.load(std::memory_order_relaxed); }

private:
  std::atomic<double> latest{0.0};
};

// Ties one parameter to its knob with the parameter's range, so that an editing control (a
// value box, the factory-setting menu) can set the parameter from a value in parameter units.
// The editor makes one per parameter; they live as long as the plug-in. Editing controls
// write normalised on the editor's thread, so it is atomic like the shown value.
struct ParamLink
{
  IPluginBase* plugin = nullptr;  // whose SetParameterFromGUI is called
  int32_t paramIndex = 0;
  IControl* knob = nullptr;             // told the new normalised value
  ShownValue shownValue;                // parameter units
  std::atomic<double> normalised{0.0};  // (value - minValue) / (maxValue - minValue)
  double minValue = 0.0;
  double maxValue = 1.0;
};
