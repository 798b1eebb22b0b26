#pragma once

#include "core/IPluginVST.h"
#include "tests/support/TestModule.h"

// A small plug-in with an editor, for the window tests: a 240 x 160 editor with a background
// image and one film-strip knob bound to Gain (as the product has it). Its process applies Gain to
// every channel.
class KnobEditorPlugin : public IPluginVST
{
public:
  enum Params
  {
    kGain = 0,
    kMix,
    kNumParams
  };
  static constexpr int kWidth = 240;
  static constexpr int kHeight = 160;
  static constexpr int kKnobX = 96;  // the knob's frame is 48 x 48 at (kKnobX, kKnobY)
  static constexpr int kKnobY = 56;

  explicit KnobEditorPlugin(audioMasterCallback host);

  void ProcessBlock(double** inputs, double** outputs, int32_t frames) override;
};
