// The images the build draws for the editor: sizes the layout relies on, a knob strip whose
// pointer turns steadily through about 270 degrees, and transparent knob corners so the
// background shows around each knob.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace
{

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Surface Load(const char* name)
{
  const std::string path = std::string(VORSINT_IMAGE_DIR) + "/" + name;
  return Surface(cairo_image_surface_create_from_png(path.c_str()), &cairo_surface_destroy);
}

uint32_t Pixel(cairo_surface_t* s, int x, int y)
{
  const unsigned char* row = cairo_image_surface_get_data(s) +
                             y * cairo_image_surface_get_stride(s);
  return reinterpret_cast<const uint32_t*>(row)[x];
}

TEST(EditorImages, BackgroundCoversTheEditor)
{
  Surface bg = Load("background.png");
  ASSERT_EQ(cairo_surface_status(bg.get()), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(bg.get()), 950);
  EXPECT_EQ(cairo_image_surface_get_height(bg.get()), 400);
  // Opaque everywhere: nothing of the host's window may show through.
  for (int y = 0; y < 400; y += 7)
    for (int x = 0; x < 950; x += 7)
      ASSERT_EQ(Pixel(bg.get(), x, y) >> 24, 0xFFu) << x << ", " << y;
}

TEST(EditorImages, KnobStripTurnsThroughThreeQuarters)
{
  Surface knob = Load("knob.png");
  ASSERT_EQ(cairo_surface_status(knob.get()), CAIRO_STATUS_SUCCESS);
  // Frames of 60 x 50: the art is centred 35 pixels in, on the caption's axis.
  ASSERT_EQ(cairo_image_surface_get_width(knob.get()), 60);
  ASSERT_EQ(cairo_image_surface_get_height(knob.get()), 50 * 60);

  double previous = -1.0;
  int previousArc = -1;
  double first = 0.0, last = 0.0;
  for (int frame = 0; frame < 60; ++frame)
  {
    const int top = frame * 50;
    EXPECT_EQ(Pixel(knob.get(), 0, top) >> 24, 0u) << "frame " << frame;
    EXPECT_EQ(Pixel(knob.get(), 59, top + 49) >> 24, 0u) << "frame " << frame;

    // The pointer is the only near-white ink; the value arc the only green one.
    double sx = 0, sy = 0, n = 0;
    int arc = 0;
    double inkLeft = 60, inkRight = 0;
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 60; ++x)
      {
        const uint32_t p = Pixel(knob.get(), x, top + y);
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (r > 200 && g > 200 && b > 200)
        {
          sx += x;
          sy += y;
          n += 1;
        }
        if (g > 120 && g > r + 60 && g > b + 40)
          ++arc;
        if ((p >> 24) > 0x80)
        {
          inkLeft = std::min<double>(inkLeft, x);
          inkRight = std::max<double>(inkRight, x + 1);
        }
      }
    EXPECT_NEAR((inkLeft + inkRight) / 2.0, 35.0, 0.5) << "frame " << frame;
    ASSERT_GT(n, 0) << "no pointer in frame " << frame;
    // Angle of the pointer measured clockwise from seven o'clock around the knob's centre.
    const double a = std::atan2(sy / n - 29.0, sx / n - 35.0);
    double turned = std::fmod(a - 0.75 * M_PI + 4 * M_PI, 2 * M_PI);
    if (turned > 1.75 * M_PI)
      turned -= 2 * M_PI;  // a hair before the start
    EXPECT_GT(turned, previous) << "frame " << frame;
    EXPECT_GE(arc, previousArc) << "frame " << frame;
    previous = turned;
    previousArc = arc;
    if (frame == 0)
    {
      first = turned;
      EXPECT_EQ(arc, 0);
    }
    last = turned;
  }
  EXPECT_NEAR((last - first) * 180.0 / M_PI, 270.0, 10.0);
}

}  // namespace
