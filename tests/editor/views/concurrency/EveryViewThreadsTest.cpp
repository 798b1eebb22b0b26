// Every pair of views in the two panels in turn, chosen as the view menus choose them, with
// the editor drawing them at full rate and closing and opening now and then, while the audio
// thread plays blocks of changing sizes and a host thread automates every parameter and
// changes the sample rate between suspend and resume; and the editor opened and closed a
// hundred times while audio plays. Run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/graphics/IGraphics.h"
#include "plugin/ParamSpec.h"
#include "plugin/Vorsint.h"
#include "plugin/editor/EditorLayout.h"
#include "plugin/editor/menus/DropDownMenu.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/EditorPlaces.h"

namespace
{

intptr_t QuietHost(AEffect*, int32_t, int32_t, intptr_t, void*, float) { return 0; }

// The audio thread: blocks of the given lengths in turn (none longer than the buffers) of two
// sines, until stop.
template <size_t N>
std::thread PlayBlocks(AEffect* effect, std::atomic<bool>& stop, const int (&lengths)[N],
                       double leftStep, double rightStep)
{
  return std::thread([effect, &stop, &lengths, leftStep, rightStep] {
    const int longest = *std::max_element(lengths, lengths + N);
    std::vector<float> inL(static_cast<size_t>(longest)), inR(inL.size()), outL(inL.size()),
        outR(inL.size());
    float* in[] = {inL.data(), inR.data()};
    float* out[] = {outL.data(), outR.data()};
    long phase = 0;
    for (size_t k = 0; !stop.load(); ++k)
    {
      const int n = lengths[k % N];
      for (int i = 0; i < n; ++i, ++phase)
      {
        inL[static_cast<size_t>(i)] = static_cast<float>(
            0.8 * std::sin(leftStep * static_cast<double>(phase)));
        inR[static_cast<size_t>(i)] = static_cast<float>(
            0.5 * std::sin(rightStep * static_cast<double>(phase)));
      }
      effect->processReplacing(effect, in, out, n);
    }
  });
}

// An instance opened as a host opens it, its editor open, and an audio thread to start.
class EveryViewThreads : public ::testing::Test
{
protected:
  template <size_t N>
  void StartAudio(float sampleRate, const int (&lengths)[N], double leftStep, double rightStep)
  {
    editor_test::OpenAsHostWould(plug, sampleRate, *std::max_element(lengths, lengths + N));
    audio = PlayBlocks(effect, stop, lengths, leftStep, rightStep);
  }
  void StopAudio()
  {
    stop = true;
    if (audio.joinable())
      audio.join();
  }
  void TearDown() override { StopAudio(); }

  Vorsint plug{&QuietHost};
  AEffect* effect = plug.GetEffect();
  IGraphics* graphics = plug.GetGUI();
  std::atomic<bool> stop{false};
  std::thread audio;
};

TEST_F(EveryViewThreads, ViewsInTurnMeetAudioAndHostWithoutRaces)
{
  static const int kLengths[] = {64, 2048, 0, 1, 511, 1024, 7};
  StartAudio(44100.0f, kLengths, 0.03, 0.011);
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

  using namespace editor_places;
  const int rightOfLeftPanel = StripButtonX(0, kRightButton),
            outOfRightPanel = StripButtonX(1, kOutButton);
  int combination = 0;
  for (int left = 0; left < 5; ++left)
    for (int right = 0; right < 5; ++right, ++combination)
    {
      plug.Editor().ViewMenu(0)->SelectItem(left);
      plug.Editor().ViewMenu(1)->SelectItem(right);
      EXPECT_FALSE(plug.Editor().PanelViews(0)[static_cast<size_t>(left)]->IsHidden());
      EXPECT_FALSE(plug.Editor().PanelViews(1)[static_cast<size_t>(right)]->IsHidden());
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
          graphics->OnMouseDown(rightOfLeftPanel, kStripY, IMouseMod(true));
          graphics->OnMouseUp(rightOfLeftPanel, kStripY, IMouseMod(true));
          graphics->OnMouseDown(outOfRightPanel, kStripY, IMouseMod(true));
          graphics->OnMouseUp(outOfRightPanel, kStripY, IMouseMod(true));
        }
      }
    }
  StopAudio();
  host.join();

  // Still drawing everything.
  graphics->SetAllControlsDirty();
  IRECT area;
  EXPECT_TRUE(graphics->Tick(&area));
  EXPECT_EQ(area, IRECT(0, 0, layout::kEditorWidth, layout::kEditorHeight));
}

// A host's UI thread opening and closing the editor a hundred times while the audio thread
// plays blocks of changing sizes and a host thread automates the threshold: every pair of
// views in turn is shown as the editor opens (each panel's "Hold" switched now and then, so a
// held Waveform is kept over closings too), a few frames are drawn, and the editor closes.
// The hooks run as the dispatcher runs them, without the instance lock, every other time
// through the dispatcher itself (a headless opening draws, finds no window and closes again):
// the drawing storage is made and released while blocks are processed.
TEST_F(EveryViewThreads, EditorOpenedAndClosedWithoutRacesWhileAudioAndAutomationRun)
{
  static const int kLengths[] = {512, 1, 4096, 0, 33, 64, 1024, 2000};
  StartAudio(48000.0f, kLengths, 0.02, 0.007);
  std::thread automation([&] {
    for (int k = 0; !stop.load(); ++k)
      effect->setParameter(effect, kThreshold, static_cast<float>((k % 37) / 36.0));
  });

  using namespace editor_places;
  for (int cycle = 0; cycle < 100; ++cycle)
  {
    const int left = cycle % 5, right = (cycle / 5) % 5;
    plug.Editor().ViewMenu(0)->SelectItem(left);
    plug.Editor().ViewMenu(1)->SelectItem(right);
    if (cycle % 2)
    {
      EXPECT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, nullptr, 0.0f), 0);
      continue;
    }
    plug.HandleEditorOpen();
    IRECT area;
    EXPECT_TRUE(graphics->Tick(&area)) << "cycle " << cycle;
    EXPECT_EQ(area, IRECT(0, 0, layout::kEditorWidth, layout::kEditorHeight))
        << "cycle " << cycle << ": an opened editor draws all of itself";
    if (cycle % 6 == 0)
      for (int panel = 0; panel < 2; ++panel)
      {
        // "Hold" of a Waveform and a Loudness view, at the lower right of the panel's plot.
        graphics->OnMouseDown(kPanelLeft[panel] + 340, 355, IMouseMod(true));
        graphics->OnMouseUp(kPanelLeft[panel] + 340, 355, IMouseMod(true));
      }
    for (int tick = 0; tick < 3; ++tick)
      graphics->Tick(&area, 1 + tick);
    plug.HandleEditorClose();
    EXPECT_EQ(graphics->Bits(), nullptr)
        << "cycle " << cycle << ": the bitmap went with the editor";
  }
  StopAudio();
  automation.join();
}

}  // namespace
