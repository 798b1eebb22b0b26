// An audio thread, a host automation thread and a UI thread on one instance at once, as hosts
// do; run under ThreadSanitizer with the concurrency label.

#include <gtest/gtest.h>

#include <algorithm>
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

// A block came out of the plug-in's process: the outputs, cleared before the call, hold the
// inputs (0.25 and -0.25) times one gain of the Gain parameter's range (-24..24 dB) in every
// sample, so a call that skipped processing or stopped short shows.
template <class Sample>
bool Processed(const Sample* left, const Sample* right, int frames)
{
  for (int i = 0; i < frames; ++i)
    if (!(std::fabs(left[i]) >= 0.25 * 0.063 && std::fabs(left[i]) <= 0.25 * 15.9) ||
        right[i] != -left[i] || left[i] != left[0])
      return false;
  return true;
}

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
  std::atomic<int> unprocessed{0};  // blocks whose outputs did not come from the process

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
      const int n = 1 + (blocks.load() * 37) % 256;
      for (std::vector<float>* out : {&outL, &outR})
        std::fill(out->begin(), out->end(), 0.0f);
      for (std::vector<double>* out : {&doL, &doR})
        std::fill(out->begin(), out->end(), 0.0);
      e->processReplacing(e, ins, outs, n);
      e->processDoubleReplacing(e, dins, douts, n);
      if (!Processed(outL.data(), outR.data(), n) || !Processed(doL.data(), doR.data(), n))
        ++unprocessed;
      e->process(e, ins, outs, n);  // adds to the outputs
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
  EXPECT_EQ(unprocessed.load(), 0) << "of " << blocks.load() << " blocks";
  EXPECT_FALSE(plugin.Host().CallsOf(audioMasterAutomate).empty());
}
}  // namespace
