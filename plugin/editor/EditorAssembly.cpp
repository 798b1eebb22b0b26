// How the editor is put together: the order in which controls are added is the drawing
// order, and its reverse the order in which a press looks for its target.

#include "plugin/editor/VorsintEditor.h"

#include <array>
#include <iterator>
#include <memory>

#include "core/IParam.h"
#include "core/IPluginBase.h"
#include "platform/cairo/vcairo_context.h"
#include "platform/graphics/IGraphics.h"
#include "platform/graphics/IKnobMultiControl.h"
#include "plugin/analysis/AnalysisFeeds.h"
#include "plugin/editor/boxes/EditableTextBox.h"
#include "plugin/editor/boxes/TextBox.h"
#include "plugin/editor/menus/ClickthroughLayer.h"
#include "plugin/editor/menus/DDPresetMenu.h"
#include "plugin/editor/menus/DropDownMenu.h"
#include "plugin/editor/meter/PeakMeterControl.h"
#include "plugin/editor/views/knee/KneeControl.h"
#include "plugin/editor/views/loudness/LoudnessOverTimeControl.h"
#include "plugin/editor/views/scope/StereoControl.h"
#include "plugin/editor/views/spectrum/SpectrumControl.h"
#include "plugin/editor/views/waveform/WaveformControl.h"

