// Both Loudness views record on the audio thread, whose blocks alternate in length (empty ones
// included) and whose rate changes between suspend and resume, while the host automates the
// threshold, ratio and mix from its own thread and the editor's thread draws both views and,
// between its ticks, scrolls and zooms their windows, drags the threshold and toggles hold.
// Run under ThreadSanitizer and AddressSanitizer (label "concurrency"), whose verdict is that
// nothing races or faults; the test itself checks that what the views drew stays consistent
// throughout and that, once quiet, a block is recorded whole.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/graphics/IGraphics.h"
#include "plugin/ParamSpec.h"
#include "plugin/Vorsint.h"
#include "plugin/editor/views/loudness/LoudnessLevel.h"
#include "plugin/editor/views/loudness/LoudnessOverTimeControl.h"

namespace
{

using LOTC = LoudnessOverTimeControl;

// What the last tick drained and built must always be a whole history of values in range,
// outlines within their bounds, and windows inside their ranges.
void ExpectConsistent(LOTC& view)
{
  const std::vector<double>& history = view.History();
  ASSERT_EQ(history.size(), static_cast<size_t>(LevelHistory::kPoints));
  for (double v : history)
    ASSERT_TRUE(v >= 0.0 && v <= 1.0) << v;
  for (const HistoryOutline* outline : {&view.PlotOutline(), &view.NavigatorOutline()})
  {
    ASSERT_LE(outline->VertexCount(), 2 * (322 + 2));  // two a column, and a column beyond each end
    for (int i = 0; i < outline->VertexCount(); ++i)
      ASSERT_TRUE(outline->Values()[i] >= 0.0 && outline->Values()[i] <= 1.0)
          << outline->Values()[i];
  }
  const FractionWindow& w = view.TimeWindow();
  ASSERT_TRUE(w.lo >= 0.0 && w.hi <= 1.0 && w.lo < w.hi) << w.lo << " " << w.hi;
  const FractionWindow& db = view.DbWindow();
  ASSERT_TRUE(db.lo >= 0.0 && db.hi <= 1.0 && db.lo < db.hi) << db.lo << " " << db.hi;
}

TEST(LoudnessThreads, RecordingWhileTheEditorDrawsScrollsAndZooms)
{
  Vorsint plug(nullptr);
  AEffect* effect = plug.GetEffect();
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effSetBlockSize, 0, 4096, nullptr, 0.0f);
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
  IGraphics* graphics = plug.GetGUI();
  ASSERT_NE(graphics, nullptr);
  VorsintEditor& editor = plug.Editor();
  editor.SetOpen(true);
  for (int panel = 0; panel < layout::kPanelCount; ++panel)
  {
    const auto views = editor.PanelViews(panel);
    for (size_t i = 0; i < views.size(); ++i)
      views[i]->SetHidden(i != 1);
  }

