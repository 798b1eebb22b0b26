/*
 * Builds a test VST plug-in whose hooks write down what the host made them do. The constructor
 * defines five parameters, fills program 0 with the defaults and adds a "Loud" preset.
 * ProcessBlock scales each input by the gain. Controller 7 on status 0xB0 sets the gain from the
 * GUI side. The parameter, SysEx and host-identified hooks record indexes, counts and a snapshot
 * for tests to read. CreateTestPlugin builds one instance at a time and hands the host its
 * AEffect.
 */
#include "tests/vst/TestPlugin.h"

#include <mutex>
#include <new>

TestPlugin::TestPlugin(audioMasterCallback host, const char* channels)
    : IPluginVST(host, kNumParams, 0, channels, 2, "VstTest", "VstTest Product", "Vorsint Tests",
                 kVersion, kUniqueId, VstFourCC('V', 'o', 'T', 's'), 0, true, false, false)
{
  GetParam(kGain)->DefineDouble("Gain", 0.0, -24.0, 24.0, 0.01, "dB");
  GetParam(kThreshold)->DefineDouble("Threshold", -6.0, -36.0, 0.0, 0.1, "dB");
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

void TestPlugin::ApplyParamChange(int32_t index)
{
  // The lock is recursive, so a thread that already holds Mutex() can make this call without
  // deadlocking.
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  hookCalls.push_back(index);
}

void TestPlugin::ProcessBlock(double** inputs, double** outputs, int32_t frames)
{
  const double gain = GetParam(kGain)->GainFromDecibels();
  for (int32_t c = 0; c < OutputCount(); ++c)
  {
    // Output channels past the last input get silence instead of reading a missing input buffer.
    const double* in = c < InputCount() ? inputs[c] : nullptr;
    for (int32_t i = 0; i < frames; ++i)
      outputs[c][i] = in ? in[i] * gain : 0.0;
  }
}

void TestPlugin::HandleMidiMessage(MidiMessage* message)
{
  // data2 runs 0 to 127, so 127 sends 1.0 and 64 sends about 0.504 as the normalised gain. Every
  // message then goes on to the base class, including this one.
  if (message->status == 0xB0 && message->data1 == 7)
    SetParameterFromGUI(kGain, message->data2 / 127.0);
  IPluginVST::HandleMidiMessage(message);
}

void TestPlugin::HandleSysEx(SysExMessage* message)
{
  ++sysExSeen;
  IPluginVST::HandleSysEx(message);
}

void TestPlugin::HandleHostIdentified()
{
  ++identifiedCalls;
  // Taken at the moment of identification, so tests can compare the host kind and input
  // connections against what was known then.
  kindWhenIdentified = HostKind();
  inputsWhenIdentified.clear();
  for (int32_t i = 0; i < InputCount(); ++i)
    inputsWhenIdentified.push_back(IsInputConnected(i));
}

AEffect* CreateTestPlugin(audioMasterCallback host)
{
  // The static mutex serialises construction when a host creates instances from several threads.
  static std::mutex entryMutex;
  std::lock_guard<std::mutex> lock(entryMutex);
  TestPlugin* plug = nullptr;
  try
  {
    plug = new TestPlugin(host);
  }
  catch (...)
  {
    // No exception may cross into the host.
    return nullptr;
  }
  plug->FillAllEmptyPresets();
  AEffect* effect = plug->GetEffect();
  // The host is always shown at least one program.
  if (effect->numPrograms < 1)
    effect->numPrograms = 1;
  return effect;
}
