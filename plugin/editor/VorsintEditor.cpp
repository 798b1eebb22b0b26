#include "plugin/editor/VorsintEditor.h"

#include "platform/graphics/IGraphics.h"
#include "plugin/editor/boxes/EditableTextBox.h"
#include "plugin/editor/menus/DDPresetMenu.h"
#include "plugin/editor/menus/DropDownMenu.h"
#include "plugin/editor/meter/PeakMeterControl.h"
#include "plugin/editor/views/KneeControl.h"
#include "plugin/editor/views/LoudnessOverTimeControl.h"
#include "plugin/editor/views/SpectrumControl.h"
#include "plugin/editor/views/StereoControl.h"
#include "plugin/editor/views/WaveformControl.h"

VorsintEditor::VorsintEditor() = default;
VorsintEditor::~VorsintEditor() = default;

void VorsintEditor::CopyThresholdAndRatio(double thresholdDb, double ratio)
{
  for (KneeControl* knee : kneeViews)
  {
    knee->SetThreshold(thresholdDb);
    knee->SetRatio(ratio);
  }
  for (LoudnessOverTimeControl* loudness : loudnessViews)
    loudness->SetThreshold(thresholdDb);
}

void VorsintEditor::RefreshValueBox(int32_t index, double value)
{
  ParamLink* link = Link(index);
  EditableTextBox* box = ValueBox(index);
  if (!link || !box)
    return;
  link->value.store(value, std::memory_order_relaxed);
  box->SetDisplayValue(value);
}

// The views guard their own copies while the user drags in them; the Loudness view edits
// only the threshold, so its ratio copy follows even then.
void VorsintEditor::RefreshParam(int32_t index, double value)
{
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(kParamCount) || !peakMeter)
    return;
  switch (index)
  {
  case kThreshold:
    for (KneeControl* knee : kneeViews)
      knee->SetThreshold(value);
    RefreshValueBox(index, value);
    for (LoudnessOverTimeControl* loudness : loudnessViews)
      loudness->SetThreshold(value);
    peakMeter->SetThreshold(value);
    break;
  case kRatio:
    for (KneeControl* knee : kneeViews)
      knee->SetRatio(value);
    for (LoudnessOverTimeControl* loudness : loudnessViews)
      loudness->SetRatio(value);
    RefreshValueBox(index, value);
    peakMeter->SetRatio(value);
    break;
  case kDryWet:
  {
    RefreshValueBox(index, value);
    const double mix = value / 100.0;
    for (LoudnessOverTimeControl* loudness : loudnessViews)
      loudness->SetMix(mix);
    for (KneeControl* knee : kneeViews)
      knee->SetMix(mix);
    peakMeter->SetMix(mix);
    break;
  }
  default: RefreshValueBox(index, value); break;
  }
}

std::array<VisualizerBase*, 5> VorsintEditor::PanelViews(int panel) const
{
  return {Knee(panel), Loudness(panel), Spectrum(panel), Scope(panel), Waveform(panel)};
}

void VorsintEditor::PrepareForAudio(double sampleRate, int32_t maxBlockLength)
{
  for (int panel = 0; panel < kPanels; ++panel)
    for (VisualizerBase* view : PanelViews(panel))
      if (view)
        view->PrepareForAudio(sampleRate, maxBlockLength);
}

// The graphics' bitmap is made first and released last; while the host's window still shows
// it, it goes with the window instead.
void VorsintEditor::SetOpen(bool open)
{
  // Five views a panel, the meter and the menus keep drawing-only storage.
  std::array<IControl*, kPanels * 5 + 1 + kPanels + 1> drawn{};
  size_t n = 0;
  for (int panel = 0; panel < kPanels; ++panel)
    for (VisualizerBase* view : PanelViews(panel))
      drawn[n++] = view;
  drawn[n++] = peakMeter;
  for (DropDownMenu* menu : viewMenus)
    drawn[n++] = menu;
  drawn[n++] = presetMenu;
  if (open && drawnOn)
    drawnOn->PrepareDrawing();
  if (open)
    for (IControl* control : drawn)
      if (control)
        control->OpenDrawing();
  editorOpen.store(open, std::memory_order_relaxed);
  if (!open)
    for (IControl* control : drawn)
      if (control)
        control->CloseDrawing();
  if (!open && drawnOn)
    drawnOn->ReleaseDrawing();
}
