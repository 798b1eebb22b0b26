#pragma once

#include <atomic>
#include <memory>

#include "core/IParam.h"
#include "core/IPluginBase.h"
#include "platform/cairo/vcairo_context.h"
#include "platform/graphics/IControl.h"
#include "platform/graphics/IGraphics.h"
#include "plugin/editor/ParamLink.h"
#include "plugin/editor/boxes/EditableTextBox.h"
#include "tests/support/ProductParams.h"

// A plug-in with the product's six parameters and the value-box wiring of the real one: a
// link per parameter, and a parameter-change hook that refreshes the parameter's box from the
// parameter's value. Host notifications are counted instead of sent.
class ValueBoxTestPlugin : public IPluginBase
{
public:
  enum
  {
    kGain,
    kThreshold,
    kRatio,
    kAttack,
    kRelease,
    kDryWet,
    kParamCount
  };

  ValueBoxTestPlugin()
      : IPluginBase(kParamCount, 0, "1-1 2-2", 1, "Vorsint", "", "Quen Barrow", 0x10000, 0x56727374,
                    0x51627277, 0, false, false, false, kApiVST2)
  {
    DefineProductParams(*this);
    for (int i = 0; i < kParamCount; ++i)
      links[i] = std::make_unique<ParamLink>(*this, i);
    // As in the editor: the font before any painter, so the texts use the shared face.
    SetDrawingContext(new vcairo_context(this));
    GetDrawingContext()->load_font_file("/Library/Fonts/Futura.ttc");
  }

  // Makes the graphics with a knob stand-in per parameter and attaches it, as the plug-in
  // constructor does once its controls are added.
  IGraphics* MakeGraphics()
  {
    IGraphics* graphics = new IGraphics(this, 950, 400, 0);
    GetDrawingContext()->set_bundle_id("com.Quenbarrow.vst.Vorsint");
    return graphics;
  }

  void Attach(IGraphics* graphics) { ConnectGraphics(graphics); }

  // Ties a box to its parameter the way the plug-in constructor does.
  EditableTextBox* AddValueBox(IGraphics* graphics, int index, IRECT rect, const char* suffix,
                               int decimals)
  {
    IParam* param = GetParam(index);
    links[index]->ShowOn(knobs[index]);
    auto* box = new EditableTextBox(this, GetDrawingContext(), rect, *links[index]);
    box->backgroundColor = {0.0, 0.0, 0.0, 0.0};
    box->textColor = {0.8, 0.8, 0.8, 1.0};
    box->suffix = suffix;
    box->decimals = decimals;
    box->SetDisplayValue(param->value);
    graphics->AddControl(box);
    boxes[index] = box;
    return box;
  }

  void ApplyParamChange(int32_t index) override
  {
    if (index < 0 || index >= kParamCount || !boxes[index])
      return;
    boxes[index]->SetDisplayValue(GetParam(index)->value);
  }

  void ReportParamChange(int32_t, double) override
  {
    reported.fetch_add(1, std::memory_order_relaxed);
  }
  void BeginParamEdit(int) override { begun.fetch_add(1, std::memory_order_relaxed); }
  void EndParamEdit(int) override { ended.fetch_add(1, std::memory_order_relaxed); }
  void RequestHostDisplayUpdate() override {}
  int32_t TransportSamplePosition() override { return 0; }
  double TransportTempo() override { return 120.0; }
  void TransportTimeSignature(int32_t* n, int32_t* d) override
  {
    *n = 4;
    *d = 4;
  }
  void ReadTransportInfo(TransportInfo*) override {}
  void ResizeEditor(int32_t, int32_t) override {}
  bool SendMidiToHost(MidiMessage*) override { return false; }

  std::unique_ptr<ParamLink> links[kParamCount];
  EditableTextBox* boxes[kParamCount] = {};
  IControl* knobs[kParamCount] = {};
  std::atomic<int> reported{0};
  std::atomic<int> begun{0};
  std::atomic<int> ended{0};
};

// Stands in for a film-strip knob: remembers what it was told to show.
class KnobProbe : public IControl
{
public:
  KnobProbe(IEditorDelegate* plug, IRECT rect, int param) : IControl(plug, rect, param) {}
  void ShowParameterValue(double normalised) override
  {
    shown = normalised;
    ++shownCount;
    IControl::ShowParameterValue(normalised);
  }
  double shown = -1.0;
  int shownCount = 0;
};
