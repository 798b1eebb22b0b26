#include "plugin/editor/VorsintEditor.h"

#include <mutex>

#include "core/IPluginBase.h"
#include "platform/graphics/IGraphics.h"
#include "plugin/analysis/AnalysisFeeds.h"
#include "plugin/editor/boxes/EditableTextBox.h"
#include "plugin/editor/menus/DDPresetMenu.h"
#include "plugin/editor/menus/DropDownMenu.h"
#include "plugin/editor/meter/PeakMeterControl.h"
#include "plugin/editor/views/knee/KneeControl.h"
#include "plugin/editor/views/loudness/LoudnessOverTimeControl.h"
#include "plugin/editor/views/scope/StereoControl.h"
#include "plugin/editor/views/spectrum/SpectrumControl.h"
#include "plugin/editor/views/waveform/WaveformControl.h"

VorsintEditor::VorsintEditor() = default;
VorsintEditor::~VorsintEditor() = default;

void VorsintEditor::RefreshParam(int32_t index, double value)
{
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(kParamCount))
    return;
  if (EditableTextBox* box = ValueBox(index))
    box->SetDisplayValue(value);
}

bool VorsintEditor::IsOpen() const { return feeds && feeds->IsDrawn(); }

KneeControl* VorsintEditor::Knee(int panel) const
{
  return static_cast<KneeControl*>(PanelViews(panel)[kKneeView]);
}
SpectrumControl* VorsintEditor::Spectrum(int panel) const
{
  return static_cast<SpectrumControl*>(PanelViews(panel)[kSpectrumView]);
}
StereoControl* VorsintEditor::Scope(int panel) const
{
  return static_cast<StereoControl*>(PanelViews(panel)[kScopeView]);
}
LoudnessOverTimeControl* VorsintEditor::Loudness(int panel) const
{
  return static_cast<LoudnessOverTimeControl*>(PanelViews(panel)[kLoudnessView]);
}
WaveformControl* VorsintEditor::Waveform(int panel) const
{
  return static_cast<WaveformControl*>(PanelViews(panel)[kWaveformView]);
}

std::array<IControl*, VorsintEditor::kDrawnControls> VorsintEditor::DrawnControls() const
{
  std::array<IControl*, kDrawnControls> drawn{};
  size_t n = 0;
  for (int panel = 0; panel < layout::kPanelCount; ++panel)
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

// Everything that takes time (the bitmap, the controls' drawing storage, the transforms, the
// feeds' storage) is made before the instance lock is taken; under it the feeds start, so
// that the next block feeds complete storage.
void VorsintEditor::Open()
{
  if (drawnOn)
    drawnOn->PrepareDrawing();
  for (IControl* control : DrawnControls())
    if (control)
      control->OpenDrawing();
  if (!plugin || !feeds)
    return;
  feeds->PrepareStorage();
  std::lock_guard<InstanceLock> lock(plugin->Mutex());
  feeds->StartFeeding();
}

// The reverse: under the lock the feeds stop and their storage leaves the audio side's reach,
// which no block can still be writing into once the lock is held; it is released after. The
// graphics' bitmap goes last, or with the window while the host's window still shows it.
void VorsintEditor::Close()
{
  if (plugin && feeds)
  {
    std::lock_guard<InstanceLock> lock(plugin->Mutex());
    feeds->StopFeeding();
  }
  for (IControl* control : DrawnControls())
    if (control)
      control->CloseDrawing();
  if (feeds)
    feeds->ReleaseStorage();
  if (drawnOn)
    drawnOn->ReleaseDrawing();
}
