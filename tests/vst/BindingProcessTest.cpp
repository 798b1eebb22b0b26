// The three process callbacks with the buffers hosts hand over: separate and in place, odd
// and oversized blocks, fewer channels than the plug-in has.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/vst/LoadedPluginFixture.h"
#include "tools/plughost/BlockPattern.h"
#include "tools/plughost/ProcessRunner.h"

namespace
{
// Gain +6 dB as the plug-in computes it from the parameter.
const double kGain6 = std::exp(6.0 * 0.1151292546497);

// Opens the plug-in at 48 kHz with a 64-frame block, sets parameter 0 to 6 through the host's text
// opcode and then resumes, so every test here expects output equal to input times kGain6.
class ProcessTest : public LoadedPlugin
{
protected:
  void SetUp() override
  {
    LoadedPlugin::SetUp();
    plugin.Open(48000.0, 64);
    std::string six = "6";
    // The opcode takes a char pointer, so the text sits in a mutable string. An answer of 1 means
    // the value was taken. A fatal failure in SetUp keeps gtest from running the test body at the
    // wrong gain.
    ASSERT_EQ(plugin.Dispatch(effString2Parameter, 0, 0, &six[0]), 1);
    plugin.Resume();
  }

  // Rising by 0.001 per sample from start, e.g. Ramp(3, 0.1f) gives 0.1, 0.101, 0.102, so a
  // dropped, repeated or shifted sample changes the comparison.
  static std::vector<float> Ramp(int n, float start)
  {
    std::vector<float> v(n);
    for (int i = 0; i < n; ++i)
      v[i] = start + 0.001f * i;
    return v;
  }
};

TEST_F(ProcessTest, EachPathAppliesTheGainToEveryChannel)
{
  // 37 frames is odd and shorter than the 64 announced in SetUp.
  const int n = 37;
  // All three callbacks go through ProcessRunner, and each must give input times kGain6 on both
  // channels within 1e-6.
  for (ProcessPath path : {ProcessPath::Double, ProcessPath::Float, ProcessPath::Accumulate})
  {
    SCOPED_TRACE(ProcessPathName(path));
    std::vector<std::vector<float>> in = {Ramp(n, 0.1f), Ramp(n, -0.2f)}, out;
    ProcessRunner runner(plugin, path);
    BlockPattern blocks(n);
    runner.Run(in, &out, blocks);
    ASSERT_EQ(out.size(), 2u);
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < n; ++i)
        ASSERT_NEAR(out[c][i], in[c][i] * kGain6, 1e-6) << c << ":" << i;
  }
}

TEST_F(ProcessTest, APluginThatUsesMidiAsksForItAtEveryProcessCall)
{
  // Only host calls made by the three process calls below are counted, so what SetUp triggered is
  // cleared first.
  plugin.Host().ClearRecord();
  // Both channels share one zeroed buffer, since only the host calls are checked here, not the
  // audio.
  float in[8] = {}, out[8] = {};
  double din[8] = {}, dout[8] = {};
  float* ins[] = {in, in};
  float* outs[] = {out, out};
  double* dins[] = {din, din};
  double* douts[] = {dout, dout};
  effect->process(effect, ins, outs, 8);
  effect->processReplacing(effect, ins, outs, 8);
  effect->processDoubleReplacing(effect, dins, douts, 8);
  const std::vector<VstHost::Call> calls = plugin.Host().Calls();
  ASSERT_EQ(calls.size(), 3u);
  for (const VstHost::Call& call : calls)
  {
    EXPECT_EQ(call.opcode, audioMasterWantMidi);
    EXPECT_EQ(call.index, 0);
    EXPECT_EQ(call.value, 0);
    EXPECT_EQ(call.opt, 0.0f);
  }
}

TEST_F(ProcessTest, AccumulatingAddsAndReplacingOverwrites)
{
  // Outputs start at 1 and -1 so the accumulating call must add to them, e.g. outL[0] ends near 1
  // + 0.1 * 1.99526 = 1.1995.
  const int n = 16;
  std::vector<float> inL = Ramp(n, 0.1f), inR = Ramp(n, 0.3f);
  std::vector<float> outL(n, 1.0f), outR(n, -1.0f);
  float* ins[] = {inL.data(), inR.data()};
  float* outs[] = {outL.data(), outR.data()};
  effect->process(effect, ins, outs, n);
  for (int i = 0; i < n; ++i)
  {
    EXPECT_NEAR(outL[i], 1.0f + static_cast<float>(inL[i] * kGain6), 1e-6);
    EXPECT_NEAR(outR[i], -1.0f + static_cast<float>(inR[i] * kGain6), 1e-6);
  }
  // Replacing on the same output buffers then discards what was accumulated; only the left channel
  // is rechecked.
  effect->processReplacing(effect, ins, outs, n);
  for (int i = 0; i < n; ++i)
    EXPECT_NEAR(outL[i], inL[i] * kGain6, 1e-6);
}

