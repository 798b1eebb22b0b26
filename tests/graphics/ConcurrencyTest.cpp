// What crosses threads in the toolkit: another thread reads a view's hidden flag and asks
// for redraws with CommitValue(true); a host thread pushes parameter values to the knobs;
// meanwhile the editor's thread hides and shows, drags and draws. Run under ThreadSanitizer
// (label "concurrency").
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "TestControls.h"
#include "TestDelegate.h"
#include "platform/graphics/IKnobMultiControl.h"

namespace
{

// Sets parameters from the editor's thread only; counts them without a lock.
class CountingDelegate : public IEditorDelegate
{
public:
  void SetParameterFromGUI(int, double) override { ++sets; }
  void BeginParamEdit(int) override {}
  void EndParamEdit(int) override {}
  int sets = 0;
};

}  // namespace

// The verdict on races is ThreadSanitizer's; the knob must still take the last value pushed.
TEST(ToolkitThreads, AudioAndHostThreadsMeetTheEditorCleanUnderThreadSanitizer)
{
  CountingDelegate plug;
  IGraphics g(&plug, 200, 100, 0);
  g.PrepareDrawing();
  IBitmap strip = g.LoadBitmapResource(101, "test/strip3.png", 3, false);
  auto* knob = new IKnobMultiControl(&plug, 10, 10, 0, strip);
  auto* view = new RecordingControl(&plug, IRECT(50, 0, 150, 100), "view", nullptr);
  g.AddControl(knob);
  g.AddControl(view);

  std::atomic<bool> stop{false};
  std::thread audio([&] {
    while (!stop.load())
    {
      if (!view->IsHidden())
        view->CommitValue(true);
      std::this_thread::yield();
    }
  });
  std::thread host([&] {
    for (int i = 0; !stop.load(); ++i)
    {
      g.PushParameterToControls(0, (i % 100) / 100.0, true);
      std::this_thread::yield();
    }
  });

  const IMouseMod mod;
  for (int i = 0; i < 2000; ++i)
  {
    if (i % 50 == 0)
      view->SetHidden(!view->IsHidden());
    g.OnMouseDown(12, 12, mod);
    g.OnMouseDrag(12, 12 - (i % 3), 0, 0, mod);
    g.OnMouseUp(12, 12, mod);
    g.Tick(nullptr);
  }
  stop.store(true);
  audio.join();
  host.join();
  g.PushParameterToControls(0, 0.37, true);
  g.Tick(nullptr);
  EXPECT_EQ(knob->Value(), 0.37);
}

// Editors of several instances, each on a thread of its own (hosts may run one UI thread per
// window), load and draw the images shared by the whole process at the same time.
TEST(ToolkitThreads, EditorsOnSeveralThreadsShareTheDecodedImages)
{
  // One editor's picture: the background with the knob strip's first frame over its corner.
  auto picture = [] {
    CountingDelegate plug;
    IGraphics g(&plug, 40, 20, 0);
    g.SetBackgroundBitmap(102, "test/background.png");
    g.AddControl(new IKnobMultiControl(&plug, 0, 0, 0,
                                       g.LoadBitmapResource(101, "test/strip3.png", 3, false)));
    g.Tick(nullptr);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x)
        pixels.push_back(g.PixelAt(x, y));
    return pixels;
  };
  const std::vector<uint32_t> expected = picture();
  std::atomic<int> wrong{0};
  std::vector<std::thread> editors;
  for (int t = 0; t < 4; ++t)
    editors.emplace_back([&] {
      for (int round = 0; round < 20; ++round)
        if (picture() != expected)
          wrong.fetch_add(1);
    });
  for (std::thread& t : editors)
    t.join();
  EXPECT_EQ(wrong.load(), 0);
}
