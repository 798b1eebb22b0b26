// What a frame sends to the X server: only the areas the tick drew, put into the window's
// background and copied onto the window, through shared memory unless VORSINT_NO_XSHM is set
// (the test programs run once each way), and after a frame the server refused, the whole
// window. Seen from outside, with DAMAGE on the editor's window.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "platform/graphics/IControl.h"
#include "platform/graphics/IGraphics.h"
#include "tests/x11/RefusedPut.h"
#include "tests/x11/ScreenImage.h"
#include "tests/x11/ServerWatch.h"
#include "tests/x11/XvfbTest.h"

namespace
{
constexpr int kWidth = 200;
constexpr int kHeight = 120;

class NullDelegate : public IEditorDelegate
{
public:
  void SetParameterFromGUI(int, double) override {}
  void BeginParamEdit(int) override {}
  void EndParamEdit(int) override {}
};

// A filled rectangle; when animated, a new colour at every drawing, in a pattern that shows
// a misplaced row or column.
class Patch : public IControl
{
public:
  Patch(IEditorDelegate* plug, const IRECT& r, uint32_t rgb, bool animated)
      : IControl(plug, r), mRgb(rgb), mAnimated(animated)
  {}

  bool NeedsRedraw() override { return mAnimated || IControl::NeedsRedraw(); }
  // A still patch takes a new colour at the next frame.
  void Recolour(uint32_t rgb)
  {
    mRgb = rgb;
    SetDirty();
  }
  bool Draw(IGraphics* graphics) override
  {
    ++mDraws;
    cairo_t* cr = graphics->PassCairo();
    const uint32_t c = mAnimated ? mRgb + static_cast<uint32_t>(mDraws % 64) * 3 : mRgb;
    cairo_set_source_rgb(cr, (c >> 16 & 0xff) / 255.0, (c >> 8 & 0xff) / 255.0,
                         (c & 0xff) / 255.0);
    cairo_rectangle(cr, rect.L, rect.T, rect.W(), rect.H());
    cairo_fill(cr);
    if (mAnimated)
    {
      cairo_set_source_rgb(cr, 1, 1, 1);
      const double x = rect.L + mDraws % rect.W();
      cairo_rectangle(cr, x, rect.T, 1, rect.H() / 2.0);
      cairo_fill(cr);
    }
    return true;
  }

private:
  uint32_t mRgb;
  bool mAnimated;
  int mDraws = 0;
};

bool SharedMemoryExpected() { return std::getenv("VORSINT_NO_XSHM") == nullptr; }

class EditorPresentTest : public XvfbTest
{
protected:
  EditorPresentTest() : XvfbTest(kWidth, kHeight) {}

  void SetUp() override
  {
    XvfbTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    graphics = std::make_unique<IGraphics>(&delegate, kWidth, kHeight, 120);
    graphics->PrepareDrawing();
  }

  void IdleFrames(int frames)
  {
    for (int i = 0; i < frames; ++i)
    {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));  // a tick falls due
      graphics->EditorIdle();
    }
  }

  // The window shows the bitmap, pixel for pixel.
  void ExpectWindowShowsTheBitmap(Window view)
  {
    const ScreenImage shot = ScreenImage::Grab(Dpy(), view, kWidth, kHeight);
    ASSERT_FALSE(shot.pixels.empty());
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        wrong += shot.At(x, y) != (graphics->PixelAt(x, y) & 0xffffff);
    EXPECT_EQ(wrong, 0);
  }

  NullDelegate delegate;
  std::unique_ptr<IGraphics> graphics;
};

