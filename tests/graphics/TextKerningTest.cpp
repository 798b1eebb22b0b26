// Texts are set with the kerning of the face the editor resolves, in the layout, the measure
// and the ink box alike: "Loudness" does not read as "L oudness", a centred text is centred
// by the ink it draws, and an ink box holds exactly the pixels drawn.

#include <gtest/gtest.h>

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/cairo/vcairo_context.h"
#include "platform/cairo/vcairo_font.h"
#include "platform/cairo/vcairo_text_painter.h"
#include "platform/graphics/IRECT.h"

namespace
{

constexpr int kW = 500, kH = 100;
constexpr double kSize = 60.0;  // large, so that a kerning pair moves a glyph by pixels

// The editor's face (the stand-in where Futura is missing) at kSize on an image of its own.
class TextKerning : public ::testing::Test
{
protected:
  void SetUp() override
  {
    context.load_font_file("/Library/Fonts/Futura.ttc");
    ASSERT_TRUE(context.font_loaded());
    ASSERT_NE(context.font_face(), nullptr);
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    cr = cairo_create(surface);
    cairo_set_font_face(cr, context.font_face());
    cairo_set_font_size(cr, kSize);
    vcairo_set_text_options(cr);
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Face(library, context.font_file(), 0, &face), 0);
  }
  void TearDown() override
  {
    if (face)
      FT_Done_Face(face);
    if (library)
      FT_Done_FreeType(library);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }

  // The face's kerning of a pair of characters in pixels at kSize, read from the font file.
  double Kerning(char a, char b) const
  {
    FT_Vector k{0, 0};
    FT_Get_Kerning(face, FT_Get_Char_Index(face, static_cast<unsigned char>(a)),
                   FT_Get_Char_Index(face, static_cast<unsigned char>(b)), FT_KERNING_UNSCALED,
                   &k);
    return static_cast<double>(k.x) * kSize / face->units_per_EM;
  }

  // The advance of the text with each glyph on its own advance, no pair kerned.
  double UnkernedAdvance(const std::string& text)
  {
    double sum = 0.0;
    for (char c : text)
    {
      const char one[2] = {c, '\0'};
      cairo_text_extents_t e;
      cairo_text_extents(cr, one, &e);
      sum += e.x_advance;
    }
    return sum;
  }

  // The box of the pixels drawn, in pixels: left, top, right, bottom (exclusive).
  struct Box
  {
    int l = kW, t = kH, r = -1, b = -1;
  };
  Box Drawn()
  {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    Box box;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (data[y * stride + x * 4 + 3] > 0)  // alpha of black ink on a clear image
        {
          box.l = std::min(box.l, x);
          box.t = std::min(box.t, y);
          box.r = std::max(box.r, x + 1);
          box.b = std::max(box.b, y + 1);
        }
    return box;
  }
  void Clear()
  {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
  }

  vcairo_context context{nullptr};
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

// The face the editor draws with here has kerning pairs (a `kern` table): the layout moves
// each pair by what the face says, and only by that.
TEST_F(TextKerning, EachPairSitsAsTheFaceKernsIt)
{
  ASSERT_TRUE(FT_HAS_KERNING(face)) << context.font_file() << " has no kern table";
  bool anyKerned = false;
  for (const std::string text : {"Loudness", "Waveform", "To", "AV", "-12", "Hold"})
  {
    double kerning = 0.0;
    for (size_t i = 1; i < text.size(); ++i)
      kerning += Kerning(text[i - 1], text[i]);
    anyKerned = anyKerned || kerning != 0.0;
    EXPECT_NEAR(vcairo_text_advance(cr, text.c_str()), UnkernedAdvance(text) + kerning, 1e-6)
        << text;
  }
  EXPECT_TRUE(anyKerned) << "none of the texts has a kerned pair in " << context.font_file();
  EXPECT_LT(Kerning('L', 'o'), 0.0) << context.font_file();
}

// What is drawn is what is measured: the ink box covers the pixels drawn at the origin it is
// measured for (to a pixel of anti-aliasing), and its advance is the layout's.
TEST_F(TextKerning, TheInkBoxIsTheInkDrawn)
{
  for (const char* text : {"Loudness", "Waveform", "To", "-36", "-6.00 dB", "AVAV"})
  {
    SCOPED_TRACE(text);
    Clear();
    const double x = 20.5, y = 75.0;
    vcairo_show_text(cr, text, x, y);
    const Box drawn = Drawn();
    cairo_text_extents_t ink;
    vcairo_text_ink(cr, text, &ink);
    EXPECT_NEAR(drawn.l, std::floor(x + ink.x_bearing), 1.0);
    EXPECT_NEAR(drawn.r, std::ceil(x + ink.x_bearing + ink.width), 1.0);
    EXPECT_NEAR(drawn.t, std::floor(y + ink.y_bearing), 1.0);
    EXPECT_NEAR(drawn.b, std::ceil(y + ink.y_bearing + ink.height), 1.0);
    EXPECT_DOUBLE_EQ(ink.x_advance, vcairo_text_advance(cr, text));
  }
}

// A text centred in a rectangle by the painter has its ink centred there, kerned pairs and
// all ("To" moves its "o" by six pixels at this size).
TEST_F(TextKerning, ACentredTextIsCentredByItsInk)
{
  vcairo_text_painter painter(&context);
  const IRECT box(0, 0, kW, kH);
  for (const char* text : {"To", "Loudness", "AV"})
  {
    SCOPED_TRACE(text);
    Clear();
    painter.draw_text(cr, text, box, vcairo_text_painter::kCentre, vcairo_text_painter::kMiddle,
                      kSize);
    const Box drawn = Drawn();
    cairo_text_extents_t ink;
    vcairo_text_ink(cr, text, &ink);
    // The ink sits where the advance centres it: its bearing and width as measured.
    const double origin = (kW - ink.x_advance) / 2.0;
    EXPECT_NEAR(drawn.l, origin + ink.x_bearing, 1.5);
    EXPECT_NEAR(drawn.r, origin + ink.x_bearing + ink.width, 1.5);
  }
}

}  // namespace
