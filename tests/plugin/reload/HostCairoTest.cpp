// A host that draws with cairo itself, as GTK hosts do, unloads the plug-in after its editor
// was shown. cairo keeps the plug-in's released font faces among its cached fonts and frees
// them later, from the host's own drawing, through the plug-in's code: that code must still
// be there. Before the plug-in stayed loaded, the host crashed here.
#include <cairo.h>

#include <string>

#include <gtest/gtest.h>

#include "tools/plughost/PluginLoader.h"

namespace
{

TEST(PluginReload, AHostThatDrawsWithCairoOutlivesTheUnloadedPluginsFonts)
{
  for (int cycle = 0; cycle < 3; ++cycle)
  {
    PluginLoader plugin;
    std::string error;
    ASSERT_TRUE(plugin.Load(VORSINT_PLUGIN_PATH, &error)) << error;
    plugin.Open(48000, 512);
    plugin.Dispatch(effEditOpen);  // headless: draws the editor whole, then finds no window
    plugin.Dispatch(effEditClose);
  }

  // Text in many sizes: more fonts than cairo keeps, so it lets the plug-in's go.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
  cairo_t* cr = cairo_create(surface);
  for (int size = 0; size < 600; ++size)
  {
    cairo_set_font_size(cr, 5.0 + size * 0.25);
    cairo_move_to(cr, 2.0, 40.0);
    cairo_show_text(cr, "x");
  }
  EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

}  // namespace
