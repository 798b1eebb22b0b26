/*
 * Tests the embedded resource table and bitmap loading. Find maps an exact name to a block of
 * bytes. LoadBitmapResource decodes a PNG from that table and cuts it into N frames, stacked top
 * to bottom or side by side. The decoded pixels are shared by every IGraphics in the process,
 * while each load gets a surface of its own. SetBackgroundBitmap puts a bitmap control covering
 * the whole window at index 0 of the control list.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "TestControls.h"
#include "TestDelegate.h"
#include "platform/graphics/EmbeddedResources.h"
#include "platform/graphics/IBitmapControl.h"

TEST(Resources, EmbeddedFilesAreFoundByNameWithTheirBytes)
{
  const EmbeddedResources::Entry* strip = EmbeddedResources::Find("test/strip3.png");
  ASSERT_NE(strip, nullptr);
  // The entry carries the file's length in bytes next to its data pointer.
  EXPECT_EQ(strip->size, 85u);
  EXPECT_EQ(strip->data[1], 'P');  // "\x89PNG"
  const EmbeddedResources::Entry* text = EmbeddedResources::Find("test/not_a_png.txt");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text->data), text->size),
            "this is not an image\n");
  // Only the full path matches, with no match on a bare file name; a null name gives null instead
  // of failing.
  EXPECT_EQ(EmbeddedResources::Find("strip3.png"), nullptr);  // names are exact
  EXPECT_EQ(EmbeddedResources::Find(nullptr), nullptr);
}

TEST(Resources, BitmapsAreDecodedAndCutIntoFrames)
{
  TestDelegate plug;
  IGraphics g(&plug, 10, 10, 0);
  struct Case
  {
    const char* name;
    int frames;
    bool side;
    int w, h, n, fw, fh;
    bool loaded;
  };
  // Worked example: strip3.png is 4 by 12, so three vertical frames are 4 by 4; strip3h.png is 12
  // by 4 and side-by-side, so its widths are cut instead. A frame count of 0 gives one frame of
  // the whole image. A failed load keeps the asked-for count, here 60, but has zero size and a
  // null image.
  const Case cases[] = {
      {"test/strip3.png", 3, false, 4, 12, 3, 4, 4, true},
      {"test/strip3h.png", 3, true, 12, 4, 3, 4, 4, true},
      {"test/strip3.png", 0, false, 4, 12, 1, 4, 12, true},  // no frame count: one frame
      {"test/not_a_png.txt", 1, false, 0, 0, 1, 0, 0, false},
      {"test/missing.png", 60, false, 0, 0, 60, 0, 0, false},
  };
  for (const Case& c : cases)
  {
    const IBitmap b = g.LoadBitmapResource(1, c.name, c.frames, c.side);
    SCOPED_TRACE(c.name);
    // image is null exactly when the bytes were missing or would not decode.
    EXPECT_EQ(b.image != nullptr, c.loaded);
    EXPECT_EQ(b.W, c.w);
    EXPECT_EQ(b.H, c.h);
    EXPECT_EQ(b.N, c.n);
    EXPECT_EQ(b.FrameWidth(), c.fw);
    EXPECT_EQ(b.FrameHeight(), c.fh);
  }
}

// Every graphics in the process shows the same decoded pixels through a surface of its own;
// one graphics going leaves the others' images whole.
TEST(Resources, ImagesAreDecodedOncePerProcessAndShared)
{
  TestDelegate plug;
  // first lives on the heap so it can be destroyed partway through the test.
  auto first = std::make_unique<IGraphics>(&plug, 10, 10, 0);
  IGraphics second(&plug, 10, 10, 0);
  const IBitmap a = first->LoadBitmapResource(1, "test/strip3h.png", 3, true);
  const IBitmap b = second.LoadBitmapResource(1, "test/strip3h.png", 3, true);
  const IBitmap again = second.LoadBitmapResource(1, "test/strip3h.png", 3, true);
  ASSERT_NE(a.image, nullptr);
  ASSERT_NE(b.image, nullptr);
  // Each load returns a new surface, even twice in the same graphics, yet every surface points at
  // the same pixel data.
  EXPECT_NE(a.image, b.image);
  EXPECT_NE(b.image, again.image);
  EXPECT_EQ(cairo_image_surface_get_data(a.image), cairo_image_surface_get_data(b.image));
  EXPECT_EQ(cairo_image_surface_get_data(b.image), cairo_image_surface_get_data(again.image));
  // Destroying first must leave the pixels behind second's surfaces readable.
  first.reset();

  // The knob strip still draws from the shared pixels: frame 1 of the side-by-side strip.
  second.AddControl(new IBitmapControl(&plug, 0, 0, b));
  ASSERT_TRUE(second.Tick(nullptr));
  const unsigned char* pixels = cairo_image_surface_get_data(b.image);
  uint32_t corner;
  // memcpy reads the first four bytes as one pixel without casting the byte pointer.
  std::memcpy(&corner, pixels, sizeof corner);
  EXPECT_EQ(second.PixelAt(0, 0), corner);
}

TEST(Resources, BackgroundBitmapGoesFirstInTheList)
{
  TestDelegate plug;
  std::vector<std::string> journal;
  IGraphics g(&plug, 40, 20, 0);
  auto* first = new RecordingControl(&plug, IRECT(0, 0, 5, 5), "first", &journal);
  g.AddControl(first);
  // The background is added after first yet lands at index 0, so it is drawn beneath; its
  // rectangle is the whole 40 by 20 window.
  g.SetBackgroundBitmap(102, "test/background.png");
  ASSERT_EQ(g.NControls(), 2);
  EXPECT_EQ(g.GetControl(1), first);
  auto* background = dynamic_cast<IBitmapControl*>(g.GetControl(0));
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->GetRECT(), IRECT(0, 0, 40, 20));
  // Indices past either end give null.
  EXPECT_EQ(g.GetControl(2), nullptr);
  EXPECT_EQ(g.GetControl(-1), nullptr);
}
