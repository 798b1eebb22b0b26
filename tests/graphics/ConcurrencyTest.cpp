// What crosses threads in the toolkit: the audio thread reads a view's hidden flag and
// asks for redraws with CommitValue(true); a host thread pushes parameter values to the
// knobs; meanwhile the editor's thread hides and shows, drags and draws. Run under
// ThreadSanitizer (label "concurrency").
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "TestControls.h"
#include "TestDelegate.h"
#include "platform/graphics/IKnobMultiControl.h"

namespace {

// Sets parameters from the editor's thread only; counts them without a lock.
class CountingDelegate : public IEditorDelegate
{
public:
  void SetParameterFromGUI(int, double) override { ++sets; }
  void BeginParamEdit(int) override {}
  void EndParamEdit(int) override {}
  int sets = 0;
};

} // namespace

TEST(ToolkitThreads, AudioAndHostThreadsMeetTheEditorWithoutRaces)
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
    while (!stop.load()) {
      if (!view->IsHidden()) view->CommitValue(true);
      std::this_thread::yield();
    }
  });
  std::thread host([&] {
    for (int i = 0; !stop.load(); ++i) {
      g.PushParameterToControls(0, (i % 100) / 100.0, true);
      std::this_thread::yield();
    }
  });

  const IMouseMod mod;
  for (int i = 0; i < 2000; ++i) {
    if (i % 50 == 0) view->SetHidden(!view->IsHidden());
    g.OnMouseDown(12, 12, mod);
    g.OnMouseDrag(12, 12 - (i % 3), 0, 0, mod);
    g.OnMouseUp(12, 12, mod);
    g.Tick(nullptr);
  }
  stop.store(true);
  audio.join();
  host.join();
  EXPECT_GE(knob->Value(), 0.0);
  EXPECT_LE(knob->Value(), 1.0);
}
