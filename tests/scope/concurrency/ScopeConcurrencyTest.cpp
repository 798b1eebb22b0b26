// The audio thread feeds a shown Scope and a shown Waveform view with blocks of 64 and 4096
// frames in turn, and now and then one very long block, while the editor's thread draws both
// at full rate, toggles "Hold", switches their source and swaps the views between the panels.
// Run under ThreadSanitizer (label "concurrency") and AddressSanitizer.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/graphics/IGraphics.h"
#include "plugin/Vorsint.h"
#include "plugin/editor/views/StereoControl.h"
#include "plugin/editor/views/WaveformControl.h"

namespace
{

constexpr int kScope = 3, kWaveform = 4;
constexpr int32_t kLongBlock = 1 << 17;

void Show(VorsintEditor& editor, int panel, int view)
{
  const auto views = editor.PanelViews(panel);
  for (size_t i = 0; i < views.size(); ++i)
    views[i]->SetHidden(static_cast<int>(i) != view);
}

TEST(ScopeConcurrency, AudioFeedsBothViewsWhileTheEditorDrawsThem)
{
  Vorsint plug(nullptr);
  AEffect* effect = plug.GetEffect();
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effSetBlockSize, 0, kLongBlock, nullptr, 0.0f);
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
  IGraphics* graphics = plug.GetGUI();
  ASSERT_NE(graphics, nullptr);
  VorsintEditor& editor = plug.Editor();
  editor.SetOpen(true);
  Show(editor, 0, kScope);
  Show(editor, 1, kWaveform);

  std::atomic<bool> stop{false};
  std::atomic<long> blocks{0};
  std::thread audio([&] {
    std::vector<float> inL(kLongBlock), inR(kLongBlock), outL(kLongBlock), outR(kLongBlock);
    for (size_t i = 0; i < inL.size(); ++i)
    {
      inL[i] = static_cast<float>(0.8 * std::sin(0.013 * static_cast<double>(i)));
      inR[i] = static_cast<float>(0.5 * std::sin(0.029 * static_cast<double>(i)));
    }
    float* in[] = {inL.data(), inR.data()};
    float* out[] = {outL.data(), outR.data()};
    for (long k = 0; !stop.load(); ++k)
    {
      const int32_t frames = k % 40 == 39 ? kLongBlock : (k % 2 ? 4096 : 64);
      effect->processReplacing(effect, in, out, frames);
      blocks.fetch_add(1);
    }
  });

  // The editor's thread: a redraw tick after another, with the user at work in between.
  IRECT area;
  for (int tick = 0; tick < 400; ++tick)
  {
    graphics->Tick(&area);
    const int scopePanel = (tick / 100) % 2;   // the views swap panels now and then
    if (tick % 100 == 50)
    {
      Show(editor, scopePanel, kWaveform);
      Show(editor, 1 - scopePanel, kScope);
    }
    if (tick % 7 == 3)
    {
      // "Hold" of whichever panel shows the Waveform, and the Scope's "OUT" or "IN".
      WaveformControl* waveform = editor.Waveform(0)->IsHidden() ? editor.Waveform(1) : editor.Waveform(0);
      const int x = static_cast<int>(waveform->HoldLeft() + 5), y = static_cast<int>(waveform->HoldTop() + 5);
      graphics->OnMouseDown(x, y, IMouseMod(true));
      graphics->OnMouseUp(x, y, IMouseMod(true));
      StereoControl* scope = editor.Scope(0)->IsHidden() ? editor.Scope(1) : editor.Scope(0);
      const int button = tick % 2 ? VisualizerBase::kOutButton : VisualizerBase::kInButton;
      const int bx = static_cast<int>(scope->RingCentreX(button)), by = static_cast<int>(scope->StripCentreY());
      graphics->OnMouseDown(bx, by, IMouseMod(true));
      graphics->OnMouseUp(bx, by, IMouseMod(true));
    }
  }
  // Let the audio thread reach a long block at least once.
  while (blocks.load() < 45)
    graphics->Tick(&area);
  stop = true;
  audio.join();
  graphics->Tick(&area);

  EXPECT_GE(blocks.load(), 45);
  for (int panel = 0; panel < 2; ++panel)
  {
    EXPECT_LE(editor.Scope(panel)->ShownDiscs().count, StereoControl::kMaxDiscs);
    EXPECT_LE(editor.Waveform(panel)->ShownPoints().count, WaveformControl::kCapacity);
  }
  EXPECT_TRUE(editor.Waveform(0)->HasCurve() || editor.Waveform(1)->HasCurve());
}

}  // namespace
