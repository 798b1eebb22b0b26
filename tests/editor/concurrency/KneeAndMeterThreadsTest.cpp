// The audio thread feeding the Knee views and the meter at changing block sizes, a host
// thread automating Threshold, Ratio and DryWet, and the editor's thread drawing both views
// and the meter, at ticks of changing length, while the user drags and turns the wheel on a
// Knee view, clicks both of the meter's read-outs, and closes and opens the editor. The verdict
// is ThreadSanitizer's (no data race among the three threads); once quiet, the views show the
// parameter.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/graphics/IGraphics.h"
#include "plugin/ParamSpec.h"
#include "plugin/Vorsint.h"
#include "plugin/editor/meter/PeakMeterControl.h"
#include "plugin/editor/views/knee/KneeControl.h"
#include "tests/support/EditorFixture.h"

namespace
{

intptr_t QuietHost(AEffect*, int32_t, int32_t, intptr_t, void*, float) { return 0; }

TEST(KneeAndMeterThreads, NoDataRaceAmongAudioHostAndEditorUnderThreadSanitizer)
{
  Vorsint plug(&QuietHost);
  AEffect* effect = plug.GetEffect();
  editor_test::OpenAsHostWould(plug, 44100.0f, 512);
  // Knee views in both panels.
  for (int panel = 0; panel < 2; ++panel)
    for (VisualizerBase* view : plug.Editor().PanelViews(panel))
      view->SetHidden(view != plug.Editor().Knee(panel));
  IGraphics* graphics = plug.GetGUI();

  std::atomic<bool> stop{false};
  std::thread audio([&] {
    std::vector<float> inL(512), inR(512), outL(512), outR(512);
    float* in[] = {inL.data(), inR.data()};
    float* out[] = {outL.data(), outR.data()};
    for (int k = 0; !stop.load(); ++k)
    {
      const int n = (k % 3 == 0) ? 0 : 1 + (k * 37) % 512;
      for (int i = 0; i < n; ++i)
        inL[i] = inR[i] = static_cast<float>((k % 5) * 0.2 * std::sin(0.05 * i));
      effect->processReplacing(effect, in, out, n);
    }
  });
  std::thread host([&] {
    for (int k = 0; !stop.load(); ++k)
    {
      effect->setParameter(effect, kThreshold, static_cast<float>((k % 11) / 10.0));
      effect->setParameter(effect, kRatio, static_cast<float>((k % 7) / 6.0));
      effect->setParameter(effect, kDryWet, static_cast<float>((k % 3) / 2.0));
    }
  });

  const IRECT meter = plug.Editor().Meter()->GetRECT();
  for (int pass = 0; pass < 400; ++pass)
  {
    IRECT area;
    graphics->Tick(&area, 1 + pass % 3);
    if (pass % 50 == 20)
      plug.HandleEditorClose();
    if (pass % 50 == 30)
      plug.HandleEditorOpen();
    switch (pass % 9)
    {
    case 0: graphics->OnMouseDown(400, 200, IMouseMod(true)); break;
    case 1: graphics->OnMouseDrag(410, 195, 10, -5, IMouseMod(true)); break;
    case 2: graphics->OnMouseDrag(410, 215, 0, 20, IMouseMod(true)); break;
    case 3: graphics->OnMouseUp(410, 215, IMouseMod(true)); break;
    case 4: graphics->OnMouseWheel(700, 200, IMouseMod(), 2.0); break;
    case 5:
      graphics->OnMouseDown(meter.L + 5, meter.B - 5, IMouseMod(true));
      graphics->OnMouseUp(meter.L + 5, meter.B - 5, IMouseMod(true));
      break;
    case 6: graphics->OnMouseDown(304, 377, IMouseMod(true)); break;  // a strip button
    case 7: graphics->OnMouseUp(304, 377, IMouseMod(true)); break;
    case 8:
      graphics->OnMouseDown(meter.L + 5, meter.T + 5, IMouseMod(true));
      graphics->OnMouseUp(meter.L + 5, meter.T + 5, IMouseMod(true));
      break;
    }
  }
  stop = true;
  audio.join();
  host.join();

  // Quiet again: the views show the parameters.
  effect->setParameter(effect, kThreshold, 0.5f);
  EXPECT_DOUBLE_EQ(plug.Editor().Knee(0)->ThresholdDb(), -18.0);
  EXPECT_DOUBLE_EQ(plug.Editor().Knee(1)->ThresholdDb(), -18.0);
  EXPECT_DOUBLE_EQ(plug.Feeds().Curve().ThresholdDb(), -18.0);
}

}  // namespace
