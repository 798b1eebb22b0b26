// An audio thread, a host automation thread and a UI thread on one instance at once, as hosts
// do; run under ThreadSanitizer with the concurrency label.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tools/plughost/PluginLoader.h"
#include "tools/plughost/ProcessRunner.h"
#include "tools/plughost/VstEventList.h"

namespace
{
TEST(VstConcurrency, AudioAutomationAndUiThreadsTogether)
{
  // Libraries the module pulls in keep per-thread caches; once the module is unloaded a leak
  // checker can no longer see who owns them, so this test keeps the module mapped.
  setenv("PLUGHOST_KEEP_LOADED", "1", 1);
  PluginLoader plugin;
  std::string error;
  ASSERT_TRUE(plugin.Load(VST_TEST_PLUGIN, &error)) << error;
  plugin.Open(48000.0, 256);
  plugin.Resume();

  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::atomic<bool> finite{true};

  std::thread audio([&] {
    AEffect* e = plugin.Effect();
    std::vector<float> inL(256, 0.25f), inR(256, -0.25f), outL(256), outR(256);
    std::vector<double> dL(256, 0.25), dR(256, -0.25), doL(256), doR(256);
    float* ins[] = {inL.data(), inR.data()};
    float* outs[] = {outL.data(), outR.data()};
    double* dins[] = {dL.data(), dR.data()};
    double* douts[] = {doL.data(), doR.data()};
    while (!stop.load() || blocks.load() < 50)
    {
      int n = 1 + (blocks.load() * 37) % 256;
      e->processReplacing(e, ins, outs, n);
      e->processDoubleReplacing(e, dins, douts, n);
      e->process(e, ins, outs, n);
      if (!std::isfinite(outL[0]) || !std::isfinite(doR[0]))
        finite = false;
      ++blocks;
    }
  });

  std::thread automation([&] {
    for (int i = 0; i < 2000 && !stop.load(); ++i)
    {
      plugin.SetParameter(i % 5, static_cast<float>((i % 101) / 100.0));
      (void)plugin.GetParameter((i + 1) % 5);
      VstEventList events;
      events.AddMidi(0, 0xB0, 7, static_cast<uint8_t>(i % 128));  // an editor-like edit
      plugin.Dispatch(effProcessEvents, 0, 0, events.Events());
    }
  });

  std::thread ui([&] {
    for (int i = 0; i < 500; ++i)
    {
      (void)plugin.ParamDisplay(i % 5);
      plugin.Dispatch(effEditIdle);
      std::string text = std::to_string(-(i % 36));
      plugin.Dispatch(effString2Parameter, 1, 0, &text[0]);
      void* data = nullptr;
      intptr_t size = plugin.Dispatch(effGetChunk, 1, 0, &data);
      if (size > 0)
      {
        std::vector<char> copy(static_cast<char*>(data), static_cast<char*>(data) + size);
        plugin.Dispatch(effSetChunk, 1, size, copy.data());
      }
    }
  });

  automation.join();
  ui.join();
  stop = true;
  audio.join();
  EXPECT_TRUE(finite.load());
  EXPECT_GE(blocks.load(), 50);
  EXPECT_FALSE(plugin.Host().CallsOf(audioMasterAutomate).empty());
}
}  // namespace