namespace
{

// Box and caption colours (red, green, blue, alpha): no background of their own, the
// background image draws the wells.
constexpr palette::Colour kClear{0.0, 0.0, 0.0, 0.0};
constexpr palette::Colour kValueTextColor{0.8, 0.8, 0.8, 1.0};
constexpr palette::Colour kCaptionTextColor{1.0, 1.0, 1.0, 0.85};

static_assert(AnalysisFeeds::kPanels == layout::kPanelCount, "a feed for every panel's views");

// The strip buttons each kind of view uses: L, R, L + R, IN, OUT.
const VisualizerBase::ButtonFlags kChannelButtons{0b00111};
const VisualizerBase::ButtonFlags kSourceButtons{0b11000};

// The left panel starts on "Knee", the right one on "Loudness".
constexpr std::array<VorsintEditor::PanelView, layout::kPanelCount> kStartView{
    VorsintEditor::kKneeView, VorsintEditor::kLoudnessView};

// The factory settings in menu order. "Piano" and "Master Smooth" ask for an attack of
// 100 ms, beyond the parameter's 50: they get its maximum.
struct FactoryRow
{
  const char* name;
  double threshold, ratio, attack, release;  // dB, ratio, ms, ms
};
constexpr FactoryRow kFactoryRows[] = {
    {"Default", -12, 2, 2, 50},       {"Kick Drum", -12, 5, 45, 250},
    {"Snare", -12, 5, 10, 120},       {"Percussion", -12, 4, 15, 50},
    {"Synth Bass", -12, 4, 2, 10},    {"Electric Bass", -12, 8, 5, 10},
    {"Piano", -12, 4, 100, 120},      {"Classic String", -12, 10, 2, 300},
    {"Lead Vocals", -12, 1.7, 2, 40}, {"Bkg. Vocals", -12, 2.5, 2, 40},
    {"Master Tight", -6, 3, 30, 100}, {"Master Smooth", -6, 2, 100, 250},
};

// The parameters whose knobs and boxes lie under the factory-setting menu, in the order their
// click rows are inserted.
constexpr std::array<ParamIndex, 4> kPresetParams{kThreshold, kRatio, kAttack, kRelease};

// What a view of a panel is made from.
struct ViewParts
{
  IPluginBase* plug;
  vcairo_context* context;
  IRECT rect;
  int panel;
  AnalysisFeeds& feeds;
  const VorsintEditor& editor;
};

std::unique_ptr<VisualizerBase> MakeKnee(const ViewParts& p)
{
  auto knee = std::make_unique<KneeControl>(p.plug, p.context, p.rect, p.feeds.Knee(p.panel),
                                            p.feeds.Curve(), *p.editor.Link(kThreshold),
                                            *p.editor.Link(kRatio));
  knee->SetShownButtons(kChannelButtons);
  return knee;
}

std::unique_ptr<VisualizerBase> MakeSpectrum(const ViewParts& p)
{
  return std::make_unique<SpectrumControl>(p.plug, p.context, p.rect, p.feeds.Spectrum(p.panel));
}

std::unique_ptr<VisualizerBase> MakeScope(const ViewParts& p)
{
  auto scope = std::make_unique<StereoControl>(p.plug, p.context, p.rect, p.feeds.Scope(p.panel));
  scope->SetShownButtons(kSourceButtons);
  return scope;
}

std::unique_ptr<VisualizerBase> MakeLoudness(const ViewParts& p)
{
  auto loudness = std::make_unique<LoudnessOverTimeControl>(
      p.plug, p.context, p.rect, p.feeds.Levels(), p.panel, p.feeds.Curve(),
      *p.editor.Link(kThreshold));
  loudness->SetShownButtons(kChannelButtons);
  return loudness;
}

std::unique_ptr<VisualizerBase> MakeWaveform(const ViewParts& p)
{
  return std::make_unique<WaveformControl>(p.plug, p.context, p.rect, p.feeds.Waveform(p.panel));
}

// A panel's views in the order they are added (their drawing order), each with its place and
// label in the view menu and how it is made from the panel's parts. A new view is a row here,
// with its place in VorsintEditor::PanelView and its feed in AnalysisFeeds.
struct ViewRow
{
  VorsintEditor::PanelView view;
  const char* label;
  std::unique_ptr<VisualizerBase> (*make)(const ViewParts&);
};
constexpr ViewRow kViewRows[] = {
    {VorsintEditor::kKneeView, "Knee", MakeKnee},
    {VorsintEditor::kSpectrumView, "Spectrum", MakeSpectrum},
    {VorsintEditor::kScopeView, "Scope", MakeScope},
    {VorsintEditor::kLoudnessView, "Loudness", MakeLoudness},
    {VorsintEditor::kWaveformView, "Waveform", MakeWaveform},
};
static_assert(std::size(kViewRows) == VorsintEditor::kViewCount, "a row for every view");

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

std::unique_ptr<IGraphics> VorsintEditor::Build(IPluginBase* plug, AnalysisFeeds& analysis)
{
  feeds = &analysis;
  std::unique_ptr<IGraphics> graphics = CreateGraphics(plug, layout::kEditorWidth,
                                                       layout::kEditorHeight, 0);
  graphics->frameRate = layout::kFrameRate;
  graphics->SetBackgroundBitmap(layout::kBackgroundId, layout::kBackgroundFile);
  // Before the first text painter: a painter takes the face only when it is already loaded.
  plug->GetDrawingContext()->load_font_file(layout::kFontFile);

  BuildKnobSection(plug, *graphics);
  for (int panel = 0; panel < layout::kPanelCount; ++panel)
    BuildPanel(plug, *graphics, panel);
  BuildMeter(plug, *graphics);
  BuildPresetSection(plug, *graphics);
  drawnOn = graphics.get();
  plugin = plug;
  return graphics;
}

// Per parameter, in definition order: caption, knob, value box. The parameters' links come
// first: every control that edits a parameter takes its link at construction.
void VorsintEditor::BuildKnobSection(IPluginBase* plug, IGraphics& graphics)
{
  vcairo_context* context = plug->GetDrawingContext();
  const IBitmap knobStrip = graphics.LoadBitmapResource(layout::kKnobId, layout::kKnobFile,
                                                        layout::kKnobFrames, false);

  for (const ParamSpec& spec : kParamSpecs)
    paramLinks[Slot(spec.index)] = std::make_unique<ParamLink>(*plug, spec.index);

  // Made in index order and added later, each after its caption; held here until then so
  // that a failure on the way frees them.
  std::array<std::unique_ptr<IKnobMultiControl>, kParamCount> madeKnobs;
  for (int index = 0; index < kParamCount; ++index)
  {
    const ParamSpec& spec = SpecOf(static_cast<ParamIndex>(index));
    madeKnobs[Slot(index)] = std::make_unique<IKnobMultiControl>(
        plug, layout::KnobX(spec.column), layout::KnobY(spec.row), index, knobStrip,
        IKnobMultiControl::kVertical, layout::kKnobGearing, Link(index));
    madeKnobs[Slot(index)]->SetTargetRECT(layout::KnobRect(spec.column, spec.row));
    knobs[Slot(index)] = madeKnobs[Slot(index)].get();
    Link(index)->ShowOn(knobs[Slot(index)]);
  }

  for (const ParamSpec& spec : kParamSpecs)
  {
    auto box = std::make_unique<EditableTextBox>(
        plug, context, layout::ValueBoxRect(spec.column, spec.row), *Link(spec.index));
    box->backgroundColor = kClear;
    box->textColor = kValueTextColor;
    box->suffix = spec.suffix;
    box->decimals = spec.decimals;
    box->SetDisplayValue(plug->GetParam(spec.index)->value);

    auto caption = std::make_unique<TextBox>(plug, context,
                                             layout::CaptionRect(spec.column, spec.row));
    caption->text = spec.caption;
    caption->backgroundColor = kClear;
    caption->textColor = kCaptionTextColor;

    Add(graphics, std::move(caption));
    Add(graphics, std::move(madeKnobs[Slot(spec.index)]));
    valueBoxes[Slot(spec.index)] = Add(graphics, std::move(box));
  }
}

// The panel's views at one rectangle, then its view menu over them, listing them in
// PanelView order.
void VorsintEditor::BuildPanel(IPluginBase* plug, IGraphics& graphics, int panel)
{
  const ViewParts parts{plug, plug->GetDrawingContext(), layout::PanelRect(panel), panel, *feeds,
                        *this};
  PanelViewList& views = panelViews[Panel(panel)];
  std::array<const char*, kViewCount> labels{};
  for (const ViewRow& row : kViewRows)
  {
    views[row.view] = Add(graphics, row.make(parts));
    labels[row.view] = row.label;
  }

  auto menu = std::make_unique<DropDownMenu>(plug, parts.context, layout::ViewMenuRect(panel));
  for (size_t view = 0; view < kViewCount; ++view)
    menu->AppendItem(views[view], labels[view]);
  menu->ArrangeItems();
  menu->SelectItem(static_cast<int32_t>(kStartView[Panel(panel)]));
  viewMenus[Panel(panel)] = Add(graphics, std::move(menu));
}

void VorsintEditor::BuildMeter(IPluginBase* plug, IGraphics& graphics)
{
  peakMeter = Add(graphics, std::make_unique<PeakMeterControl>(plug, plug->GetDrawingContext(),
                                                               layout::MeterRect(), feeds->Meter(),
                                                               feeds->Curve()));
}

// The click-forwarding layer and, over it at the same place, the factory-setting menu.
void VorsintEditor::BuildPresetSection(IPluginBase* plug, IGraphics& graphics)
{
  vcairo_context* context = plug->GetDrawingContext();
  // Each knob and box catches its own rectangle, edges included; the row inserted later wins
  // on a shared edge (a Ratio box over its Threshold neighbour at x 65).
  auto layer = std::make_unique<ClickthroughLayer>(plug, context, layout::PresetSectionRect());
  for (ParamIndex index : kPresetParams)
  {
    const ParamSpec& spec = SpecOf(index);
    layer->InsertTarget(Knob(index), layout::KnobRect(spec.column, spec.row));
    layer->InsertTarget(ValueBox(index), layout::ValueBoxRect(spec.column, spec.row));
  }

  const DDPresetMenu::SettingLinks links{Link(kThreshold), Link(kRatio), Link(kAttack),
                                         Link(kRelease)};
  auto menu = std::make_unique<DDPresetMenu>(plug, context, layout::PresetSectionRect(), links,
                                             layer.get());
  for (const FactoryRow& row : kFactoryRows)
    menu->AppendItem({row.name, row.threshold, row.ratio, row.attack, row.release});
  menu->ArrangeItems();

  clickLayer = Add(graphics, std::move(layer));
  presetMenu = Add(graphics, std::move(menu));
}
