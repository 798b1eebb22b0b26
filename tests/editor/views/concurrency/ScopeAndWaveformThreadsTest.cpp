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
#include "plugin/editor/views/scope/StereoControl.h"
#include "plugin/editor/views/waveform/WaveformControl.h"

namespace
{

constexpr int kScope = 3, kWaveform = 4;
constexpr int32_t kLongBlock = 1 << 17;
// The "Hold" button of the Waveform in each panel.
constexpr int kHoldX[2] = {550, 920}, kHoldY = 355;

// The discs a drawn Scope shows are those of one whole block the audio thread fed: a torn
// hand-over would show a count of one block with points of another, or a count no block gives.
void ExpectWholeBlock(const ScopePairs& discs)
{
  EXPECT_TRUE(discs.count == 64 / 3 || discs.count == 4096 / 3 ||
              discs.count == ScopeFeed::kMaxDiscs)
      << discs.count;
}

void ExpectWholeBlock(const WaveformPoints& points)
{
  if (points.blockLength == kLongBlock)
  {
    EXPECT_GT(points.count, WaveformPoints::kCapacity / 2);
    EXPECT_LE(points.count, WaveformPoints::kCapacity);
  }
  else
  {
    EXPECT_TRUE(points.blockLength == 64 || points.blockLength == 4096) << points.blockLength;
    EXPECT_EQ(points.count, points.blockLength);
  }
}

// Checks what each panel's shown view draws.
void ExpectWholeBlocks(VorsintEditor& editor)
{
  for (int panel = 0; panel < layout::kPanelCount; ++panel)
  {
    if (const ScopePairs* discs = editor.Scope(panel)->DrawnDiscs())
      ExpectWholeBlock(*discs);
    if (const WaveformPoints* points = editor.Waveform(panel)->DrawnPoints())
      ExpectWholeBlock(*points);
  }
}

void Show(VorsintEditor& editor, int panel, int view)
{
  const auto views = editor.PanelViews(panel);
  for (size_t i = 0; i < views.size(); ++i)
    views[i]->SetHidden(static_cast<int>(i) != view);
}

TEST(ScopeConcurrency, TheEditorDrawsWholeBlocksWhileAudioFeedsBothViews)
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
  std::atomic<long> longBlocks{0};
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
      if (frames == kLongBlock)
        longBlocks.fetch_add(1);
    }
  });

  // The editor's thread: a redraw tick after another, with the user at work in between.
  IRECT area;
  for (int tick = 0; tick < 400; ++tick)
  {
    graphics->Tick(&area);
    ExpectWholeBlocks(editor);
    const int scopePanel = (tick / 100) % 2;  // the views swap panels now and then
    if (tick % 100 == 50)
    {
      Show(editor, scopePanel, kWaveform);
      Show(editor, 1 - scopePanel, kScope);
    }
    if (tick % 7 == 3)
    {
      // "Hold" of whichever panel shows the Waveform, and the Scope's "OUT" or "IN".
      const int waveformPanel = editor.Waveform(0)->IsHidden() ? 1 : 0;
      graphics->OnMouseDown(kHoldX[waveformPanel], kHoldY, IMouseMod(true));
      graphics->OnMouseUp(kHoldX[waveformPanel], kHoldY, IMouseMod(true));
      StereoControl* scope = editor.Scope(0)->IsHidden() ? editor.Scope(1) : editor.Scope(0);
      const int button = tick % 2 ? VisualizerBase::kOutButton : VisualizerBase::kInButton;
      const int bx = static_cast<int>(scope->RingCentreX(button)),
                by = static_cast<int>(scope->StripCentreY());
      graphics->OnMouseDown(bx, by, IMouseMod(true));
      graphics->OnMouseUp(bx, by, IMouseMod(true));
    }
  }
  // Let the audio thread reach a long block at least once.
  while (longBlocks.load() < 1)
  {
    graphics->Tick(&area);
    ExpectWholeBlocks(editor);
  }
  stop = true;
  audio.join();
  graphics->Tick(&area);
  ExpectWholeBlocks(editor);

  // Both shown views drew a block.
  const int scopePanel = editor.Scope(0)->IsHidden() ? 1 : 0;
  EXPECT_NE(editor.Scope(scopePanel)->DrawnDiscs(), nullptr);
  EXPECT_NE(editor.Waveform(1 - scopePanel)->DrawnPoints(), nullptr);
}

}  // namespace
