#pragma once

#include <atomic>
#include <cstdint>

#include "platform/graphics/IKnobMultiControl.h"

class IControl;
class IParam;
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

// One parameter as the editor edits it. Its position (0 to 1, what hosts and knobs exchange)
// for a value in parameter units and the value at a position are the parameter's own
// (IParam's range and shape): no control maps them by hand. The three edit calls are what
// every edit of the parameter comes down to, a knob's turn directly and every other control's
// through ParamGesture, which brackets them: begin-edit; a change (the parameter set and its
// hook run under the instance lock, the host told once the lock is released, the knob shown);
// end-edit.
//
// The editor makes one per parameter before the controls, each of which takes the links it
// edits at construction; they live as long as the plug-in. Threads: the edit calls and the
// mapping run on the editor's thread (the range and shape are fixed once the parameter is
// defined); the shown value is fed from any thread.
class ParamLink : public IParamEditor
{
public:
  // The parameter must be defined.
  ParamLink(IPluginBase& plugin, int32_t index);
  ParamLink(const ParamLink&) = delete;
  ParamLink& operator=(const ParamLink&) = delete;

  int32_t Index() const { return index; }
  IPluginBase& Plugin() const { return plugin; }

  // The position of a value, the value limited to the range first; the value at a position.
  double PositionOf(double value) const;
  double ValueAt(double position) const;
  // A value limited to the range.
  double Limit(double value) const;
  double MinValue() const;
  double MaxValue() const;

  // The knob that shows the parameter: each change made here moves it at once.
  void ShowOn(IControl* shownOn) { knob = shownOn; }
  IControl* Knob() const { return knob; }
  void ShowOnKnob(double position) const;

  void BeginEdit() override;
  void Edit(double position) override;
  void EndEdit() override;

  ShownValue shownValue;  // parameter units

private:
  IPluginBase& plugin;
  int32_t index;
  const IParam& param;
  IControl* knob = nullptr;
};
