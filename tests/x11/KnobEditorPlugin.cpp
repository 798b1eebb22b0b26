#include "tests/x11/KnobEditorPlugin.h"

#include <mutex>

#include "platform/graphics/IGraphics.h"
#include "platform/graphics/IKnobMultiControl.h"

namespace
{
enum Resources { kBackgroundId = 1, kKnobId };
}

KnobEditorPlugin::KnobEditorPlugin(audioMasterCallback host)
  : IPluginVST(host, kNumParams, 0, "1-1 2-2", 1, "X11Test", "", "Vorsint Tests", 0x10000,
               VstFourCC('X', '1', '1', 't'), VstFourCC('V', 'o', 'T', 's'), 0, false, false,
               false)
{
  GetParam(kGain)->DefineDouble("Gain", 0.0, -24.0, 24.0, 0.01, "dB");
  GetParam(kMix)->DefineDouble("Mix", 100.0, 0.0, 100.0, 0.01, "%");

  IGraphics* graphics = new IGraphics(this, kWidth, kHeight, 0);
  graphics->SetBackgroundBitmap(kBackgroundId, "x11test/background.png");
  const IBitmap knob = graphics->LoadBitmapResource(kKnobId, "x11test/knob.png", 11);
  graphics->AddControl(new IKnobMultiControl(this, kKnobX, kKnobY, kGain, knob));
  ConnectGraphics(graphics);
}

void KnobEditorPlugin::ProcessBlock(double** inputs, double** outputs, int32_t frames)
{
  const double gain = GetParam(kGain)->GainFromDecibels();
  for (int32_t c = 0; c < OutputCount(); ++c)
  {
    const double* in = c < InputCount() ? inputs[c] : nullptr;
    for (int32_t i = 0; i < frames; ++i)
      outputs[c][i] = in ? in[i] * gain : 0.0;
  }
}

AEffect* CreateKnobEditorPlugin(audioMasterCallback host)
{
  static std::mutex entryMutex;
  std::lock_guard<std::mutex> lock(entryMutex);
  KnobEditorPlugin* plug = nullptr;
  try
  {
    plug = new KnobEditorPlugin(host);
  }
  catch (...)
  {
    return nullptr;   // no exception may cross into the host
  }
  plug->FillAllEmptyPresets();
  AEffect* effect = plug->GetEffect();
  if (effect->numPrograms < 1)
    effect->numPrograms = 1;
  return effect;
}
