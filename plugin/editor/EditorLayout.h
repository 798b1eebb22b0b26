#pragma once

#include "platform/graphics/IRECT.h"

// Where everything of the editor stands, in editor pixels, and the editor's resources.
namespace layout
{

constexpr int kEditorWidth = 950;
constexpr int kEditorHeight = 400;
constexpr int kFrameRate = 120;
constexpr const char* kBundleId = "com.Quenbarrow.vst.Vorsint";
constexpr const char* kFontFile = "/Library/Fonts/Futura.ttc";
constexpr int kBackgroundId = 102;
constexpr const char* kBackgroundFile = "resources/img/background.png";
constexpr int kKnobId = 101;
constexpr const char* kKnobFile = "resources/img/knob.png";
constexpr int kKnobFrames = 60;
constexpr double kKnobGearing = 4.0;
// A knob takes the mouse on 50 x 50 pixels from its origin. Its frames are wider: the art
// is centred on the axis of its caption and value box, 35 pixels in, and its arc reaches
// past the 50.
constexpr int kKnobSize = 50;

// The knob section: two columns 60 pixels apart, three rows 115 apart. A caption starts 10
// pixels above its knob, a value box 65 pixels below the knob's top.
constexpr int kKnobColumnStep = 60;
constexpr int kKnobRowStep = 115;
constexpr int kKnobTop = 70;
constexpr int KnobX(int column) { return column * kKnobColumnStep; }
constexpr int KnobY(int row) { return kKnobTop + row * kKnobRowStep; }
inline IRECT KnobRect(int column, int row)
{
  return IRECT(KnobX(column), KnobY(row), KnobX(column) + kKnobSize, KnobY(row) + kKnobSize);
}
inline IRECT CaptionRect(int column, int row)
{
  return IRECT(KnobX(column), KnobY(row) - 10, KnobX(column) + 70, KnobY(row) + 10);
}
inline IRECT ValueBoxRect(int column, int row)
{
  return IRECT(KnobX(column) + 5, KnobY(row) + 65, KnobX(column) + 65, KnobY(row) + 80);
}

// The analysis panels: five views stacked at one rectangle, and the panel's view menu.
constexpr int kPanelCount = 2;
inline IRECT PanelRect(int panel)
{
  return panel == 0 ? IRECT(210, 32, 565, 385) : IRECT(580, 32, 935, 385);
}
inline IRECT ViewMenuRect(int panel)
{
  return panel == 0 ? IRECT(210, 32, 310, 150) : IRECT(580, 32, 680, 150);
}

// The meter between the knob section and the left panel.
inline IRECT MeterRect() { return IRECT(132, 33, 195, 386); }

// The factory-setting menu and the click-forwarding layer under it, over the four upper knobs.
inline IRECT PresetSectionRect() { return IRECT(10, 33, 115, 280); }

}  // namespace layout
