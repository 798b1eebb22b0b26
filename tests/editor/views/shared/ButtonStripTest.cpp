// The view strip on its own: its geometry on the editor's panel, which button a press reaches,
// the selection rules, and the kept image it is drawn from.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>

#include "platform/cairo/vcairo_context.h"
#include "plugin/editor/views/shared/ButtonStrip.h"

namespace
{
const IRECT kLeftPanel(210, 32, 565, 385);

TEST(ButtonStrip, GeometryOnTheEditorsPanel)
{
  const ButtonStrip strip(nullptr, kLeftPanel);
  EXPECT_EQ(strip.Height(), 15);  // 353 / 23 as integers, not 15.35
  EXPECT_EQ(strip.Area().top, 370);
  EXPECT_EQ(strip.Area().bottom, 385);
  EXPECT_EQ(strip.Area().Width(), 355);
  EXPECT_EQ(strip.CentreY(), 377.5);
  EXPECT_EQ(strip.RingRadius(), 5.5);
  EXPECT_EQ(strip.InnerRadius(), 3.5);
  const double rings[] = {233.667, 304.667, 375.667, 446.667, 517.667};
  const double labels[] = {257.333, 328.333, 399.333, 470.333, 541.333};
  const int labelLefts[] = {237, 308, 379, 450, 521};
  for (int i = 0; i < ButtonStrip::kButtonCount; ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_NEAR(strip.RingCentreX(i), rings[i], 1e-3);
    EXPECT_NEAR(strip.LabelCentreX(i), labels[i], 1e-3);
    EXPECT_EQ(strip.LabelRect(i), IRECT(labelLefts[i], 370, labelLefts[i] + 40, 385));
  }
}

// The band is 8.5 pixels either side of the centre line and a zone 27.5 pixels either side of
// a ring, bounds included; in a strip narrower than the zones, the leftmost button wins.
TEST(ButtonStrip, WhichButtonAPressReaches)
{
  const ButtonStrip strip(nullptr, kLeftPanel);
  const struct
  {
    int x, y, button;
  } cases[] = {
      {234, 377, 0},  {206, 377, -1}, {207, 377, 0}, {261, 377, 0},  {262, 377, -1},
      {234, 369, 0},  {234, 368, -1}, {234, 386, 0}, {234, 387, -1}, {403, 377, 2},
      {404, 377, -1}, {406, 377, -1}, {545, 377, 4}, {546, 377, -1}, {300, 200, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(strip.ButtonAt(c.x, c.y), c.button) << c.x << "," << c.y;

  const ButtonStrip narrow(nullptr, IRECT(0, 0, 100, 353));  // rings 20 pixels apart
  EXPECT_EQ(narrow.ButtonAt(20, 345), 0);
  EXPECT_EQ(narrow.ButtonAt(40, 345), 1);
}

TEST(ButtonStrip, SelectionKeepsOneButtonPerGroupAndSkipsFadedOnes)
{
  ButtonStrip strip(nullptr, kLeftPanel);
  EXPECT_EQ(strip.Selected(), ButtonStrip::ButtonFlags(0b01100));
  EXPECT_EQ(strip.ChannelMode(), kBothChannels);
  EXPECT_EQ(strip.SignalSource(), kInputSource);

  EXPECT_TRUE(strip.Select(ButtonStrip::kRightButton));
  EXPECT_TRUE(strip.Select(ButtonStrip::kOutButton));
  EXPECT_EQ(strip.Selected(), ButtonStrip::ButtonFlags(0b10010));
  EXPECT_EQ(strip.ChannelMode(), kRightChannel);
  EXPECT_EQ(strip.SignalSource(), kOutputSource);

  // The Scope's strip: the channel buttons faded, the selection kept.
  strip.SetShown(ButtonStrip::ButtonFlags(0b11000));
  const uint64_t key = strip.Key();
  EXPECT_FALSE(strip.Select(ButtonStrip::kLeftButton));
  EXPECT_FALSE(strip.Select(-1));
  EXPECT_FALSE(strip.Select(ButtonStrip::kButtonCount));
  EXPECT_EQ(strip.ChannelMode(), kRightChannel);
  EXPECT_EQ(strip.Key(), key);
  EXPECT_TRUE(strip.Select(ButtonStrip::kInButton));
  EXPECT_NE(strip.Key(), key);
}

// The strip is drawn from an image of its own: a new selection repaints it, and an image
// released at a close is made again by the next drawing.
TEST(ButtonStrip, ItsImageFollowsTheSelection)
{
  vcairo_context context(nullptr);
  ButtonStrip strip(&context, kLeftPanel);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 600, 400);
  cairo_t* cr = cairo_create(surface);
  // The dot's centre pixel of a button: dark when selected, light grey when not.
  const auto dotLevel = [&](int button) {
    cairo_surface_flush(surface);
    const auto* pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
    const int stride = cairo_image_surface_get_stride(surface) / 4;
    const int x = static_cast<int>(strip.RingCentreX(button)),
              y = static_cast<int>(strip.CentreY());
    return static_cast<int>(pixels[y * stride + x] & 0xFF);
  };

  EXPECT_FALSE(strip.HoldsImage());
  strip.Draw(cr);
  EXPECT_TRUE(strip.HoldsImage());
  EXPECT_LT(dotLevel(ButtonStrip::kBothButton), 0x40);
  EXPECT_GT(dotLevel(ButtonStrip::kLeftButton), 0xA0);

  strip.Select(ButtonStrip::kLeftButton);
  strip.Draw(cr);
  EXPECT_LT(dotLevel(ButtonStrip::kLeftButton), 0x40);
  EXPECT_GT(dotLevel(ButtonStrip::kBothButton), 0xA0);

  strip.ReleaseImage();
  EXPECT_FALSE(strip.HoldsImage());
  strip.Select(ButtonStrip::kRightButton);
  strip.Draw(cr);
  EXPECT_LT(dotLevel(ButtonStrip::kRightButton), 0x40);
  EXPECT_GT(dotLevel(ButtonStrip::kLeftButton), 0xA0);

  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

}  // namespace
