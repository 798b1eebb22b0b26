#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "TestDelegate.h"
#include "platform/cairo/LayerCache.h"
#include "platform/cairo/vcairo_context.h"
#include "platform/cairo/vcairo_font.h"
#include "platform/cairo/vcairo_gui.h"
#include "platform/cairo/vcairo_text_painter.h"
#include "platform/graphics/IControl.h"
#include "platform/graphics/IGraphics.h"

namespace
{

constexpr const char* kMissingFont = "/Library/Fonts/Futura.ttc";

// An own control in the editor's style: IControl first, the drawing mix-in second.
class OwnControl : public IControl, public vcairo_gui
{
public:
  OwnControl(IEditorDelegate* plug, vcairo_context* context, const IRECT& r)
      : IControl(plug, r), vcairo_gui(context, this)
  {}
  bool Draw(IGraphics*) override
  {
    begin_draw();
    cairo_t* cr = get_cairo();
    cairo_set_source_rgba(cr, 0, 0, 1, 1);
    cairo_paint(cr);  // the clip keeps this inside the control
    end_draw();
    if (paintEverythingAfter)
    {  // misbehaves: the pass must still keep it in its area
      cairo_set_source_rgba(cr, 1, 0, 0, 1);
      cairo_paint(cr);
    }
    return true;
  }
  bool paintEverythingAfter = false;
};

struct Ink
{
  int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};

class CairoLayer : public ::testing::Test
{
protected:
  void SetUp() override
  {
    g.PrepareDrawing();
    context.load_font_file(kMissingFont);
    context.create_surface(&g);
    ASSERT_NE(context.get_cairo(), nullptr);
    ASSERT_EQ(context.get_surface() != nullptr, true);
    Clear();
  }

  void Clear()
  {
    cairo_t* cr = context.get_cairo();
    cairo_reset_clip(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_paint(cr);
  }

  Ink InkBox()
  {
    cairo_surface_flush(context.get_surface());
    Ink ink;
    for (int y = 0; y < g.Height(); ++y)
      for (int x = 0; x < g.Width(); ++x)
        if (((g.PixelAt(x, y) >> 16) & 0xFF) < 160)
        {
          ink.minX = std::min(ink.minX, x);
          ink.maxX = std::max(ink.maxX, x);
          ink.minY = std::min(ink.minY, y);
          ink.maxY = std::max(ink.maxY, y);
        }
    return ink;
  }

  TestDelegate plug;
  IGraphics g{&plug, 200, 100, 0};
  vcairo_context context{&plug};
};

}  // namespace

TEST_F(CairoLayer, TextIsPlacedInItsRectangleByAlignment)
{
  const IRECT box(50, 30, 150, 70);
  vcairo_text_painter painter(&context);
  ASSERT_TRUE(painter.uses_shared_face());
  struct Case
  {
    int h, v;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, "HH"}, {1, 0, "HH"}, {2, 0, "HH"}, {2, 1, "HH"}, {2, 2, "Hg"},
  };
  for (const Case& c : cases)
  {
    Clear();
    cairo_set_source_rgba(context.get_cairo(), 0, 0, 0, 1);
    painter.draw_text(context.get_cairo(), c.text, box, c.h, c.v, 20);
    const Ink ink = InkBox();
    ASSERT_GE(ink.maxX, 0) << "no ink for " << c.h << "/" << c.v;
    const double cx = (ink.minX + ink.maxX + 1) / 2.0, cy = (ink.minY + ink.maxY + 1) / 2.0;
    SCOPED_TRACE(std::to_string(c.h) + "/" + std::to_string(c.v) + " ink " +
                 std::to_string(ink.minX) + "," + std::to_string(ink.minY) + " " +
                 std::to_string(ink.maxX) + "," + std::to_string(ink.maxY));
    switch (c.h)
    {
    case 0:
      EXPECT_GE(ink.minX, box.L);
      EXPECT_LE(ink.minX, box.L + 4);
      break;
    case 1:
      EXPECT_LT(ink.maxX, box.R);
      EXPECT_GE(ink.maxX, box.R - 5);
      break;
    case 2: EXPECT_NEAR(cx, 100.0, 2.0); break;
    }
    switch (c.v)
    {
    case 0: EXPECT_NEAR(cy, 50.0, 4.0); break;
    case 1:
      EXPECT_GE(ink.minY, box.T);
      EXPECT_LE(ink.minY, box.T + 1);
      break;
    case 2:
      EXPECT_LT(ink.maxY, box.B);
      EXPECT_GE(ink.maxY, box.B - 2);
      break;
    }
  }
}

