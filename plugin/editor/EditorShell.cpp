#include "plugin/editor/EditorShell.h"

#include "core/IParam.h"
#include "core/IPluginBase.h"
#include "platform/cairo/vcairo_context.h"
#include "platform/graphics/IGraphics.h"
#include "platform/graphics/IKnobMultiControl.h"
#include "plugin/editor/EditableTextBox.h"
#include "plugin/editor/TextBox.h"

namespace
{

// Two columns 60 pixels apart, three rows 115 apart; a caption starts 10 pixels above its
// knob, a value box 65 below the knob's top.
KnobSectionRow Row(ParamIndex index, int column, int row, const char* caption,
                   const char* suffix, int decimals)
{
  const int x = column * 60;
  const int y = 70 + row * 115;
  return KnobSectionRow{index, x, y, caption, IRECT(x, y - 10, x + 70, y + 10),
                        IRECT(x + 5, y + 65, x + 65, y + 80), suffix, decimals};
}

// Box and caption colours (red, green, blue, alpha): no background of their own, the
// background image draws the wells.
constexpr std::array<double, 4> kClear{0.0, 0.0, 0.0, 0.0};
constexpr std::array<double, 4> kValueTextColor{0.8, 0.8, 0.8, 1.0};
constexpr std::array<double, 4> kCaptionTextColor{1.0, 1.0, 1.0, 0.85};

}  // namespace

// The DryWet box shows one decimal where the host's display shows two.
const std::array<KnobSectionRow, kParamCount> kKnobSectionRows = {
    Row(kThreshold, 0, 0, "Threshold", " dB", 2),
    Row(kRatio, 1, 0, "Ratio", " : 1", 2),
    Row(kAttack, 0, 1, "Attack", " ms", 0),
    Row(kRelease, 1, 1, "Release", " ms", 0),
    Row(kGain, 0, 2, "Gain", " dB", 2),
    Row(kDryWet, 1, 2, "Dry/Wet", " %", 1),
};

int KnobSectionPosition(int paramIndex)
{
  for (int i = 0; i < kParamCount; ++i)
    if (kKnobSectionRows[static_cast<size_t>(i)].index == paramIndex)
      return i;
  return -1;
}

std::unique_ptr<IGraphics> CreateGraphics(IPluginBase* plug, int width, int height, int fps)
{
  auto graphics = std::make_unique<IGraphics>(plug, width, height, fps);
  graphics->SetBundleId(kBundleId);
  auto context = std::make_unique<vcairo_context>(plug);
  context->set_bundle_id(kBundleId);
  plug->SetDrawingContext(context.release());
  return graphics;
}

std::unique_ptr<IGraphics> BuildEditorShell(IPluginBase* plug, const KnobSection& out)
{
  std::unique_ptr<IGraphics> graphics = CreateGraphics(plug, kEditorWidth, kEditorHeight, 0);
  graphics->frameRate = kEditorFrameRate;
  graphics->SetBackgroundBitmap(kBackgroundId, kBackgroundFile);
  // Before the first text painter: a painter takes the face only when it is already loaded.
  vcairo_context* context = plug->GetDrawingContext();
  context->load_font_file(kFontFile);
  const IBitmap knobStrip = graphics->LoadBitmapResource(kKnobId, kKnobFile, kKnobFrames, false);

  // Made in index order and added later, each after its caption; held here until then so
  // that a failure on the way frees them.
  std::array<std::unique_ptr<IKnobMultiControl>, kParamCount> knobs;
  for (const KnobSectionRow& row : kKnobSectionRows)
    knobs[row.index] = std::make_unique<IKnobMultiControl>(
        plug, row.knobX, row.knobY, row.index, knobStrip, IKnobMultiControl::kVertical, kKnobGearing);
  for (int i = 0; i < kParamCount; ++i)
    (*out.knobs)[static_cast<size_t>(i)] = knobs[static_cast<size_t>(i)].get();

  for (size_t i = 0; i < kKnobSectionRows.size(); ++i)
  {
    const KnobSectionRow& row = kKnobSectionRows[i];
    const IParam* param = plug->GetParam(row.index);
    auto link = std::make_unique<ParamLink>();
    link->plugin = plug;
    link->paramIndex = row.index;
    link->knob = knobs[row.index].get();
    link->value = param->value;
    link->minValue = param->min;
    link->maxValue = param->max;
    (*out.paramLinks)[i] = std::move(link);
  }

  for (size_t i = 0; i < kKnobSectionRows.size(); ++i)
  {
    const KnobSectionRow& row = kKnobSectionRows[i];
    auto box = std::make_unique<EditableTextBox>(plug, context, row.boxRect);
    box->link = (*out.paramLinks)[i].get();
    box->backgroundColor = kClear;
    box->textColor = kValueTextColor;
    box->suffix = row.suffix;
    box->decimals = row.decimals;
    box->SetDisplayValue(plug->GetParam(row.index)->value);

    auto caption = std::make_unique<TextBox>(plug, context, row.captionRect);
    caption->text = row.caption;
    caption->backgroundColor = kClear;
    caption->textColor = kCaptionTextColor;

    graphics->AddControl(caption.release());
    graphics->AddControl(knobs[row.index].release());
    (*out.valueBoxes)[i] = box.get();
    graphics->AddControl(box.release());
  }
  return graphics;
}

void RefreshValueBox(ParamLink* link, EditableTextBox* box)
{
  if (!link || !box || !link->plugin)
    return;
  const IParam* param = link->plugin->GetParam(link->paramIndex);
  if (!param)
    return;
  const double value = param->value;
  link->value = value;
  box->SetDisplayValue(value);
}
