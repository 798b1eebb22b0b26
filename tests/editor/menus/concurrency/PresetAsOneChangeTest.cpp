// A factory setting is one change: while the editor applies settings, every audio block runs
// with all four values of one setting, never with part of one and part of another.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/graphics/IGraphics.h"
#include "plugin/Vorsint.h"
#include "plugin/editor/menus/DDPresetMenu.h"

namespace
{

intptr_t QuietHost(AEffect*, int32_t, int32_t, intptr_t, void*, float) { return 0; }

using Settings = std::array<double, 4>;  // threshold, ratio, attack, release

// Notes the four parameters at the start of every block it processes.
class WatchedVorsint : public Vorsint
{
public:
  WatchedVorsint() : Vorsint(&QuietHost) {}

  void ProcessBlock(double** inputs, double** outputs, int32_t frames) override
  {
    const Settings seen{GetParam(kThreshold)->value, GetParam(kRatio)->value,
                        GetParam(kAttack)->value, GetParam(kRelease)->value};
    bool known = false;
    for (size_t i = 0; i < allowed.size(); ++i)
      if (allowed[i] == seen)
      {
        known = true;
        seenSettings.fetch_or(1u << i, std::memory_order_relaxed);
      }
    if (!known)
      mixed.fetch_add(1, std::memory_order_relaxed);
    blocks.fetch_add(1, std::memory_order_relaxed);
    Vorsint::ProcessBlock(inputs, outputs, frames);
  }

  std::vector<Settings> allowed;
  std::atomic<int> mixed{0};
  std::atomic<unsigned> seenSettings{0};  // bit i: a block ran with allowed[i]
  std::atomic<int> blocks{0};
};

TEST(FactorySettingConcurrency, NoBlockRunsWithHalfASetting)
{
  WatchedVorsint plug;
  AEffect* effect = plug.GetEffect();
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
  effect->dispatcher(effect, effSetBlockSize, 0, 64, nullptr, 0.0f);
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
  plug.Editor().SetOpen(true);

  DDPresetMenu* menu = plug.Editor().PresetMenu();
  ASSERT_NE(menu, nullptr);
  // "Kick Drum" and "Master Tight" differ in all four values.
  const int rows[] = {1, 10};
  plug.allowed.push_back({-6, 2, 2, 50});  // the defaults, before the first setting
  for (int row : rows)
  {
    const FactoryPreset& p = menu->Item(row);
    plug.allowed.push_back({p.threshold, p.ratio, p.attack, p.release});
  }

  std::atomic<bool> stop{false};
  std::thread audio([&] {
    std::vector<float> inL(64, 0.25f), inR(64, -0.25f), outL(64), outR(64);
    float* in[] = {inL.data(), inR.data()};
    float* out[] = {outL.data(), outR.data()};
    while (!stop.load())
      effect->processReplacing(effect, in, out, 1 + plug.blocks.load() % 64);
  });

  // Until blocks have run with both settings (the audio thread may start late).
  constexpr unsigned kBothSettings = 0b110;
  IGraphics* graphics = plug.GetGUI();
  for (int i = 0;
       i < 3000 || ((plug.seenSettings.load() & kBothSettings) != kBothSettings && i < 1000000);
       ++i)
  {
    menu->ApplyPreset(rows[i % 2]);
    if (i % 25 == 0)
    {
      IRECT area;
      graphics->Tick(&area);
    }
  }
  stop = true;
  audio.join();

  EXPECT_EQ(plug.seenSettings.load() & kBothSettings, kBothSettings)
      << "the audio took both settings";
  EXPECT_EQ(plug.mixed.load(), 0);
}

}  // namespace