TEST_F(ProcessTest, InPlaceBuffers)
{
  // l and r are both input and output of each call, so l0 and r0 keep the originals to compute
  // expected values.
  const int n = 33;
  std::vector<float> l = Ramp(n, 0.1f), r = Ramp(n, -0.4f);
  const std::vector<float> l0 = l, r0 = r;
  float* io[] = {l.data(), r.data()};
  effect->processReplacing(effect, io, io, n);
  for (int i = 0; i < n; ++i)
  {
    ASSERT_NEAR(l[i], l0[i] * kGain6, 1e-6);
    ASSERT_NEAR(r[i], r0[i] * kGain6, 1e-6);
  }

  // The double path starts again from the original values and is held to 1e-12, a tolerance no
  // float result would meet.
  std::vector<double> dl(l0.begin(), l0.end()), dr(r0.begin(), r0.end());
  double* dio[] = {dl.data(), dr.data()};
  effect->processDoubleReplacing(effect, dio, dio, n);
  for (int i = 0; i < n; ++i)
    ASSERT_NEAR(dl[i], l0[i] * kGain6, 1e-12);

  // Accumulating in place: the output started as the input, so it ends as input * (1 + gain).
  l = l0;
  // Worked example: l0[0] is 0.1, so the sample ends near 0.1 * (1 + 1.99526) = 0.2995.
  effect->process(effect, io, io, n);
  for (int i = 0; i < n; ++i)
    ASSERT_NEAR(l[i], l0[i] * (1.0 + kGain6), 1e-6);
}

TEST_F(ProcessTest, BlockPatternsMatchFixedBlocksBitForBit)
{
  // Longer than the block size the host announced (64) on the single-precision path.
  const int n = 3000;
  // 3000 frames is far more than the 64 frames announced in SetUp.
  std::vector<std::vector<float>> in = {Ramp(n, -0.9f), Ramp(n, 0.2f)};
  for (ProcessPath path : {ProcessPath::Double, ProcessPath::Float, ProcessPath::Accumulate})
  {
    SCOPED_TRACE(ProcessPathName(path));
    std::vector<std::vector<float>> fixed, varied;
    BlockPattern one(n);
    ProcessRunner(plugin, path).Run(in, &fixed, one);
    BlockPattern pattern;
    std::string error;
    // One pass of the listed sizes covers 1 + 7 + 511 + 64 + 1000 = 1583 frames, fewer than the
    // 3000 to process.
    ASSERT_TRUE(pattern.Parse("1,7,511,64,1000,loop", &error)) << error;
    ProcessRunner(plugin, path).Run(in, &varied, pattern);
    // Vector equality compares floats exactly, so the split into blocks must not change a single
    // output bit.
    EXPECT_EQ(fixed, varied);
  }
}

TEST_F(ProcessTest, ZeroFramesWriteNothing)
{
  // The 7s mark samples the plug-in must not write.
  float in[4] = {1, 1, 1, 1};
  float out[4] = {7, 7, 7, 7};
  float* ins[] = {in, in};
  float* outs[] = {out, out};
  effect->processReplacing(effect, ins, outs, 0);
  effect->process(effect, ins, outs, 0);
  // A negative count must be treated like zero.
  effect->processReplacing(effect, ins, outs, -5);
  EXPECT_EQ(out[0], 7.0f);
  // Missing pointer arrays are ignored rather than followed.
  effect->processReplacing(effect, nullptr, outs, 4);
  effect->processReplacing(effect, ins, nullptr, 4);
  // The double path is given null on both sides at once.
  effect->processDoubleReplacing(effect, nullptr, nullptr, 4);
  EXPECT_EQ(out[0], 7.0f);
}

TEST_F(ProcessTest, SpeakerArrangementWithOneInputReadsOnlyOneHostBuffer)
{
  // The whole record is zeroed first, so only type and channel count carry meaning.
  VstSpeakerArrangement mono;
  std::memset(&mono, 0, sizeof(mono));
  mono.type = kSpeakerArrMono;
  mono.numChannels = 1;
  // The input arrangement goes in the value argument as a pointer, with no output side given, and
  // the call answers 1.
  EXPECT_EQ(
      plugin.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&mono), nullptr), 1);
  // The record and the reported arrangement stay as they were.
  EXPECT_EQ(effect->numInputs, 2);

  const int n = 8;
  // Exactly one input pointer: reading a second one would be caught by AddressSanitizer.
  auto ins = std::make_unique<float*[]>(1);
  // Outputs start at 9 so both the gained left channel and the silent right channel must be
  // written.
  std::vector<float> in = Ramp(n, 0.5f), outL(n, 9.0f), outR(n, 9.0f);
  ins[0] = in.data();
  float* outs[] = {outL.data(), outR.data()};
  // ins holds a single pointer, so only ins[0] may be read.
  effect->processReplacing(effect, ins.get(), outs, n);
  for (int i = 0; i < n; ++i)
  {
    EXPECT_NEAR(outL[i], in[i] * kGain6, 1e-6);
    EXPECT_EQ(outR[i], 0.0f);  // the disconnected input reads silence
  }

  // A count larger than the channels connects them all again.
  mono.numChannels = 99;
  // Worked example: inR[3] is -0.5 + 0.003 = -0.497, so outR[3] should be near -0.497 * 1.99526 =
  // -0.9916.
  plugin.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&mono), nullptr);
  std::vector<float> inR = Ramp(n, -0.5f);
  float* both[] = {in.data(), inR.data()};
  effect->processReplacing(effect, both, outs, n);
  EXPECT_NEAR(outR[3], inR[3] * kGain6, 1e-6);
}
}  // namespace
