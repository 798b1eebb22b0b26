// The audio thread, a host automation thread and a host UI thread on one instance at once.
// Whether they race is ThreadSanitizer's verdict (label "concurrency"); the test itself
// checks what each thread sees.
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "plugin/Vorsint.h"

namespace
{

// The audio stays finite, and every parameter the UI thread reads is whole: its value before
// the threads started or one the automation thread set (a tenth from 0 to 1), with a text.
TEST(PluginThreads, RaceFreeUnderThreadSanitizerWhileTheHostChangesEverything)
{
  Vorsint plug(nullptr);
  AEffect* effect = plug.GetEffect();
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effSetBlockSize, 0, 512, nullptr, 0.0f);
  float before[6];
  for (int p = 0; p < 6; ++p)
    before[p] = effect->getParameter(effect, p);
  std::atomic<bool> stop{false};
  std::atomic<int> running{0};
  auto startTogether = [&running] {
    ++running;
    while (running < 3)
      std::this_thread::yield();
  };

  std::thread audio([&] {
    startTogether();
    std::vector<double> l(512), r(512), ol(512), orr(512);
    std::vector<float> fl(512), fr(512), gl(512), gr(512);
    for (int i = 0; i < 512; ++i)
      fl[i] = static_cast<float>(l[i] = r[i] = std::sin(i * 0.1));
    double* ins[2] = {l.data(), r.data()};
    double* outs[2] = {ol.data(), orr.data()};
    float* fins[2] = {fl.data(), fr.data()};
    float* fouts[2] = {gl.data(), gr.data()};
    for (int k = 0; k < 2000; ++k)
    {
      const int32_t n = 1 + (k * 37) % 512;
      effect->processDoubleReplacing(effect, ins, outs, n);
      effect->processReplacing(effect, fins, fouts, n);
      for (int i = 0; i < n; ++i)
        ASSERT_TRUE(std::isfinite(ol[i]) && std::isfinite(gl[i]));
    }
    stop = true;
  });
  std::thread automation([&] {
    startTogether();
    for (int k = 0; !stop; ++k)
    {
      effect->setParameter(effect, k % 6, static_cast<float>((k % 11) / 10.0));
      if (k % 50 == 0)
        effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, k % 100 ? 48000.0f : 44100.0f);
    }
  });
  std::thread ui([&] {
    startTogether();
    char text[64];
    for (int k = 0; !stop; ++k)
    {
      const int p = k % 6;
      const float value = effect->getParameter(effect, p);
      const float tenths = std::round(value * 10.0f);
      ASSERT_TRUE(value == before[p] ||
                  (tenths >= 0.0f && tenths <= 10.0f && std::fabs(value - tenths / 10.0f) < 1e-6f))
          << "parameter " << p << " reads " << value;
      text[0] = '\0';
      effect->dispatcher(effect, effGetParamDisplay, p, 0, text, 0.0f);
      ASSERT_NE(text[0], '\0') << "parameter " << p << " shows no text";
    }
  });
  audio.join();
  automation.join();
  ui.join();
}

}  // namespace