// Two small animated areas in opposite corners over a still backdrop: each frame sends
// those two and nothing between them, and the window then shows the bitmap exactly.
TEST_F(EditorPresentTest, AFrameSendsOnlyTheAreasItDrew)
{
  const IRECT first(10, 10, 40, 30);
  const IRECT second(150, 85, 190, 110);
  graphics->AddControl(new Patch(&delegate, IRECT(0, 0, kWidth, kHeight), 0x406080, false));
  graphics->AddControl(new Patch(&delegate, IRECT(60, 40, 140, 80), 0xc0c000, false));
  graphics->AddControl(new Patch(&delegate, first, 0x800000, true));
  graphics->AddControl(new Patch(&delegate, second, 0x008000, true));
  const Window view =
      static_cast<Window>(reinterpret_cast<uintptr_t>(graphics->AttachEditorView(AsView(mParent))));
  ASSERT_NE(view, 0u);
  EXPECT_EQ(server_watch::SegmentsMadeHere(), SharedMemoryExpected() ? 1 : 0);
  IdleFrames(2);

  std::vector<IRECT> areas;
  {
    DamageWatch damage(Dpy(), view);
    ASSERT_TRUE(damage.Ok());
    for (int frame = 0; frame < 6; ++frame)
    {
      IdleFrames(1);
      const std::vector<IRECT> sent = damage.Take();
      areas.insert(areas.end(), sent.begin(), sent.end());
      ExpectWindowShowsTheBitmap(view);
    }
  }
  ASSERT_FALSE(areas.empty());
  IRECT firstSent, secondSent;
  for (const IRECT& a : areas)
  {
    SCOPED_TRACE(testing::PrintToString(a));
    EXPECT_TRUE(first.Union(a) == first || second.Union(a) == second);
    IRECT& sent = first.Intersects(a) ? firstSent : secondSent;
    sent = sent.Union(a);
  }
  EXPECT_EQ(firstSent, first);
  EXPECT_EQ(secondSent, second);

  graphics->DetachEditorView();
  EXPECT_EQ(server_watch::SegmentsMadeHere(), 0);
}
// A frame whose puts the server refused leaves its areas stale on screen; the frame after it
// sends the whole window, so a change that frame does not draw again still shows.
TEST_F(EditorPresentTest, AFrameAfterARefusedOneSendsTheWholeWindow)
{
  const IRECT animated(150, 85, 190, 110);
  graphics->AddControl(new Patch(&delegate, IRECT(0, 0, kWidth, kHeight), 0x406080, false));
  auto* still = new Patch(&delegate, IRECT(10, 10, 60, 40), 0x800000, false);
  graphics->AddControl(still);
  graphics->AddControl(new Patch(&delegate, animated, 0x008000, true));
  const Window view =
      static_cast<Window>(reinterpret_cast<uintptr_t>(graphics->AttachEditorView(AsView(mParent))));
  ASSERT_NE(view, 0u);
  IdleFrames(2);
  ExpectWindowShowsTheBitmap(view);

  // The still patch changes in a frame whose puts are all refused; the next frames draw only
  // the animated patch.
  still->Recolour(0x00c0c0);
  const int refusedBefore = refused_put::Refused();
  refused_put::RefuseNext(1000);
  IdleFrames(1);
  refused_put::RefuseNext(0);
  ASSERT_GT(refused_put::Refused(), refusedBefore);
  std::vector<IRECT> areas;
  {
    DamageWatch damage(Dpy(), view);
    ASSERT_TRUE(damage.Ok());
    IdleFrames(1);
    areas = damage.Take();
  }
  ExpectWindowShowsTheBitmap(view);
  IRECT sent;
  for (const IRECT& a : areas)
    sent = sent.Union(a);
  EXPECT_EQ(sent, IRECT(0, 0, kWidth, kHeight));

  // And then only what is drawn again.
  IdleFrames(2);
  {
    DamageWatch damage(Dpy(), view);
    ASSERT_TRUE(damage.Ok());
    IdleFrames(1);
    for (const IRECT& a : damage.Take())
      EXPECT_EQ(animated.Union(a), animated) << testing::PrintToString(a);
  }
  ExpectWindowShowsTheBitmap(view);
  graphics->DetachEditorView();
}
}  // namespace
