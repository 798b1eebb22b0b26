#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "tests/support/TestPlugin.h"
#include "tests/support/GainProcess.h"
#include "tests/support/ProductParams.h"

namespace
{

// The audio thread reads a parameter at every block, the host thread sets it, and the editor
// thread both edits it and reads it without the lock to show it. None of them may race.
class GainPlugin : public TestPlugin
{
public:
  GainPlugin() : TestPlugin("2-2", 2) { DefineProductParam(GetParam(0), kGain); }

  void ReportParamChange(int32_t, double) override { ++reports; }
  void ApplyParamChange(int32_t index) override
  {
    std::lock_guard<InstanceLock> lock(Mutex());
    lastHooked = index;
  }
  void ProcessBlock(double** inputs, double** outputs, int32_t frames) override
  {
    ProcessWithGain(*this, 0, inputs, outputs, frames);
  }

  int reports = 0;      // under the lock
  int lastHooked = -1;  // under the lock
};

// Races are ThreadSanitizer's to find; every edit must reach the host and the hook, and every
// unlocked read must be a value of the parameter's range.
TEST(Concurrency, AudioHostAndEditorThreadsShareParametersCleanUnderThreadSanitizer)
{
  GainPlugin plug;
  plug.ConnectInputChannels(0, 2, true);
  plug.ConnectOutputChannels(0, 2, true);
  plug.ChangeBlockSize(64);

  std::atomic<bool> stop{false};
  std::thread audio([&] {
    std::vector<float> in(64 * 3, 0.5f), outL(64 * 3), outR(64 * 3);
    float* ins[] = {in.data(), in.data()};
    float* outs[] = {outL.data(), outR.data()};
    while (!stop.load())
    {
      {
        std::lock_guard<InstanceLock> lock(plug.Mutex());
        plug.BindInputBuffers(0, 2, ins, 64 * 3);
        plug.BindOutputBuffers(0, 2, outs);
        plug.ProcessHostBuffers(64 * 3, ProcessPrecision::FloatReplacing);
      }
      std::this_thread::yield();  // a host's audio thread waits for the next block
    }
  });
  std::thread host([&] {
    for (int i = 0; i < 2000; ++i)
    {
      std::lock_guard<InstanceLock> lock(plug.Mutex());
      plug.GetParam(0)->SetFromNormalized((i % 100) / 100.0);
      plug.ApplyParamChange(0);
    }
  });
  const IParam& gain = *plug.GetParam(0);
  double lowest = gain.max, highest = gain.min;
  for (int i = 0; i < 2000; ++i)
  {
    plug.SetParameterFromGUI(0, (i % 50) / 50.0);
    const double shown = plug.GetParam(0)->value;  // the editor's unlocked read
    lowest = std::min(lowest, shown);
    highest = std::max(highest, shown);
    char text[32];
    plug.GetParam(0)->FormatValue(plug.GetParam(0)->value, false, text, true);
  }
  host.join();
  stop = true;
  audio.join();

  std::lock_guard<InstanceLock> lock(plug.Mutex());
  EXPECT_EQ(plug.reports, 2000);
  EXPECT_EQ(plug.lastHooked, 0);
  EXPECT_GE(lowest, gain.min);
  EXPECT_LE(highest, gain.max);
}

}  // namespace
