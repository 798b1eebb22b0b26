// A restless user on the whole editor: thousands of seeded random presses, drags, releases,
// double-clicks and wheel turns anywhere in the window, with the editor ticking, while audio
// plays at changing block sizes and a host thread automates every parameter. Nothing may
// crash or trip a sanitizer, every value the host is told must lie in 0..1, every begin-edit
// must be matched by an end-edit, and the editor must still draw afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "platform/graphics/IGraphics.h"
#include "plugin/ParamSpec.h"
#include "plugin/Vorsint.h"
#include "plugin/editor/EditorLayout.h"
#include "tests/support/EditorFixture.h"

namespace
{

#if defined(__SANITIZE_THREAD__)
constexpr int kEvents = 1500;  // ThreadSanitizer runs everything many times slower
#else
constexpr int kEvents = 6000;
#endif

struct HostRecord
{
  std::mutex mutex;
  int automates = 0;
  int outOfRange = 0;
  int open[kParamCount] = {};  // begin-edits not yet ended, per parameter
  int unmatchedEnds = 0;
};
HostRecord gRecord;

intptr_t RecordingHost(AEffect*, int32_t opcode, int32_t index, intptr_t, void*, float opt)
{
  std::lock_guard<std::mutex> lock(gRecord.mutex);
  const bool param = index >= 0 && index < kParamCount;
  switch (opcode)
  {
  case audioMasterAutomate:
    ++gRecord.automates;
    if (!(opt >= 0.0f && opt <= 1.0f))
      ++gRecord.outOfRange;
    break;
  case audioMasterBeginEdit:
    if (param)
      ++gRecord.open[index];
    break;
  case audioMasterEndEdit:
    if (param && gRecord.open[index] > 0)
      --gRecord.open[index];
    else
      ++gRecord.unmatchedEnds;
    break;
  default: break;
  }
  return 0;
}

TEST(RestlessUser, RandomMouseOverTheWholeEditorWhileAudioAndHostRun)
{
  Vorsint plug(&RecordingHost);
  AEffect* effect = plug.GetEffect();
  editor_test::OpenAsHostWould(plug, 44100.0f, 1024);
  IGraphics* graphics = plug.GetGUI();

  std::atomic<bool> stop{false};
  std::thread audio([&] {
    std::vector<float> inL(1024), inR(1024), outL(1024), outR(1024);
    float* in[] = {inL.data(), inR.data()};
    float* out[] = {outL.data(), outR.data()};
    std::mt19937 random(11);
    std::uniform_int_distribution<int> length(0, 1024);
    std::uniform_real_distribution<float> sample(-1.2f, 1.2f);
    for (int k = 0; !stop.load(); ++k)
    {
      const int n = k % 7 == 0 ? 0 : length(random);
      for (int i = 0; i < n; ++i)
      {
        inL[i] = sample(random) * static_cast<float>(k % 4) / 3.0f;
        inR[i] = inL[i] * 0.5f;
      }
      effect->processReplacing(effect, in, out, n);
    }
  });
  std::thread host([&] {
    std::mt19937 random(12);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    for (int k = 0; !stop.load(); ++k)
      effect->setParameter(effect, k % kParamCount, value(random));
  });

  // The editor's thread: mouse events and ticks interleaved, as a host's UI thread has them.
  std::mt19937 random(13);
  // Anywhere in the window and a few pixels beyond its edges.
  constexpr int kW = layout::kEditorWidth, kH = layout::kEditorHeight;
  std::uniform_int_distribution<int> x(-5, kW + 5), y(-5, kH + 5), step(-40, 40), kind(0, 9),
      wheel(-3, 3);
  int lastX = kW / 2, lastY = kH / 2;
  bool pressed = false;
  for (int event = 0; event < kEvents; ++event)
  {
    const IMouseMod mod(true);
    switch (kind(random))
    {
    case 0:
    case 1:
      lastX = x(random);
      lastY = y(random);
      graphics->OnMouseDown(lastX, lastY, mod);
      pressed = true;
      break;
    case 2:
    case 3:
    case 4:
      if (pressed)
      {
        const int nx = lastX + step(random), ny = lastY + step(random);
        graphics->OnMouseDrag(nx, ny, nx - lastX, ny - lastY, mod);
        lastX = nx;
        lastY = ny;
      }
      break;
    case 5:
    case 6:
      graphics->OnMouseUp(lastX, lastY, mod);
      pressed = false;
      break;
    case 7:
      lastX = x(random);
      lastY = y(random);
      graphics->OnMouseDblClick(lastX, lastY, mod);
      pressed = true;
      break;
    case 8: graphics->OnMouseWheel(x(random), y(random), IMouseMod(), wheel(random)); break;
    default:
      if (graphics->TextEntryActive())
        graphics->OnKey(IGraphics::Key::Text, "7");
      break;
    }
    if (event % 3 == 0)
    {
      IRECT area;
      graphics->Tick(&area, 1 + event % 4);
    }
  }
  graphics->OnMouseUp(lastX, lastY, IMouseMod(true));
  if (graphics->TextEntryActive())
    graphics->OnKey(IGraphics::Key::Enter, nullptr);
  stop = true;
  audio.join();
  host.join();

  {
    std::lock_guard<std::mutex> lock(gRecord.mutex);
    EXPECT_GT(gRecord.automates, 0);
    EXPECT_EQ(gRecord.outOfRange, 0);
    EXPECT_EQ(gRecord.unmatchedEnds, 0);
    for (int i = 0; i < kParamCount; ++i)
      EXPECT_EQ(gRecord.open[i], 0) << "parameter " << i;
  }
  // Still drawing: a full repaint draws, and the whole window is painted.
  graphics->SetAllControlsDirty();
  IRECT area;
  EXPECT_TRUE(graphics->Tick(&area));
  EXPECT_EQ(area, IRECT(0, 0, kW, kH));
}

}  // namespace
