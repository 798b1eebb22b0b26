#pragma once

// Where a user clicks in the editor to reach its menus (the centres of the view menus'
// headers and rows, and of the factory-setting menu's header) and the panels' strip buttons,
// for window and thread tests.
namespace editor_places
{

enum View
{
  kKnee = 0,
  kLoudness = 1,
  kSpectrum = 2,
  kScope = 3,
  kWaveform = 4
};

constexpr int kViewMenuX[2] = {260, 630};  // left panel, right panel
constexpr int kViewMenuHeaderY = 42;
constexpr int ViewRowY(View view) { return 64 + 19 * view; }

// The strip's round buttons, left to right, at the rings' centres: the panel's left edge
// plus 1/15, 4/15, ... of its 355-pixel width, rounded.
enum StripButton
{
  kLeftButton = 0,
  kRightButton = 1,
  kBothButton = 2,
  kInButton = 3,
  kOutButton = 4
};
constexpr int kPanelLeft[2] = {210, 580};
constexpr int kStripY = 377;
constexpr int StripButtonX(int panel, StripButton button)
{
  return kPanelLeft[panel] + (355 * (1 + 3 * button) + 7) / 15;
}

constexpr int kPresetMenuX = 60;
constexpr int kPresetMenuHeaderY = 44;
constexpr int PresetRowY(int row) { return 64 + 19 * row; }

}  // namespace editor_places
