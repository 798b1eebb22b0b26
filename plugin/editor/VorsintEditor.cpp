#include "plugin/editor/VorsintEditor.h"

#include <mutex>

#include "core/IPluginBase.h"
#include "platform/graphics/IGraphics.h"
#include "plugin/editor/boxes/EditableTextBox.h"
#include "plugin/editor/menus/DDPresetMenu.h"
#include "plugin/editor/menus/DropDownMenu.h"
#include "plugin/editor/meter/PeakMeterControl.h"
#include "plugin/editor/views/knee/KneeControl.h"
#include "plugin/editor/views/loudness/LoudnessOverTimeControl.h"
#include "plugin/editor/views/spectrum/SpectrumControl.h"
#include "plugin/editor/views/scope/StereoControl.h"
#include "plugin/editor/views/waveform/WaveformControl.h"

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

// The hook's store for the editor is the link's value, which the value box formats when it
// draws. The meter's copies follow every change: its held gain-reduction maximum follows the
// audio while the editor is closed. The views' copies follow only while the editor is open
// (opening brings them up to date), and only the parameters they draw.
void VorsintEditor::RefreshParam(int32_t index, double value)
{
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(kParamCount) || !peakMeter)
    return;
  if (ParamLink* link = Link(index))
    link->value.store(value, std::memory_order_relaxed);
  switch (index)
  {
  case kThreshold: peakMeter->SetThreshold(value); break;
  case kRatio: peakMeter->SetRatio(value); break;
  case kDryWet: peakMeter->SetMix(value / 100.0); break;
  default: break;
  }
  if (IsOpen())
    ShowParamInViews(index, value);
}

// The views guard their own copies while the user drags in them; the Loudness view edits
// only the threshold, so its ratio copy follows even then.
void VorsintEditor::ShowParamInViews(int32_t index, double value)
{
  switch (index)
  {
  case kThreshold:
    for (KneeControl* knee : kneeViews)
      knee->SetThreshold(value);
    for (LoudnessOverTimeControl* loudness : loudnessViews)
      loudness->SetThreshold(value);
    break;
  case kRatio:
    for (KneeControl* knee : kneeViews)
      knee->SetRatio(value);
    for (LoudnessOverTimeControl* loudness : loudnessViews)
      loudness->SetRatio(value);
    break;
  case kDryWet:
    for (LoudnessOverTimeControl* loudness : loudnessViews)
      loudness->SetMix(value / 100.0);
    for (KneeControl* knee : kneeViews)
      knee->SetMix(value / 100.0);
    break;
  default: break;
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

std::array<IControl*, VorsintEditor::kDrawnControls> VorsintEditor::DrawnControls() const
{
  std::array<IControl*, kDrawnControls> drawn{};
  size_t n = 0;
  for (int panel = 0; panel < kPanels; ++panel)
    for (VisualizerBase* view : PanelViews(panel))
      drawn[n++] = view;
  drawn[n++] = peakMeter;
  for (DropDownMenu* menu : viewMenus)
    drawn[n++] = menu;
  drawn[n++] = presetMenu;
  return drawn;
}

void VorsintEditor::SetOpen(bool open)
{
  if (open)
    Open();
  else
    Close();
}

// Everything that takes time (the bitmap, the views' and the meter's storage, the transforms)
// is made before the instance lock is taken; under it the feeds' storage goes live, the views'
// copies catch up with the parameters and the flag is set, so that the next block feeds
// complete storage.
void VorsintEditor::Open()
{
  if (drawnOn)
    drawnOn->PrepareDrawing();
  for (IControl* control : DrawnControls())
    if (control)
      control->OpenDrawing();
  if (!plugin)
    return;
  std::lock_guard<std::recursive_mutex> lock(plugin->Mutex());
  for (int panel = 0; panel < kPanels; ++panel)
    for (VisualizerBase* view : PanelViews(panel))
      if (view)
        view->StartFeeding();
  for (int32_t index = 0; index < kParamCount; ++index)
    if (const ParamLink* link = Link(index))
      ShowParamInViews(index, link->value.load(std::memory_order_relaxed));
  editorOpen.store(true, std::memory_order_relaxed);
}

// The reverse: under the lock the feed stops and the storage leaves the audio side's reach,
// which no block can still be writing into once the lock is held; it is released after. The
// graphics' bitmap goes last, or with the window while the host's window still shows it.
void VorsintEditor::Close()
{
  if (plugin)
  {
    std::lock_guard<std::recursive_mutex> lock(plugin->Mutex());
    editorOpen.store(false, std::memory_order_relaxed);
    for (int panel = 0; panel < kPanels; ++panel)
      for (VisualizerBase* view : PanelViews(panel))
        if (view)
          view->StopFeeding();
  }
  for (IControl* control : DrawnControls())
    if (control)
      control->CloseDrawing();
  if (drawnOn)
    drawnOn->ReleaseDrawing();
}
