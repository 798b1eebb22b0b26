// The built Vorsint.so driven through the VST 2 binary interface by a host that sends numbers
// no sane host sends: sample rates from zero and negative to past any audio rate, NaN and
// infinity, each followed by blocks of every size; and texts with no number in them for a
// parameter.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "tools/plughost/PluginLoader.h"

namespace
{

constexpr int32_t kLargestBlock = 9000;
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Rates a host may send, in the order sent; the plug-in takes 1 Hz to 10 MHz and keeps the last
// good rate for the others.
const double kRates[] = {0, -1, 1e-300, 1, 8000, 384000, 1e7, 1e12, 1.9e21, 3e38, kInf, kNaN};
const int32_t kBlocks[] = {0, 1, 512, kLargestBlock};

struct HostileHost : ::testing::Test
{
  void SetUp() override
  {
    std::string error;
    ASSERT_TRUE(plugin.Load(VORSINT_PLUGIN_PATH, &error)) << error;
    plugin.Open(48000, kLargestBlock);
    plugin.Resume();
  }

  // One block of a loud chord through both process callbacks; false when an output is not a
  // finite number.
  bool ProcessBlock(int32_t frames)
  {
    AEffect* e = plugin.Effect();
    std::vector<double> inL(kLargestBlock), inR(kLargestBlock), outL(kLargestBlock),
        outR(kLargestBlock);
    for (int32_t i = 0; i < frames; ++i, ++position)
    {
      inL[static_cast<size_t>(i)] = 0.9 * std::sin(0.05 * static_cast<double>(position));
      inR[static_cast<size_t>(i)] = 0.7 * std::sin(0.031 * static_cast<double>(position));
    }
    double* ins[] = {inL.data(), inR.data()};
    double* outs[] = {outL.data(), outR.data()};
    e->processDoubleReplacing(e, ins, outs, frames);
    std::vector<float> fl(inL.begin(), inL.end()), fr(inR.begin(), inR.end()), gl(kLargestBlock),
        gr(kLargestBlock);
    float* fins[] = {fl.data(), fr.data()};
    float* fouts[] = {gl.data(), gr.data()};
    e->processReplacing(e, fins, fouts, frames);
    for (int32_t i = 0; i < frames; ++i)
    {
      const size_t k = static_cast<size_t>(i);
      if (!std::isfinite(outL[k]) || !std::isfinite(outR[k]) || !std::isfinite(gl[k]) ||
          !std::isfinite(gr[k]))
        return false;
    }
    return true;
  }

  float Normalised(int32_t index) { return plugin.GetParameter(index); }

  PluginLoader plugin;
  int64_t position = 0;
};

// Every process call returns after every rate, at every block size, with finite output. A call
// that never returns (a count that overflowed and stopped advancing) ends the program with the
// rate that caused it rather than waiting for the test runner's time limit.
TEST_F(HostileHost, EveryRateKeepsTheProcessCallReturningFiniteAudio)
{
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  std::string now;
  std::thread host([&] {
    for (double rate : kRates)
      for (int32_t frames : kBlocks)
      {
        now = std::to_string(rate) + " Hz, a block of " + std::to_string(frames);
        plugin.SetSampleRate(rate);
        EXPECT_TRUE(ProcessBlock(frames)) << now;
      }
    // Back at a usual rate, everything goes on as before.
    plugin.SetSampleRate(44100);
    for (int k = 0; k < 20; ++k)
      EXPECT_TRUE(ProcessBlock(512));
    done.set_value();
  });
  if (finished.wait_for(std::chrono::minutes(2)) != std::future_status::ready)
  {
    std::fprintf(stderr, "the process call did not return at %s\n", now.c_str());
    std::_Exit(1);
  }
  host.join();
}

// A text with no finite number at its start (infinities and NaN are none) sets nothing and
// says so; finite numbers, however large, are read, limited to the range and applied.
TEST_F(HostileHost, TextToValueRefusesTextsWithoutANumber)
{
  constexpr int32_t kThreshold = 1;  // -36 to 0 dB, default -6
  const float start = Normalised(kThreshold);
  ASSERT_FLOAT_EQ(start, 30.0f / 36.0f);
  for (const char* text : {"abc", "", "-inf", "inf", "nan", "NaN", " ", "-", "dB -12"})
  {
    EXPECT_EQ(plugin.Dispatch(effString2Parameter, kThreshold, 0, const_cast<char*>(text)), 0)
        << '"' << text << '"';
    EXPECT_EQ(Normalised(kThreshold), start) << '"' << text << '"';
  }
  const struct
  {
    const char* text;
    float normalised;
  } numbers[] = {{"-12", 24.0f / 36.0f}, {"-18.5 dB", 17.5f / 36.0f}, {"1e308", 1.0f},
                 {"-1e308", 0.0f},       {"-40", 0.0f},               {"0", 1.0f}};
  for (const auto& n : numbers)
  {
    EXPECT_EQ(plugin.Dispatch(effString2Parameter, kThreshold, 0, const_cast<char*>(n.text)), 1)
        << '"' << n.text << '"';
    EXPECT_FLOAT_EQ(Normalised(kThreshold), n.normalised) << '"' << n.text << '"';
  }
}

}  // namespace
