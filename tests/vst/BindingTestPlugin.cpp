/*
 * Sets up the test plug-in's parameters and its two programs, then answers the binding's callbacks
 * by recording what happened so the tests can read it. The parameter-change hook appends the
 * changed index under the instance lock. Processing hands each block to the shared gain helper
 * with the Gain index. A control change 7 on MIDI channel 1 becomes an editor-style Gain edit
 * before the base handler runs. Host identification snapshots the host kind and each input's
 * connection state.
 */
#include "tests/vst/BindingTestPlugin.h"

#include <mutex>

#include "tests/support/GainProcess.h"
#include "tests/support/ProductParams.h"

BindingTestPlugin::BindingTestPlugin(audioMasterCallback host, const char* channels)
    : IPluginVST(host, kNumParams, 0, channels, 2, "VstTest", "VstTest Product", "Vorsint Tests",
                 kVersion, kUniqueId, VstFourCC('V', 'o', 'T', 's'), 0, true, false, false)
{
  DefineProductParam(GetParam(kGain), ParamIndex::kGain);
  DefineProductParam(GetParam(kThreshold), ParamIndex::kThreshold);
  IParam* mode = GetParam(kMode);
  mode->DefineEnum("Mode", 1, 3);
  mode->AddDisplayText(0, "Soft");
  mode->AddDisplayText(1, "Hard");
  mode->AddDisplayText(2, "Clip");
  GetParam(kActive)->DefineBool("Active", true);
  GetParam(kSteps)->DefineInt("Steps", 2, 0, 10, "st");
  // Program 0 holds the defaults, as the live state does at start.
  FillEmptyPresets("Default", 1);
  // Values in index order: doubles for the real parameters, ints for enum, bool and int.
  MakePresetFromValues("Loud", 6.0, -12.0, 2, 1, 5);
}

void BindingTestPlugin::ApplyParamChange(int32_t index)
{
  // The instance lock guards hookCalls, a plain vector, so appends from several threads cannot
  // interleave.
  std::lock_guard<InstanceLock> lock(Mutex());
  hookCalls.push_back(index);
}

void BindingTestPlugin::ProcessBlock(double** inputs, double** outputs, int32_t frames)
{
  ProcessWithGain(*this, kGain, inputs, outputs, frames);
}

void BindingTestPlugin::HandleMidiMessage(MidiMessage* message)
{
  // The data byte 0..127 maps onto 0..1, so 127 gives 1.0 and 64 about 0.504; the message still
  // goes on to the base handler below.
  if (message->status == 0xB0 && message->data1 == 7)
    SetParameterFromGUI(kGain, message->data2 / 127.0);
  IPluginVST::HandleMidiMessage(message);
}

void BindingTestPlugin::HandleSysEx(SysExMessage* message)
{
  ++sysExSeen;
  IPluginVST::HandleSysEx(message);
}

void BindingTestPlugin::HandleHostIdentified()
{
  ++identifiedCalls;
  kindWhenIdentified = HostKind();
  inputsWhenIdentified.clear();
  for (int32_t i = 0; i < InputCount(); ++i)
    inputsWhenIdentified.push_back(IsInputConnected(i));
}

AEffect* CreateModuleEffect(audioMasterCallback host) { return CreateEffect<BindingTestPlugin>(host); }
