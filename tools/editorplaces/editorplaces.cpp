// Prints where a user clicks in Vorsint's editor, one place a line, in editor pixels:
//
//   value-box NAME X,Y              the centre of a parameter's value box (host name)
//   view-menu PANEL header X,Y      the centre of a panel's view-menu header (0 left, 1 right)
//   view-menu PANEL LABEL X,Y       the centre of a view-menu row, once the menu is open
//
// The places are read from the controls of an editor built here, as the plug-in builds it,
// so a script that clicks them follows every change of the layout or the menus.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "plugin/Vorsint.h"
#include "plugin/editor/boxes/EditableTextBox.h"
#include "plugin/editor/menus/DropDownMenu.h"

namespace
{

const char kUsage[] = "usage: editorplaces\n"
                      "prints where a user clicks in Vorsint's editor (x,y in editor pixels):\n"
                      "  value-box NAME X,Y          the centre of a parameter's value box\n"
                      "  view-menu PANEL header X,Y  the centre of a panel's view-menu header\n"
                      "  view-menu PANEL VIEW X,Y    the centre of a view-menu row (menu open)\n"
                      "PANEL is 0 for the left panel, 1 for the right one.\n";

intptr_t SilentHost(AEffect*, int32_t, int32_t, intptr_t, void*, float) { return 0; }

int Centre(double from, double to) { return static_cast<int>(std::floor((from + to) / 2.0)); }

}  // namespace

int main(int argc, char** argv)
{
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
  {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 1)
  {
    std::fputs(kUsage, stderr);
    return 2;
  }

  Vorsint plug(&SilentHost);
  VorsintEditor& editor = plug.Editor();
  for (int32_t index = 0; index < kParamCount; ++index)
  {
    const IRECT& box = editor.ValueBox(index)->GetRECT();
    std::printf("value-box %s %d,%d\n", plug.GetParam(index)->ParamName(), Centre(box.L, box.R),
                Centre(box.T, box.B));
  }
  for (int panel = 0; panel < layout::kPanelCount; ++panel)
  {
    const DropDownMenu& menu = *editor.ViewMenu(panel);
    const int x = Centre(menu.GetRECT().L, menu.GetRECT().R);
    const double top = menu.Top(), row = menu.RowHeight();
    std::printf("view-menu %d header %d,%d\n", panel, x,
                static_cast<int>(std::lround(top + row / 2)));
    for (int32_t i = 0; i < menu.ItemCount(); ++i)
      std::printf("view-menu %d %s %d,%d\n", panel, menu.Item(i).label.c_str(), x,
                  static_cast<int>(std::lround(top + (i + 1.5) * row)));
  }
  return 0;
}
