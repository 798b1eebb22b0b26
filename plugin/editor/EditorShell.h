#pragma once

#include <array>
#include <memory>

#include "platform/graphics/IRECT.h"
#include "plugin/ParamSpec.h"

class EditableTextBox;
class IGraphics;
class IKnobMultiControl;
class IPluginBase;
struct ParamLink;

// The editor's frame: the graphics with its drawing context, background, font and knob
// strip, and the knob section at its left edge (per parameter a caption, a film-strip knob
// and a value box).

constexpr int kEditorWidth = 950;
constexpr int kEditorHeight = 400;
constexpr int kEditorFrameRate = 120;
constexpr const char* kBundleId = "com.Quenbarrow.vst.Vorsint";
constexpr const char* kFontFile = "/Library/Fonts/Futura.ttc";
constexpr int kBackgroundId = 102;
constexpr const char* kBackgroundFile = "resources/img/background.png";
constexpr int kKnobId = 101;
constexpr const char* kKnobFile = "resources/img/knob.png";
constexpr int kKnobFrames = 60;
constexpr double kKnobGearing = 4.0;

// Makes the graphics (fps <= 0 means 120) with the bundle identifier, and a drawing context
// that the plug-in core keeps (and deletes) as the plug-in's drawing context.
std::unique_ptr<IGraphics> CreateGraphics(IPluginBase* plug, int width, int height, int fps);

// One row of the knob section's layout, in the order of the parameter table (kParamSpecs):
// the order of the value boxes, the links and the captions.
struct KnobSectionRow
{
  ParamIndex index;
  int knobX, knobY;           // top left of the knob; its size is one frame of the strip
  const char* caption;
  IRECT captionRect;
  IRECT boxRect;
  const char* suffix;         // appended to the value text
  int decimals;
};

extern const std::array<KnobSectionRow, kParamCount> kKnobSectionRows;

// Position of a parameter in kKnobSectionRows (and so in the value boxes and links); -1 for
// an index that is not a parameter.
int KnobSectionPosition(int paramIndex);

// The controls of the knob section the plug-in talks to: knobs by parameter index; value
// boxes and links in the order of kKnobSectionRows. The plug-in owns the links; the graphics
// owns the controls.
struct KnobSection
{
  std::array<IKnobMultiControl*, kParamCount>* knobs;
  std::array<EditableTextBox*, kParamCount>* valueBoxes;
  std::array<std::unique_ptr<ParamLink>, kParamCount>* paramLinks;
};

// Builds the first half of the editor for plug (whose parameters are defined): the graphics
// at 120 frames a second, the background, the font, the knob strip, the knobs, the links and
// the boxes and captions, added as background, then per row caption, knob, value box. The
// graphics is not attached to the plug-in yet.
std::unique_ptr<IGraphics> BuildEditorShell(IPluginBase* plug, const KnobSection& out);

// The parameter-change hook's part: the link takes the current value of its parameter and
// the box shows it. Null arguments do nothing.
void RefreshValueBox(ParamLink* link, EditableTextBox* box);
