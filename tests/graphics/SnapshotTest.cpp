#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "TestControls.h"
#include "TestDelegate.h"
#include "platform/cairo/vcairo_context.h"
#include "platform/graphics/IKnobMultiControl.h"

TEST(Snapshot, BackgroundKnobAndOwnControlLandWhereTheyShouldAndThePictureIsSaved)
{
  TestDelegate plug;
  vcairo_context context(&plug);
  context.load_font_file("/Library/Fonts/Futura.ttc");
  IGraphics g(&plug, 80, 40, 0);
  g.SetBundleId("com.Quenbarrow.vst.Vorsint");
  g.SetBackgroundBitmap(102, "test/background.png");  // 40 x 20: the lower half stays black
  IBitmap strip = g.LoadBitmapResource(101, "test/strip3.png", 3, false);
  auto* knob = new IKnobMultiControl(&plug, 2, 2, 0, strip);
  g.AddControl(knob);
  // A caption in the editor's style: a green plate, its text at the top.
  auto* plate = new Plate(&plug, &context, IRECT(4, 22, 76, 38), "Vorsint", 10);
  plate->fill[0] = 0.5;
  plate->fill[1] = 0.8;
  plate->fill[2] = 0.5;
  plate->ink[0] = plate->ink[1] = plate->ink[2] = 0.0;
  plate->textRect = IRECT(4, 22, 76, 34);
  g.AddControl(plate);
  g.PrepareDrawing();
  context.create_surface(&g);
  g.PushParameterToControls(0, 1.0, true);
  ASSERT_TRUE(g.Tick(nullptr));

  EXPECT_STREQ(g.BundleId(), "com.Quenbarrow.vst.Vorsint");
  EXPECT_EQ(g.PixelAt(10, 10), 0xFF282828u);  // background, left half
  EXPECT_EQ(g.PixelAt(30, 10), 0xFF000080u);  // background, right half
  EXPECT_EQ(g.PixelAt(3, 3), 0xFF0000FFu);    // knob: last frame
  EXPECT_EQ(g.PixelAt(1, 1), 0xFF282828u);    // just outside the knob
  EXPECT_EQ(g.PixelAt(20, 36), 0xFF80CC80u);  // the plate, below its text
  EXPECT_EQ(g.PixelAt(2, 30), 0xFF000000u);   // beside the plate: nothing drawn there
  int dark = 0;
  for (int y = 22; y < 34; ++y)
    for (int x = 4; x < 76; ++x)
      dark += (g.PixelAt(x, y) & 0xFF) < 64;
  EXPECT_GT(dark, 5);  // the text

  const std::string path = std::string(VORSINT_TEST_OUTPUT_DIR) + "/graphics_snapshot.png";
  std::remove(path.c_str());
  ASSERT_TRUE(g.WritePng(path.c_str()));
  cairo_surface_t* back = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(back), 80);
  EXPECT_EQ(cairo_image_surface_get_height(back), 40);
  cairo_surface_destroy(back);
  EXPECT_FALSE(g.WritePng("/nonexistent-dir/x.png"));
}