// Value texts such as -6.00 dB are drawn at 11 pixels: the decimal point must stand clear of
// the digits on both sides, whatever face stands in for the editor's font.
TEST_F(CairoLayer, DecimalPointStandsApartFromTheDigits)
{
  vcairo_text_painter painter(&context);
  for (const char* text : {"0.0", "6.00"})
  {
    SCOPED_TRACE(text);
    Clear();
    cairo_set_source_rgba(context.get_cairo(), 0, 0, 0, 1);
    painter.draw_text(context.get_cairo(), text, IRECT(20, 20, 120, 40), 2, 0, 11);
    cairo_surface_flush(context.get_surface());
    // Separate runs of inked columns: one per digit and one for the point.
    int runs = 0;
    bool inRun = false;
    for (int x = 0; x < g.Width(); ++x)
    {
      bool ink = false;
      for (int y = 0; y < g.Height() && !ink; ++y)
        ink = ((g.PixelAt(x, y) >> 16) & 0xFF) < 200;
      if (ink && !inRun)
        ++runs;
      inRun = ink;
    }
    EXPECT_EQ(runs, static_cast<int>(std::string(text).size()));
  }
}

TEST_F(CairoLayer, MissingFontFileFallsBackToAStandInFace)
{
  EXPECT_TRUE(context.font_loaded());
  ASSERT_NE(context.font_face(), nullptr);
  const std::string file = context.font_file();
  EXPECT_NE(file, kMissingFont);
  char expected[512];
  ASSERT_TRUE(vcairo_resolve_font_file(kMissingFont, expected, sizeof expected));
  EXPECT_EQ(file, expected);
  // This machine has no Futura; the geometric stand-in comes next.
  char futura[512];
  if (!vcairo_resolve_font_file(nullptr, futura, sizeof futura) ||
      std::string(futura).find("utura") == std::string::npos)
  {
    EXPECT_NE(file.find("eteckna"), std::string::npos) << file;
  }

  // The stand-in draws every character the editor's texts use (no missing-glyph boxes).
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_matrix_t size, identity;
  cairo_matrix_init_scale(&size, 12, 12);
  cairo_matrix_init_identity(&identity);
  cairo_scaled_font_t* font = cairo_scaled_font_create(context.font_face(), &size, &identity,
                                                       options);
  const char* ascii =
      " !\"#$%&'()*+,-./"
      "0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  ASSERT_EQ(cairo_scaled_font_text_to_glyphs(font, 0, 0, ascii, -1, &glyphs, &count, nullptr,
                                             nullptr, nullptr),
            CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(count, 95);
  for (int i = 0; i < count; ++i)
    EXPECT_NE(glyphs[i].index, 0ul) << "no glyph for '" << ascii[i] << "'";
  cairo_glyph_free(glyphs);
  cairo_scaled_font_destroy(font);
  cairo_font_options_destroy(options);

  // A file that exists is taken as it is.
  vcairo_context direct(nullptr);
  direct.load_font_file(expected);
  EXPECT_STREQ(direct.font_file(), expected);
}

