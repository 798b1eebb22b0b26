// The Spectrum views under the threads of a host, run under ThreadSanitizer: the audio thread
// feeding both views, a host thread changing the sample rate and the block size between
// suspend and resume, and the editor's thread drawing (and so analysing) them while the user
// switches views, channels and sources and the editor closes and opens; the audio runs
// unthrottled, so drawing falls behind and the ring replaces the frames it did not take. And
// transforms planned on several threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/fft/RealTransform.h"
#include "platform/graphics/IGraphics.h"
#include "plugin/Vorsint.h"
#include "plugin/editor/views/knee/KneeControl.h"
#include "plugin/editor/views/spectrum/SpectrumControl.h"

namespace
{

intptr_t QuietHost(AEffect*, int32_t, int32_t, intptr_t, void*, float) { return 0; }

TEST(SpectrumThreads, AudioRateChangesAndDrawingMeetWithoutRaces)
{
  constexpr int kBlock = 4096;
  Vorsint plug(&QuietHost);
  AEffect* effect = plug.GetEffect();
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
  effect->dispatcher(effect, effSetBlockSize, 0, kBlock, nullptr, 0.0f);
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
  plug.HandleEditorOpen();
  VorsintEditor& editor = plug.Editor();
  const auto show = [&editor](int panel, VisualizerBase* shown) {
    for (VisualizerBase* view : editor.PanelViews(panel))
      view->SetHidden(view != shown);
  };
  for (int panel = 0; panel < 2; ++panel)
    show(panel, editor.Spectrum(panel));
  IGraphics* graphics = plug.GetGUI();

  std::atomic<bool> stop{false};
  std::thread audio([&] {
    std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
    float* in[] = {inL.data(), inR.data()};
    float* out[] = {outL.data(), outR.data()};
    const int sizes[] = {0, 1, 7, 64, 511, 1024, 3000, kBlock};
    for (int k = 0; !stop.load(); ++k)
    {
      const int n = sizes[k % 8];
      for (int i = 0; i < n; ++i)
      {
        inL[i] = static_cast<float>(0.8 * std::sin(0.07 * i));
        inR[i] = static_cast<float>(0.3 * std::sin(0.5 * i));
      }
      effect->processReplacing(effect, in, out, n);
    }
  });
  std::thread host([&] {
    const float rates[] = {32000.0f, 44100.0f, 192000.0f, 48000.0f};
    const int blocks[] = {kBlock, 16384, 512};
    for (int k = 0; !stop.load(); ++k)
    {
      effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
      effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, rates[k % 4]);
      effect->dispatcher(effect, effSetBlockSize, 0, blocks[k % 3], nullptr, 0.0f);
      effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
      std::this_thread::yield();
    }
  });

  for (int pass = 0; pass < 300; ++pass)
  {
    IRECT area;
    graphics->Tick(&area, 1 + pass % 3);
    SpectrumControl* view = editor.Spectrum(pass % 2);
    const int y = static_cast<int>(view->StripCentreY());
    const int button = (pass / 2) % VisualizerBase::kButtonCount;
    const int x = static_cast<int>(view->RingCentreX(button));
    graphics->OnMouseDown(x, y, IMouseMod(true));
    graphics->OnMouseUp(x, y, IMouseMod(true));
    // Now and then the right panel switches away and back, as its view menu would.
    if (pass % 25 == 0)
      show(1, editor.Knee(1));
    if (pass % 25 == 5)
      show(1, editor.Spectrum(1));
    // And the editor closes and opens again, under the instance lock as the dispatcher's
    // calls do: the views' frames and transforms go and come while the audio runs.
    if (pass % 40 == 20)
    {
      std::lock_guard<InstanceLock> lock(plug.Mutex());
      plug.HandleEditorClose();
      plug.HandleEditorOpen();
    }
  }
  stop = true;
  audio.join();
  host.join();

  // Back at 44.1 kHz, one frame drawn: both views plan their bands for it, whatever rates the
  // frames in flight had.
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
  std::vector<float> in(kBlock, 0.5f), out(kBlock);
  float* ins[] = {in.data(), in.data()};
  float* outs[] = {out.data(), out.data()};
  effect->processReplacing(effect, ins, outs, kBlock);
  IRECT area;
  graphics->Tick(&area, 1);
  for (int panel = 0; panel < 2; ++panel)
  {
    SCOPED_TRACE(panel);
    const SpectrumControl* view = editor.Spectrum(panel);
    EXPECT_DOUBLE_EQ(view->MaxFrequency(), 22050.0);
    EXPECT_GT(view->Drawing().framesAnalysed, 1);
    EXPECT_EQ(view->Analysis().Plan().firstBin, 15);
    EXPECT_EQ(view->Analysis().Plan().endBin, 16384);
    EXPECT_DOUBLE_EQ(
        view->Analysis().Plan().edges[static_cast<size_t>(SpectrumAnalysis::kBandCount)], 22050.0);
  }
}

// FFTW's planner is shared by the whole process: transforms made and destroyed on several
// threads at once (as several plug-in instances would) must each still transform correctly.
TEST(SpectrumThreads, TransformsPlannedOnSeveralThreads)
{
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t)
  {
    threads.emplace_back([t, &wrong] {
      for (int round = 0; round < 12; ++round)
      {
        const int n = (round + t) % 3 == 0 ? 1024 : (round + t) % 3 == 1 ? 1000 : 4096;
        fft::RealTransform transform(n);
        std::fill(transform.Input(), transform.Input() + n, 0.0f);
        transform.Input()[1] = 1.0f;  // e^(-2 pi i k / n) at every bin
        transform.Forward();
        for (int k = 0; k <= n / 2; k += 7)
        {
          const double angle = -2.0 * M_PI * k / n;
          if (std::fabs(transform.Output()[2 * k] - std::cos(angle)) > 1e-5 ||
              std::fabs(transform.Output()[2 * k + 1] - std::sin(angle)) > 1e-5)
            ++wrong;
        }
      }
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
