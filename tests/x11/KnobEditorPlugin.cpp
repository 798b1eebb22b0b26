/*
 * Builds the window tests' plug-in. The constructor defines Gain through the product's parameter
 * helper and Mix as a 0 to 100 percent double. It then assembles an editor with a background
 * bitmap and one film-strip knob bound to Gain, and connects it to the plug-in. ProcessBlock hands
 * audio to ProcessWithGain.
 */
#include "tests/x11/KnobEditorPlugin.h"

#include "platform/graphics/IGraphics.h"
#include "platform/graphics/IKnobMultiControl.h"
#include "tests/support/GainProcess.h"
#include "tests/support/ProductParams.h"

namespace
{
enum Resources
{
  // Resource ids start at 1, so kKnobId is 2.
  kBackgroundId = 1,
  kKnobId
};
}

KnobEditorPlugin::KnobEditorPlugin(audioMasterCallback host)
    : IPluginVST(host, kNumParams, 0, "1-1 2-2", 1, "X11Test", "", "Vorsint Tests", 0x10000,
                 VstFourCC('X', '1', '1', 't'), VstFourCC('V', 'o', 'T', 's'), 0, false, false,
                 false)
{
  DefineProductParam(GetParam(kGain), ParamIndex::kGain);
  GetParam(kMix)->DefineDouble("Mix", 100.0, 0.0, 100.0, 0.01, "%");

  IGraphics* graphics = new IGraphics(this, kWidth, kHeight, 0);
  graphics->SetBackgroundBitmap(kBackgroundId, "x11test/background.png");
  // The knob image is split into 11 frames.
  const IBitmap knob = graphics->LoadBitmapResource(kKnobId, "x11test/knob.png", 11);
  graphics->AddControl(new IKnobMultiControl(this, kKnobX, kKnobY, kGain, knob));
  ConnectGraphics(graphics);
}

void KnobEditorPlugin::ProcessBlock(double** inputs, double** outputs, int32_t frames)
{
  ProcessWithGain(*this, kGain, inputs, outputs, frames);
}

AEffect* CreateModuleEffect(audioMasterCallback host)
{
  return CreateEffect<KnobEditorPlugin>(host);
}