  std::atomic<bool> stop{false};
  std::atomic<long> blocks{0};
  std::thread audio([&] {
    std::vector<double> l(4096), r(4096), ol(4096), orr(4096);
    double* ins[2] = {l.data(), r.data()};
    double* outs[2] = {ol.data(), orr.data()};
    const int32_t lengths[] = {64, 4096, 0, 1, 3, 511};
    const float rates[] = {48000.0f, 96000.0f, 44100.0f, 192000.0f};
    for (long k = 0; !stop.load(); ++k)
    {
      const double level = 0.05 + 0.9 * (0.5 + 0.5 * std::sin(k * 0.01));
      for (size_t i = 0; i < l.size(); ++i)
        l[i] = r[i] = level * ((i & 1) ? 1.0 : -0.7);
      effect->processDoubleReplacing(effect, ins, outs, lengths[k % 6]);
      blocks.fetch_add(1);
      if (k % 200 == 199)
      {
        effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, rates[(k / 200) % 4]);
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
      }
    }
  });
  std::thread automation([&] {
    for (int k = 0; !stop.load(); ++k)
    {
      const int index = k % 3 == 0 ? kThreshold : k % 3 == 1 ? kRatio : kDryWet;
      effect->setParameter(effect, index, static_cast<float>((k % 11) / 10.0));
      std::this_thread::yield();
    }
  });

  // The editor's thread: ticks, and between them what a user does on both views.
  const IMouseMod mod;
  for (int pass = 0; pass < 600; ++pass)
  {
    IRECT area;
    graphics->Tick(&area, 1 + pass % 3);
    const int dx = pass % 2 ? 370 : 0;  // left or right panel
    switch (pass % 8)
    {
    case 0:  // navigator: press beside the window, scroll it sideways
      graphics->OnMouseDown(230 + dx, 355, mod);
      graphics->OnMouseDrag(260 + dx, 355, 0, 0, mod);
      graphics->OnMouseUp(260 + dx, 355, mod);
      break;
    case 1:  // navigator: zoom in and out by vertical drags
      graphics->OnMouseDown(520 + dx, 355, mod);
      graphics->OnMouseDrag(520 + dx, 355 + (pass % 40), 0, 0, mod);
      graphics->OnMouseDrag(520 + dx, 355 - (pass % 25), 0, 0, mod);
      graphics->OnMouseUp(520 + dx, 355, mod);
      break;
    case 2:  // wheel on the navigator and the scale bar
      graphics->OnMouseWheel(400 + dx, 355, mod, pass % 16 < 8 ? -20.0 : 15.0);
      graphics->OnMouseWheel(550 + dx, 200, mod, pass % 16 < 8 ? -10.0 : 12.0);
      break;
    case 3:  // the scale bar: press beside the window, move it
      graphics->OnMouseDown(550 + dx, 60 + (pass * 7) % 270, mod);
      graphics->OnMouseDrag(550 + dx, 40 + (pass * 11) % 290, 0, 0, mod);
      graphics->OnMouseUp(550 + dx, 40, mod);
      break;
    case 4:  // the threshold: a drag in the plot
      graphics->OnMouseDown(300 + dx, 200, mod);
      graphics->OnMouseDrag(300 + dx, 180 + pass % 40, 0, 0, mod);
      graphics->OnMouseUp(300 + dx, 190, mod);
      break;
    case 5:  // the threshold: a double-click in the plot
      graphics->OnMouseDblClick(400 + dx, 60 + (pass * 13) % 270, mod);
      graphics->OnMouseUp(400 + dx, 60, mod);
      break;
    case 6:  // hold on for a while, then off
      if (pass % 48 == 6 || pass % 48 == 30)
      {
        graphics->OnMouseDown(550 + dx, 355, mod);
        graphics->OnMouseUp(550 + dx, 355, mod);
      }
      break;
    default:
      for (int panel = 0; panel < layout::kPanelCount; ++panel)
        ExpectConsistent(*editor.Loudness(panel));
      break;
    }
  }
  stop = true;
  audio.join();
  automation.join();
  EXPECT_GT(blocks.load(), 0);

  // Quiet again, hold released: a block at a known rate and length is recorded whole.
  for (int panel = 0; panel < layout::kPanelCount; ++panel)
  {
    LOTC& view = *editor.Loudness(panel);
    if (view.IsHeld())
    {
      graphics->OnMouseDown(550 + 370 * panel, 355, mod);
      graphics->OnMouseUp(550 + 370 * panel, 355, mod);
    }
  }
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
  std::vector<double> l(441, 0.5), r(441, 0.5), ol(441), orr(441);
  double* ins[2] = {l.data(), r.data()};
  double* outs[2] = {ol.data(), orr.data()};
  for (int i = 0; i < 10; ++i)  // a tenth of a second: 20 points
    effect->processDoubleReplacing(effect, ins, outs, 441);
  graphics->Tick(nullptr);
  for (int panel = 0; panel < layout::kPanelCount; ++panel)
  {
    LOTC& view = *editor.Loudness(panel);
    ExpectConsistent(view);
    for (size_t i = 0; i < 19; ++i)
      EXPECT_NEAR(view.History()[i], LoudnessLevel::Value(0.5), 1e-6) << i;
  }
}

}  // namespace
