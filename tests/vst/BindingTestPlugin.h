#pragma once

#include <string>
#include <vector>

#include "core/IPluginVST.h"
#include "tests/support/TestModule.h"

// A small plug-in for the binding's tests: five parameters of four kinds (Gain and Threshold
// as the product has them), MIDI, two programs. Its process applies the Gain parameter to every
// channel so that each process path can be checked sample by sample. A MIDI control change 7 on
// channel 1 acts like a control in an editor: it sets Gain through SetParameterFromGUI.
class BindingTestPlugin : public IPluginVST
{
public:
  enum Params
  {
    kGain = 0,
    kThreshold,
    kMode,
    kActive,
    kSteps,
    kNumParams
  };
  static constexpr int32_t kUniqueId = VstFourCC('V', 't', 's', 't');
  static constexpr int32_t kVersion = 0x010203;  // 1.2.3

  explicit BindingTestPlugin(audioMasterCallback host, const char* channels = "1-1 2-2");

  void ApplyParamChange(int32_t index) override;
  void ProcessBlock(double** inputs, double** outputs, int32_t frames) override;
  void HandleMidiMessage(MidiMessage* message) override;
  void HandleSysEx(SysExMessage* message) override;
  void HandleHostIdentified() override;

  // What the tests look at in-process.
  std::vector<int32_t> hookCalls;
  int32_t sysExSeen = 0;
  int32_t identifiedCalls = 0;
  int32_t kindWhenIdentified = -2;
  std::vector<bool> inputsWhenIdentified;
};
