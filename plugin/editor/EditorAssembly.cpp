// How the editor is put together: the order in which controls are added is the drawing
// order, and its reverse the order in which a press looks for its target.

#include "plugin/editor/VorsintEditor.h"

#include "core/IParam.h"
#include "core/IPluginBase.h"
#include "platform/cairo/vcairo_context.h"
#include "platform/graphics/IGraphics.h"
#include "platform/graphics/IKnobMultiControl.h"
#include "plugin/editor/boxes/EditableTextBox.h"
#include "plugin/editor/boxes/TextBox.h"
#include "plugin/editor/meter/PeakMeterControl.h"
#include "plugin/editor/views/KneeControl.h"
#include "plugin/editor/views/LoudnessOverTimeControl.h"
#include "plugin/editor/views/SpectrumControl.h"
#include "plugin/editor/views/StereoControl.h"
#include "plugin/editor/views/WaveformControl.h"

namespace
{

// Box and caption colours (red, green, blue, alpha): no background of their own, the
// background image draws the wells.
constexpr std::array<double, 4> kClear{0.0, 0.0, 0.0, 0.0};
constexpr std::array<double, 4> kValueTextColor{0.8, 0.8, 0.8, 1.0};
constexpr std::array<double, 4> kCaptionTextColor{1.0, 1.0, 1.0, 0.85};

// The strip buttons each kind of view uses: L, R, L + R, IN, OUT.
const VisualizerBase::ButtonFlags kChannelButtons{0b00111};
const VisualizerBase::ButtonFlags kSourceButtons{0b11000};

// Adds a control the graphics then owns, and answers it for the caller to keep.
template <class Control>
Control* Add(IGraphics& graphics, std::unique_ptr<Control> control)
{
  Control* kept = control.get();
  graphics.AddControl(control.release());
  return kept;
}

}  // namespace

std::unique_ptr<IGraphics> CreateGraphics(IPluginBase* plug, int width, int height, int fps)
{
  auto graphics = std::make_unique<IGraphics>(plug, width, height, fps);
  graphics->SetBundleId(layout::kBundleId);
  auto context = std::make_unique<vcairo_context>(plug);
  context->set_bundle_id(layout::kBundleId);
  plug->SetDrawingContext(context.release());
  return graphics;
}

std::unique_ptr<IGraphics> VorsintEditor::Build(IPluginBase* plug)
{
  std::unique_ptr<IGraphics> graphics =
      CreateGraphics(plug, layout::kEditorWidth, layout::kEditorHeight, 0);
  graphics->frameRate = layout::kFrameRate;
  graphics->SetBackgroundBitmap(layout::kBackgroundId, layout::kBackgroundFile);
  // Before the first text painter: a painter takes the face only when it is already loaded.
  plug->GetDrawingContext()->load_font_file(layout::kFontFile);

  BuildKnobSection(plug, *graphics);
  for (int panel = 0; panel < kPanels; ++panel)
    BuildPanel(plug, *graphics, panel);
  BuildMeter(plug, *graphics);
  return graphics;
}

// Per parameter, in definition order: caption, knob, value box.
void VorsintEditor::BuildKnobSection(IPluginBase* plug, IGraphics& graphics)
{
  vcairo_context* context = plug->GetDrawingContext();
  const IBitmap knobStrip = graphics.LoadBitmapResource(layout::kKnobId, layout::kKnobFile, layout::kKnobFrames, false);

  // Made in index order and added later, each after its caption; held here until then so
  // that a failure on the way frees them.
  std::array<std::unique_ptr<IKnobMultiControl>, kParamCount> madeKnobs;
  for (int index = 0; index < kParamCount; ++index)
  {
    const ParamSpec& spec = SpecOf(static_cast<ParamIndex>(index));
    madeKnobs[Slot(index)] = std::make_unique<IKnobMultiControl>(
        plug, layout::KnobX(spec.column), layout::KnobY(spec.row), index, knobStrip,
        IKnobMultiControl::kVertical, layout::kKnobGearing);
    knobs[Slot(index)] = madeKnobs[Slot(index)].get();
  }

  for (const ParamSpec& spec : kParamSpecs)
  {
    const IParam* param = plug->GetParam(spec.index);
    auto link = std::make_unique<ParamLink>();
    link->plugin = plug;
    link->paramIndex = spec.index;
    link->knob = knobs[Slot(spec.index)];
    link->value = param->value;
    link->minValue = param->min;
    link->maxValue = param->max;
    paramLinks[Slot(spec.index)] = std::move(link);
  }

  for (const ParamSpec& spec : kParamSpecs)
  {
    auto box = std::make_unique<EditableTextBox>(plug, context, layout::ValueBoxRect(spec.column, spec.row));
    box->link = Link(spec.index);
    box->backgroundColor = kClear;
    box->textColor = kValueTextColor;
    box->suffix = spec.suffix;
    box->decimals = spec.decimals;
    box->SetDisplayValue(plug->GetParam(spec.index)->value);

    auto caption = std::make_unique<TextBox>(plug, context, layout::CaptionRect(spec.column, spec.row));
    caption->text = spec.caption;
    caption->backgroundColor = kClear;
    caption->textColor = kCaptionTextColor;

    Add(graphics, std::move(caption));
    Add(graphics, std::move(madeKnobs[Slot(spec.index)]));
    valueBoxes[Slot(spec.index)] = Add(graphics, std::move(box));
  }
}

// The panel's five views at one rectangle, Knee shown.
void VorsintEditor::BuildPanel(IPluginBase* plug, IGraphics& graphics, int panel)
{
  vcairo_context* context = plug->GetDrawingContext();
  const IRECT rect = layout::PanelRect(panel);
  const size_t p = Panel(panel);

  auto knee = std::make_unique<KneeControl>(plug, context, rect);
  knee->thresholdKnob = Knob(kThreshold);
  knee->ratioKnob = Knob(kRatio);
  knee->thresholdParam = kThreshold;
  knee->ratioParam = kRatio;
  knee->SetShownButtons(kChannelButtons);
  kneeViews[p] = Add(graphics, std::move(knee));

  spectrumViews[p] = Add(graphics, std::make_unique<SpectrumControl>(plug, context, rect));

  auto scope = std::make_unique<StereoControl>(plug, context, rect);
  scope->SetShownButtons(kSourceButtons);
  scopeViews[p] = Add(graphics, std::move(scope));

  auto loudness = std::make_unique<LoudnessOverTimeControl>(plug, context, rect);
  loudness->thresholdKnob = Knob(kThreshold);
  loudness->thresholdParam = kThreshold;
  loudness->SetShownButtons(kChannelButtons);
  loudnessViews[p] = Add(graphics, std::move(loudness));

  waveformViews[p] = Add(graphics, std::make_unique<WaveformControl>(plug, context, rect));

  for (VisualizerBase* view : PanelViews(panel))
    view->SetHidden(view != (panel == 0 ? static_cast<VisualizerBase*>(kneeViews[p]) : loudnessViews[p]));
}

void VorsintEditor::BuildMeter(IPluginBase* plug, IGraphics& graphics)
{
  auto meter = std::make_unique<PeakMeterControl>(plug, plug->GetDrawingContext(), layout::MeterRect());
  meter->SetThreshold(SpecOf(kThreshold).defaultValue);
  meter->SetRatio(SpecOf(kRatio).defaultValue);
  peakMeter = Add(graphics, std::move(meter));
}
