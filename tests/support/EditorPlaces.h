#pragma once

// Where a user clicks in the editor to reach its menus (the centres of the view menus'
// headers and rows, and of the factory-setting menu's header), for window tests.
namespace editor_places
{

enum View { kKnee = 0, kLoudness = 1, kSpectrum = 2, kScope = 3, kWaveform = 4 };

constexpr int kViewMenuX[2] = {260, 630};   // left panel, right panel
constexpr int kViewMenuHeaderY = 42;
constexpr int ViewRowY(View view) { return 64 + 19 * view; }

constexpr int kPresetMenuX = 60;
constexpr int kPresetMenuHeaderY = 44;
constexpr int PresetRowY(int row) { return 64 + 19 * row; }

}  // namespace editor_places
