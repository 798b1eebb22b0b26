#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "plugin/ParamSpec.h"
#include "plugin/editor/EditorLayout.h"
#include "plugin/editor/ParamLink.h"

class AnalysisFeeds;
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

// The editor of the plug-in: it builds the controls onto the graphics, each view and the meter
// with the reading end of its feed (the plug-in's AnalysisFeeds), and keeps plain pointers to
// those the plug-in talks to (the graphics owns the controls); it owns the parameter links,
// hands a changed parameter's value to its value box, and makes and releases the drawing
// storage and the feeds' storage as the editor opens and closes. Every per-parameter array is
// indexed by ParamIndex; per-panel arrays by panel (0 left, 1 right).
class VorsintEditor
{
public:
  // A panel's views, in the order of its view menu.
  enum PanelView : size_t
  {
    kKneeView,
    kLoudnessView,
    kSpectrumView,
    kScopeView,
    kWaveformView,
    kViewCount
  };
  using PanelViewList = std::array<VisualizerBase*, kViewCount>;

  VorsintEditor();
  ~VorsintEditor();
  VorsintEditor(const VorsintEditor&) = delete;
  VorsintEditor& operator=(const VorsintEditor&) = delete;

  // Builds the whole editor for plug, whose parameters are defined, over the plug-in's feeds
  // (which outlive the editor): the graphics at 120 frames a second with its drawing context,
  // background, font and knob strip, the knob section, the two analysis panels with their
  // view menus, the meter, the click-forwarding layer and the factory-setting menu. The
  // graphics is not attached yet.
  std::unique_ptr<IGraphics> Build(IPluginBase* plug, AnalysisFeeds& feeds);

  // The parameter-change hook's refresh of the editor for one parameter, whose value is given
  // in parameter units, on whichever thread changed it, under the instance lock: the value
  // box's value, one atomic store (the box formats it when it draws). The displays of the
  // curve read the plug-in's curve record themselves.
  void RefreshParam(int32_t index, double value);

  // Whether the editor's window is open: while it is not, the feeds skip work that only
  // serves drawing. Opening makes the drawing bitmap, the controls' drawing storage and the
  // feeds' storage before the feeds start; closing releases them after the feeds have
  // stopped (the bitmap once no window shows it). Called from the host's editor open and
  // close calls on the editor's thread, without the instance lock: it is taken only to hand
  // the feeds' storage over and back.
  void SetOpen(bool open);
  bool IsOpen() const;

  IKnobMultiControl* Knob(int32_t index) const { return knobs[Slot(index)]; }
  EditableTextBox* ValueBox(int32_t index) const { return valueBoxes[Slot(index)]; }
  ParamLink* Link(int32_t index) const { return paramLinks[Slot(index)].get(); }
  KneeControl* Knee(int panel) const;
  SpectrumControl* Spectrum(int panel) const;
  StereoControl* Scope(int panel) const;
  LoudnessOverTimeControl* Loudness(int panel) const;
  WaveformControl* Waveform(int panel) const;
  PeakMeterControl* Meter() const { return peakMeter; }
  DropDownMenu* ViewMenu(int panel) const { return viewMenus[Panel(panel)]; }
  DDPresetMenu* PresetMenu() const { return presetMenu; }
  ClickthroughLayer* ClickLayer() const { return clickLayer; }
  // A panel's views in PanelView order (null before Build).
  const PanelViewList& PanelViews(int panel) const { return panelViews[Panel(panel)]; }

private:
  static size_t Slot(int32_t index) { return static_cast<size_t>(index); }
  static size_t Panel(int panel) { return static_cast<size_t>(panel); }

  void BuildKnobSection(IPluginBase* plug, IGraphics& graphics);
  void BuildPanel(IPluginBase* plug, IGraphics& graphics, int panel);
  void BuildMeter(IPluginBase* plug, IGraphics& graphics);
  void BuildPresetSection(IPluginBase* plug, IGraphics& graphics);
  void Open();
  void Close();
  // Every view of a panel, the meter and the menus keep drawing-only storage.
  static constexpr size_t kDrawnControls = layout::kPanelCount * kViewCount + 1 +
                                           layout::kPanelCount + 1;
  std::array<IControl*, kDrawnControls> DrawnControls() const;

  std::array<IKnobMultiControl*, kParamCount> knobs{};
  std::array<EditableTextBox*, kParamCount> valueBoxes{};
  std::array<std::unique_ptr<ParamLink>, kParamCount> paramLinks;
  std::array<PanelViewList, layout::kPanelCount> panelViews{};
  std::array<DropDownMenu*, layout::kPanelCount> viewMenus{};
  PeakMeterControl* peakMeter = nullptr;
  IGraphics* drawnOn = nullptr;    // made by Build, owned by the plug-in
  IPluginBase* plugin = nullptr;   // whose instance lock the opening and closing take
  AnalysisFeeds* feeds = nullptr;  // the plug-in's
  ClickthroughLayer* clickLayer = nullptr;
  DDPresetMenu* presetMenu = nullptr;
};
