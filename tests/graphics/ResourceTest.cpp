#include <gtest/gtest.h>

#include "TestControls.h"
#include "TestDelegate.h"
#include "platform/graphics/EmbeddedResources.h"
#include "platform/graphics/IBitmapControl.h"

TEST(Resources, EmbeddedFilesAreFoundByNameWithTheirBytes)
{
  const EmbeddedResources::Entry* strip = EmbeddedResources::Find("test/strip3.png");
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->size, 85u);
  EXPECT_EQ(strip->data[1], 'P');   // "\x89PNG"
  const EmbeddedResources::Entry* text = EmbeddedResources::Find("test/not_a_png.txt");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text->data), text->size), "this is not an image\n");
  EXPECT_EQ(EmbeddedResources::Find("strip3.png"), nullptr);   // names are exact
  EXPECT_EQ(EmbeddedResources::Find(nullptr), nullptr);
}

TEST(Resources, BitmapsAreDecodedAndCutIntoFrames)
{
  TestDelegate plug;
  IGraphics g(&plug, 10, 10, 0);
  struct Case { const char* name; int frames; bool side; int w, h, n, fw, fh; bool loaded; };
  const Case cases[] = {
    {"test/strip3.png", 3, false, 4, 12, 3, 4, 4, true},
    {"test/strip3h.png", 3, true, 12, 4, 3, 4, 4, true},
    {"test/strip3.png", 0, false, 4, 12, 1, 4, 12, true},   // no frame count: one frame
    {"test/not_a_png.txt", 1, false, 0, 0, 1, 0, 0, false},
    {"test/missing.png", 60, false, 0, 0, 60, 0, 0, false},
  };
  for (const Case& c : cases) {
    const IBitmap b = g.LoadBitmapResource(1, c.name, c.frames, c.side);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(b.image != nullptr, c.loaded);
    EXPECT_EQ(b.W, c.w);
    EXPECT_EQ(b.H, c.h);
    EXPECT_EQ(b.N, c.n);
    EXPECT_EQ(b.FrameWidth(), c.fw);
    EXPECT_EQ(b.FrameHeight(), c.fh);
  }
}

TEST(Resources, BackgroundBitmapGoesFirstInTheList)
{
  TestDelegate plug;
  std::vector<std::string> journal;
  IGraphics g(&plug, 40, 20, 0);
  auto* first = new RecordingControl(&plug, IRECT(0, 0, 5, 5), "first", &journal);
  g.AddControl(first);
  g.SetBackgroundBitmap(102, "test/background.png");
  ASSERT_EQ(g.NControls(), 2);
  EXPECT_EQ(g.GetControl(1), first);
  auto* background = dynamic_cast<IBitmapControl*>(g.GetControl(0));
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->GetRECT(), IRECT(0, 0, 40, 20));
  EXPECT_EQ(g.GetControl(2), nullptr);
  EXPECT_EQ(g.GetControl(-1), nullptr);
}
