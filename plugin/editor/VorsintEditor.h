#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "plugin/ParamSpec.h"
#include "plugin/editor/EditorLayout.h"
#include "plugin/editor/ParamLink.h"

class ClickthroughLayer;
class DDPresetMenu;
class DropDownMenu;
class EditableTextBox;
class IControl;
class IGraphics;
class IKnobMultiControl;
class IPluginBase;
class KneeControl;
class LoudnessOverTimeControl;
class PeakMeterControl;
class SpectrumControl;
class StereoControl;
class VisualizerBase;
class WaveformControl;

// Makes the graphics (fps <= 0 means 120) with the bundle identifier, and a drawing context
// that the plug-in core keeps (and deletes) as the plug-in's drawing context.
std::unique_ptr<IGraphics> CreateGraphics(IPluginBase* plug, int width, int height, int fps);

// The editor of the plug-in: it builds the controls onto the graphics and keeps plain
// pointers to those the plug-in talks to (the graphics owns the controls), owns the parameter
// links, refreshes the editor's copies of a changed parameter, and tells the analysis feed
// what is on screen. Every per-parameter array is indexed by ParamIndex; per-panel arrays by
// panel (0 left, 1 right).
class VorsintEditor
{
public:
  static constexpr int kPanels = layout::kPanelCount;

  VorsintEditor();
  ~VorsintEditor();
  VorsintEditor(const VorsintEditor&) = delete;
  VorsintEditor& operator=(const VorsintEditor&) = delete;

  // Builds the whole editor for plug, whose parameters are defined: the graphics at 120
  // frames a second with its drawing context, background, font and knob strip, the knob
  // section, the two analysis panels with their view menus, the meter, the click-forwarding
  // layer and the factory-setting menu. The graphics is not attached yet.
  std::unique_ptr<IGraphics> Build(IPluginBase* plug);

  // The values the views show before the host opens the plug-in: the current threshold and
  // ratio, copied into the Knee and Loudness views (once the graphics is attached).
  void CopyThresholdAndRatio(double thresholdDb, double ratio);

  // The parameter-change hook's refreshes of the editor for one parameter, whose value is
  // given in parameter units, on whichever thread changed it, under the instance lock: the
  // link's value (which the value box shows), the meter's copies and, while the editor is
  // open, the views'. Only atomic stores: nothing is formatted, allocated or waited for.
  void RefreshParam(int32_t index, double value);

  // Outside the process call, when the host announces its sample rate or block size.
  void PrepareForAudio(double sampleRate, int32_t maxBlockLength);

  // Whether the editor's window is open: while it is not, the feed skips work that only
  // serves drawing. Opening makes the drawing bitmap and the views' and the meter's drawing
  // storage before the feed starts feeding them; closing releases them after the feed has
  // stopped (the bitmap once no window shows it). Called from the host's editor open and
  // close calls on the editor's thread, without the instance lock: it is taken only to hand
  // the feeds' storage over and back and to set the flag.
  void SetOpen(bool open);
  bool IsOpen() const { return editorOpen.load(std::memory_order_relaxed); }

  IKnobMultiControl* Knob(int32_t index) const { return knobs[Slot(index)]; }
  EditableTextBox* ValueBox(int32_t index) const { return valueBoxes[Slot(index)]; }
  ParamLink* Link(int32_t index) const { return paramLinks[Slot(index)].get(); }
  KneeControl* Knee(int panel) const { return kneeViews[Panel(panel)]; }
  SpectrumControl* Spectrum(int panel) const { return spectrumViews[Panel(panel)]; }
  StereoControl* Scope(int panel) const { return scopeViews[Panel(panel)]; }
  LoudnessOverTimeControl* Loudness(int panel) const { return loudnessViews[Panel(panel)]; }
  WaveformControl* Waveform(int panel) const { return waveformViews[Panel(panel)]; }
  PeakMeterControl* Meter() const { return peakMeter; }
  DropDownMenu* ViewMenu(int panel) const { return viewMenus[Panel(panel)]; }
  DDPresetMenu* PresetMenu() const { return presetMenu; }
  ClickthroughLayer* ClickLayer() const { return clickLayer; }
  // A panel's five views: Knee, Loudness, Spectrum, Scope, Waveform (null before Build).
  std::array<VisualizerBase*, 5> PanelViews(int panel) const;

private:
  static size_t Slot(int32_t index) { return static_cast<size_t>(index); }
  static size_t Panel(int panel) { return static_cast<size_t>(panel); }

  void BuildKnobSection(IPluginBase* plug, IGraphics& graphics);
  void BuildPanel(IPluginBase* plug, IGraphics& graphics, int panel);
  void BuildMeter(IPluginBase* plug, IGraphics& graphics);
  void BuildPresetSection(IPluginBase* plug, IGraphics& graphics);
  void Open();
  void Close();
  // Five views a panel, the meter and the menus keep drawing-only storage.
  static constexpr size_t kDrawnControls = kPanels * 5 + 1 + kPanels + 1;
  std::array<IControl*, kDrawnControls> DrawnControls() const;
  // The views' copies of one parameter (Knee and Loudness: threshold, ratio, mix).
  void ShowParamInViews(int32_t index, double value);

  std::array<IKnobMultiControl*, kParamCount> knobs{};
  std::array<EditableTextBox*, kParamCount> valueBoxes{};
  std::array<std::unique_ptr<ParamLink>, kParamCount> paramLinks;
  std::array<KneeControl*, kPanels> kneeViews{};
  std::array<SpectrumControl*, kPanels> spectrumViews{};
  std::array<StereoControl*, kPanels> scopeViews{};
  std::array<LoudnessOverTimeControl*, kPanels> loudnessViews{};
  std::array<WaveformControl*, kPanels> waveformViews{};
  std::array<DropDownMenu*, kPanels> viewMenus{};
  PeakMeterControl* peakMeter = nullptr;
  IGraphics* drawnOn = nullptr;   // made by Build, owned by the plug-in
  IPluginBase* plugin = nullptr;  // whose instance lock the opening and closing take
  ClickthroughLayer* clickLayer = nullptr;
  DDPresetMenu* presetMenu = nullptr;
  std::atomic<bool> editorOpen{false};
};
