// The editor opened, used and closed on the host's UI thread while its audio thread keeps
// processing and another thread automates parameters: no race, no wait on drawing.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "tests/x11/KnobEditorPlugin.h"
#include "tests/x11/TestDesktop.h"
#include "tests/x11/XvfbServer.h"
#include "tools/plughost/PluginLoader.h"

namespace
{
// Races are ThreadSanitizer's to find; the audio must run throughout and every window the
// editor made must be gone.
TEST(PluginEditorConcurrency, OpenCloseAndDragWhileAudioAndAutomationRunCleanUnderThreadSanitizer)
{
  XvfbServer server;
  if (!server.Running())
    GTEST_SKIP() << "Xvfb could not be started: " << server.Failure();
  TestDesktop desk(server.Name().c_str());
  ASSERT_TRUE(desk.Ok());
  const Window parent = desk.MakeTopLevel(0, 0, KnobEditorPlugin::kWidth, KnobEditorPlugin::kHeight,
                                          0);

  PluginLoader plugin;
  std::string error;
  ASSERT_TRUE(plugin.Load(X11_TEST_PLUGIN, &error)) << error;
  plugin.Open(48000.0, 128);
  plugin.Resume();
  AEffect* effect = plugin.Effect();

  std::atomic<bool> running{true};
  std::atomic<long> blocks{0};
  std::thread audio([&] {
    std::vector<float> inL(128, 0.25f), inR(128, -0.25f), outL(128), outR(128);
    float* in[] = {inL.data(), inR.data()};
    float* out[] = {outL.data(), outR.data()};
    while (running.load())
    {
      effect->processReplacing(effect, in, out, 128);
      blocks.fetch_add(1);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  });
  std::thread automation([&] {
    for (int i = 0; running.load(); ++i)
    {
      plugin.SetParameter(KnobEditorPlugin::kGain, static_cast<float>((i % 100) / 100.0));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });

  const int cx = KnobEditorPlugin::kKnobX + 24, cy = KnobEditorPlugin::kKnobY + 24;
  for (int round = 0; round < 4; ++round)
  {
    ASSERT_EQ(plugin.Dispatch(effEditOpen, 0, 0, AsView(parent)), 1);
    desk.MoveTo(cx, cy);
    desk.Button(1, true);
    for (int i = 0; i < 15; ++i)
    {
      desk.MoveTo(cx, cy - 2 * i);
      plugin.Dispatch(effEditIdle);
      std::this_thread::sleep_for(std::chrono::milliseconds(8));  // about 120 Hz
    }
    desk.Button(1, false);
    plugin.Dispatch(effEditIdle);
    // Closed while the audio thread is in the middle of its blocks.
    EXPECT_EQ(plugin.Dispatch(effEditClose), 1);
  }
  // And once more, left open for the plug-in's close, still with audio running.
  ASSERT_EQ(plugin.Dispatch(effEditOpen, 0, 0, AsView(parent)), 1);
  plugin.Dispatch(effEditIdle);

  running.store(false);
  audio.join();
  automation.join();
  EXPECT_GT(blocks.load(), 0);
  plugin.Close();
  EXPECT_TRUE(desk.Children(parent).empty());
}
}  // namespace