TEST(CairoFonts, FaceIsMarkedLoadedWhenTheFileIsNoFontAndPaintersOnlyTakeAFaceLoadedBefore)
{
  vcairo_context context(nullptr);
  vcairo_text_painter early(&context);
  EXPECT_FALSE(context.font_loaded());
  context.load_font_file(VORSINT_TEST_DATA_DIR "/not_a_png.txt");
  EXPECT_TRUE(context.font_loaded());
  // Not a font: the stand-in is taken instead.
  EXPECT_NE(context.font_face(), nullptr);
  EXPECT_STRNE(context.font_file(), VORSINT_TEST_DATA_DIR "/not_a_png.txt");
  vcairo_text_painter late(&context);
  EXPECT_FALSE(early.uses_shared_face());
  EXPECT_TRUE(late.uses_shared_face());

  // Both draw; the early one in cairo's own sans face.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 60, 30);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  early.draw_text(cr, "Ab", IRECT(0, 0, 60, 30), 2, 0, 14);
  early.draw_text(cr, nullptr, IRECT(0, 0, 60, 30), 2, 0, 14);
  cairo_surface_flush(s);
  int lit = 0;
  const unsigned char* data = cairo_image_surface_get_data(s);
  for (int i = 0; i < cairo_image_surface_get_stride(s) * 30; ++i)
    lit += data[i] != 0;
  EXPECT_GT(lit, 0);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

TEST_F(CairoLayer, ShapesAddClosedPathsWithoutDrawing)
{
  OwnControl control(&plug, &context, IRECT(0, 0, 200, 100));
  cairo_t* cr = control.get_cairo();
  cairo_new_path(cr);
  control.rounded_rectangle(10, 10, 40, 20, 4);
  control.circle(100, 50, 10);
  control.triangle(150, 10, 190, 10, 170, 40);
  cairo_path_t* path = cairo_copy_path(cr);
  int closes = 0, moves = 0;
  for (int i = 0; i < path->num_data; i += path->data[i].header.length)
  {
    closes += path->data[i].header.type == CAIRO_PATH_CLOSE_PATH;
    moves += path->data[i].header.type == CAIRO_PATH_MOVE_TO;
  }
  cairo_path_destroy(path);
  EXPECT_EQ(closes, 3);
  EXPECT_GE(moves, 3);
  double x1, y1, x2, y2;
  cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
  EXPECT_NEAR(x1, 10, 0.01);
  EXPECT_NEAR(y1, 10, 0.01);
  EXPECT_NEAR(x2, 190, 0.01);
  EXPECT_NEAR(y2, 60, 0.01);
  cairo_new_path(cr);
  EXPECT_EQ(InkBox().maxX, -1);  // nothing was drawn
}

TEST_F(CairoLayer, BeginDrawClipsToTheControlAndEndDrawResetsTheClip)
{
  OwnControl control(&plug, &context, IRECT(20, 10, 40, 30));
  control.Draw(&g);  // outside a pass: on the whole bitmap
  const Ink ink = InkBox();
  EXPECT_EQ(ink.minX, 20);
  EXPECT_EQ(ink.minY, 10);
  EXPECT_EQ(ink.maxX, 39);
  EXPECT_EQ(ink.maxY, 29);
  control.paintEverythingAfter = true;
  control.Draw(&g);
  EXPECT_EQ(g.PixelAt(199, 99), 0xFFFF0000u);
}

TEST_F(CairoLayer, OwnControlsDrawInsideTheAreaOfTheRedrawPass)
{
  auto* rogue = new OwnControl(&plug, &context, IRECT(0, 0, 100, 100));
  auto* neighbour = new OwnControl(&plug, &context, IRECT(90, 0, 110, 10));
  g.AddControl(rogue);
  g.AddControl(neighbour);
  ASSERT_TRUE(g.Tick(nullptr));
  EXPECT_EQ(g.PixelAt(50, 50), 0xFF0000FFu);
  EXPECT_EQ(g.PixelAt(105, 5), 0xFF0000FFu);
  EXPECT_EQ(g.PixelAt(120, 50), 0xFF000000u);  // beside them: background

  // The rogue paints everything after its clip reset. Only the neighbour asks for a
  // redraw: the rogue is drawn in that pass (it overlaps) but must not reach past it.
  rogue->paintEverythingAfter = true;
  neighbour->SetDirty();
  IRECT redrawn;
  ASSERT_TRUE(g.Tick(&redrawn));
  EXPECT_EQ(redrawn, IRECT(90, 0, 110, 10));
  EXPECT_EQ(g.PixelAt(50, 50), 0xFF0000FFu);
  EXPECT_EQ(g.PixelAt(95, 50), 0xFF0000FFu);
  EXPECT_EQ(g.PixelAt(120, 50), 0xFF000000u);
  EXPECT_EQ(g.PixelAt(199, 99), 0xFF000000u);
  EXPECT_EQ(g.PixelAt(105, 5), 0xFF0000FFu);  // the neighbour was drawn after the rogue
}

TEST(CairoContext, BundleIdIsBoundedAndGraphicsAndContextMayGoInEitherOrder)
{
  TestDelegate plug;
  vcairo_context context(&plug);
  const std::string longId(500, 'q');
  context.set_bundle_id(longId.c_str());
  EXPECT_EQ(std::string(context.bundle_id()), longId.substr(0, 127));
  context.set_bundle_id("com.Quenbarrow.vst.Vorsint");
  EXPECT_STREQ(context.bundle_id(), "com.Quenbarrow.vst.Vorsint");

  {
    IGraphics g(&plug, 10, 10, 0);
    g.PrepareDrawing();
    context.create_surface(&g);
    context.release_surface();  // as the core recreates the surface
    context.create_surface(&g);
    EXPECT_NE(context.get_cairo(), nullptr);
  }  // the graphics goes first (as in the core); the context must not reach for it
  auto* g2 = new IGraphics(&plug, 10, 10, 0);
  g2->PrepareDrawing();
  {
    vcairo_context early(&plug);
    early.create_surface(g2);
  }  // the context goes first
  g2->AddControl(new IControl(&plug, IRECT(0, 0, 5, 5)));
  EXPECT_TRUE(g2->Tick(nullptr));  // draws without the context that went
  delete g2;
}

// The context owns its surface and cairo context: making them again releases the old pair
// (a leak shows under the leak checker), and a released context draws nothing.
TEST(CairoContext, OwnsItsSurfaceAcrossRecreationAndRelease)
{
  TestDelegate plug;
  vcairo_context context(&plug);
  IGraphics g(&plug, 10, 10, 0);
  g.PrepareDrawing();
  context.create_surface(&g);
  context.create_surface(&g);
  ASSERT_TRUE(context.has_surface());
  EXPECT_EQ(cairo_image_surface_get_data(context.get_surface()), g.Bits());
  context.release_surface();
  EXPECT_FALSE(context.has_surface());
  EXPECT_EQ(context.get_surface(), nullptr);
  EXPECT_EQ(context.get_cairo(), nullptr);
  context.release_surface();  // twice is harmless
  context.create_surface(&g);
  EXPECT_TRUE(context.has_surface());
}

TEST_F(CairoLayer, MalformedTextOrSizeLeavesTheContextUsable)
{
  vcairo_text_painter painter(&context);
  cairo_t* cr = context.get_cairo();
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  const std::string longBad = std::string(2000, 'W') + "\xFF";
  const char* texts[] = {"A\xFF"
                         "B",
                         "\xC0\xAF", "\xE2\x82", longBad.c_str()};
  for (const char* t : texts)
    painter.draw_text(cr, t, IRECT(0, 0, 200, 100), 0, 0, 12);
  painter.draw_text(cr, "x", IRECT(0, 0, 200, 100), 0, 0, 0.0);
  painter.draw_text(cr, "x", IRECT(0, 0, 200, 100), 0, 0, -3.0);
  EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
  Clear();
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  painter.draw_text(cr,
                    "A\xFF"
                    "B",
                    IRECT(50, 30, 150, 70), 2, 0, 20);
  EXPECT_GE(InkBox().maxX, 0);  // drawn, with '?' for the stray byte
}

// A layer keeps the pixels of its rectangle from the surface drawn on, paints them back under
// the same key only, keeps nothing from a surface that does not cover it, and after Release
// holds nothing until it keeps again.
TEST(LayerCacheKeeping, KeepsPaintsAndReleases)
{
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 20);
  cairo_t* cr = cairo_create(target);
  auto fill = [&](double r, double g, double b) {
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    cairo_surface_flush(target);
  };
  auto pixel = [&](int x, int y) {
    cairo_surface_flush(target);
    uint32_t p;
    std::memcpy(&p,
                cairo_image_surface_get_data(target) + y * cairo_image_surface_get_stride(target) +
                    x * 4,
                4);
    return p;
  };

  LayerCache layer(IRECT(2, 2, 12, 12));
  EXPECT_FALSE(layer.Paint(cr, 7));
  fill(1, 0, 0);
  layer.Keep(cr, 7);
  EXPECT_TRUE(layer.Holds(7));
  fill(0, 0, 1);
  EXPECT_FALSE(layer.Paint(cr, 8));  // another key
  ASSERT_TRUE(layer.Paint(cr, 7));
  EXPECT_EQ(pixel(5, 5), 0xffff0000u);
  EXPECT_EQ(pixel(15, 15), 0xff0000ffu);  // outside the rectangle: untouched

  layer.Release();
  EXPECT_FALSE(layer.Holds(7));
  EXPECT_FALSE(layer.Paint(cr, 7));
  layer.Release();  // twice is harmless

  LayerCache beyond(IRECT(15, 15, 25, 25));  // reaches past the surface
  beyond.Keep(cr, 1);
  EXPECT_FALSE(beyond.Holds(1));
  layer.Keep(cr, 9);
  EXPECT_TRUE(layer.Holds(9));

  cairo_destroy(cr);
  cairo_surface_destroy(target);
}
