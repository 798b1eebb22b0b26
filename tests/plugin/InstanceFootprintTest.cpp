// What instances cost a host while their editors stay closed, and what opening and closing an
// editor leaves behind: the built plug-in loaded as a host loads it.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ResidentMemory.h"
#include "tools/plughost/PluginLoader.h"

namespace
{

// The sanitizers keep freed memory back and shadow all of it: there the instances only have
// to run clean.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kMeasuresMemory = false;
#else
constexpr bool kMeasuresMemory = true;
#endif

constexpr double kSampleRate = 48000.0;
constexpr int32_t kBlock = 512;

// An instance as a host makes it ready for playback: opened at 48 kHz with blocks of 512,
// resumed and given ten blocks of audio; its editor is never opened.
std::unique_ptr<PluginLoader> ReadyInstance()
{
  auto plugin = std::make_unique<PluginLoader>();
  std::string error;
  if (!plugin->Load(VORSINT_PLUGIN_PATH, &error))
  {
    ADD_FAILURE() << error;
    return nullptr;
  }
  plugin->Open(kSampleRate, kBlock);
  plugin->Resume();
  std::vector<float> in(kBlock, 0.3f), out(kBlock);
  float* ins[] = {in.data(), in.data()};
  float* outs[] = {out.data(), out.data()};
  AEffect* effect = plugin->Effect();
  for (int b = 0; b < 10; ++b)
    effect->processReplacing(effect, ins, outs, kBlock);
  return plugin;
}

// Fifty instances with closed editors hold what runs while nobody looks and no more: the
// compressor, the analysis feeds (the Loudness history of ten seconds in 5 ms points, the
// meter's held levels, the gathering of the next Spectrum frame) and the editor's controls
// with their state. What only drawing needs (the 950 x 400 bitmap of 1.5 MB, layer caches,
// transform buffers, decoded images) must not be there.
TEST(InstanceFootprint, FiftyInstancesWithClosedEditorsHoldOnlyWhatRunsWhileClosed)
{
  // The first instance loads the libraries and decodes the shared images; not counted.
  std::vector<std::unique_ptr<PluginLoader>> instances;
  instances.push_back(ReadyInstance());
  ASSERT_NE(instances.back(), nullptr);
  const long before = ResidentKiB();
  constexpr int kInstances = 50;
  for (int i = 0; i < kInstances; ++i)
  {
    instances.push_back(ReadyInstance());
    ASSERT_NE(instances.back(), nullptr);
  }
  if (!kMeasuresMemory)
    return;
  const long perInstanceKiB = (ResidentKiB() - before) / kInstances;

  // The storage that must exist, in KiB: two streams of the level history (rings of 2000
  // points of two floats, counted here as 4096, one per panel), a Spectrum frame being gathered per
  // panel (at most the block, never less than 1024 samples, both channels, in doubles), the meter
  // and the compressor (a few KiB), and some 60 controls with their painters (about 2 KiB each).
  // The bound doubles it for the allocator's slack and page rounding.
  const long kHistories = 2 * 4096 * 8 / 1024;
  const long kSpectrumGathering = 2 * 2 * 1024 * 8 / 1024;
  const long kControls = 60 * 2;
  const long kDynamicsAndMeter = 16;
  const long kBoundKiB = 2 * (kHistories + kSpectrumGathering + kControls + kDynamicsAndMeter);
  EXPECT_LE(perInstanceKiB, kBoundKiB);
  std::printf("resident memory per instance, editor closed: %ld KiB (bound %ld KiB)\n",
              perInstanceKiB, kBoundKiB);
}

// A hundred opens and closes of an editor (headless: it prepares and draws itself whole, then
// finds no window) leave nothing behind: the leak checker of the sanitizer build sees the
// rest; here the resident memory stays within what the first opens filled.
TEST(InstanceFootprint, HundredEditorOpensAndClosesLeaveNothingBehind)
{
  std::unique_ptr<PluginLoader> plugin = ReadyInstance();
  ASSERT_NE(plugin, nullptr);
  auto cycle = [&] {
    plugin->Dispatch(effEditOpen);
    plugin->Dispatch(effEditIdle);
    plugin->Dispatch(effEditClose);
  };
  for (int i = 0; i < 3; ++i)
    cycle();
  const long before = ResidentKiB();
  for (int i = 0; i < 100; ++i)
    cycle();
  if (!kMeasuresMemory)
    return;
  // One open editor's drawing storage is about 3 MB; a hundred leaked opens would be 300. The
  // allocator may keep what one open freed resident (it did, now and then, on a loaded
  // machine): less than two opens' storage is allowed.
  EXPECT_LT(ResidentKiB() - before, 4096);
}

}  // namespace
