// Every pair of views in the two panels in turn, chosen as the view menus choose them, with
// the editor drawing them at full rate and closing and opening now and then, while the audio
// thread plays blocks of changing sizes and a host thread automates every parameter and
// changes the sample rate between suspend and resume. Run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/graphics/IGraphics.h"
#include "plugin/ParamSpec.h"
#include "plugin/Vorsint.h"
#include "tests/views/EditorFixture.h"
#include "plugin/editor/menus/DropDownMenu.h"

namespace
{

intptr_t QuietHost(AEffect*, int32_t, int32_t, intptr_t, void*, float) { return 0; }

TEST(EveryViewThreads, ViewsInTurnWhileAudioAndHostRun)
{
  Vorsint plug(&QuietHost);
  AEffect* effect = plug.GetEffect();
  editor_test::OpenAsHostWould(plug, 44100.0f, 2048);
  IGraphics* graphics = plug.GetGUI();

  std::atomic<bool> stop{false};
  std::thread audio([&] {
    std::vector<float> inL(2048), inR(2048), outL(2048), outR(2048);
    float* in[] = {inL.data(), inR.data()};
    float* out[] = {outL.data(), outR.data()};
    const int lengths[] = {64, 2048, 0, 1, 511, 1024, 7};
    long phase = 0;
    for (int k = 0; !stop.load(); ++k)
    {
      const int n = lengths[k % 7];
      for (int i = 0; i < n; ++i, ++phase)
      {
        inL[i] = static_cast<float>(0.8 * std::sin(0.03 * phase));
        inR[i] = static_cast<float>(0.5 * std::sin(0.011 * phase));
      }
      effect->processReplacing(effect, in, out, n);
    }
  });
  std::thread host([&] {
    for (int k = 0; !stop.load(); ++k)
    {
      effect->setParameter(effect, k % kParamCount, static_cast<float>((k % 13) / 12.0));
      if (k % 500 == 0)
      {
        effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, k % 1000 ? 96000.0f : 44100.0f);
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
      }
    }
  });

  int combination = 0;
  for (int left = 0; left < 5; ++left)
    for (int right = 0; right < 5; ++right, ++combination)
    {
      plug.Editor().ViewMenu(0)->SelectItem(left);
      plug.Editor().ViewMenu(1)->SelectItem(right);
      if (combination % 7 == 3)
      {
        plug.HandleEditorClose();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        plug.HandleEditorOpen();
      }
      for (int tick = 0; tick < 12; ++tick)
      {
        IRECT area;
        graphics->Tick(&area, 1 + tick % 3);
        // A strip click now and then: channel and source change under the audio thread.
        if (tick == 5)
        {
          graphics->OnMouseDown(305, 377, IMouseMod(true));
          graphics->OnMouseUp(305, 377, IMouseMod(true));
          graphics->OnMouseDown(888, 377, IMouseMod(true));
          graphics->OnMouseUp(888, 377, IMouseMod(true));
        }
      }
    }
  stop = true;
  audio.join();
  host.join();
  EXPECT_EQ(combination, 25);

  // Still drawing everything.
  graphics->SetAllControlsDirty();
  IRECT area;
  EXPECT_TRUE(graphics->Tick(&area));
}

}  // namespace
