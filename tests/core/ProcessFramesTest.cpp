/*
 * Exercises the path from the host's buffers through ProcessHostBuffers to a plug-in's
 * ProcessBlock. HostCall mirrors what a binding does: it takes the instance lock, binds the input
 * and output buffers, then processes at a chosen precision. FilterPlugin keeps a filter state
 * across frames and calls, so any change to how a host call is split into block-size pieces
 * changes its output. The tests cover the default copy behaviour, replacing versus accumulating
 * output, empty calls, long calls split into pieces, scratch buffers for disconnected channels,
 * block-size changes, a missing block size, denormal flushing and the latency pass-through.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <type_traits>
#include <vector>
#include <xmmintrin.h>

#include "core/DenormalGuard.h"
#include "tests/support/TestPlugin.h"

namespace
{

// Both MXCSR bits, flush-to-zero and denormals-are-zero, must be set while frames run.
constexpr unsigned kFtzDaz = DenormalGuard::kFlushToZero | DenormalGuard::kDenormalsAreZero;

// What the binding's process callbacks do around the core's frame.
template <typename Sample>
void HostCall(IPluginBase& plug, ProcessPrecision precision, Sample** in, Sample** out,
              int32_t frames)
{
  // The lock covers both the binding and the processing, so another thread cannot rebind buffers
  // between the two steps.
  std::lock_guard<InstanceLock> lock(plug.Mutex());
  if constexpr (std::is_same_v<Sample, float>)
    plug.BindInputBuffers(0, plug.InputCount(), in, frames);
  else
    plug.BindInputBuffers(0, plug.InputCount(), in);
  plug.BindOutputBuffers(0, plug.OutputCount(), out);
  plug.ProcessHostBuffers(frames, precision);
}

// A plug-in with memory across blocks: a one-pole low-pass per channel, and a running sum.
class FilterPlugin : public TestPlugin
{
public:
  explicit FilterPlugin(const char* channels = "2-2") : TestPlugin(channels) {}

  void ProcessBlock(double** inputs, double** outputs, int32_t frames) override
  {
    ++calls;
    largestBlock = std::max(largestBlock, frames);
    // Records MXCSR from inside processing, so a test can tell which flushing mode the frames
    // actually ran with.
    mxcsr = _mm_getcsr();
    for (int32_t c = 0; c < OutputCount(); ++c)
    {
      // When there are more outputs than inputs, the extra outputs read the last input.
      const double* in = inputs[std::min(c, InputCount() - 1)];
      for (int32_t s = 0; s < frames; ++s)
      {
        // One pole, y = 0.75 y + 0.25 x, with state carried across frames and calls. Splitting a
        // call into pieces therefore changes nothing only if the pieces run in order with the
        // state kept. The 0.001 * c term makes channels with the same input differ.
        state[c] = 0.75 * state[c] + 0.25 * in[s] + 0.001 * c;
        outputs[c][s] = state[c];
      }
    }
  }

  int calls = 0;
  int32_t largestBlock = 0;
  unsigned mxcsr = 0;
  // Room for up to four output channels.
  double state[4] = {};
};

template <typename Plug>
void Prepare(Plug& plug, int32_t blockSize)
{
  // Channels are connected before the block size is set, so that ChangeBlockSize sizes every
  // channel.
  plug.ConnectInputChannels(0, plug.InputCount(), true);
  plug.ConnectOutputChannels(0, plug.OutputCount(), true);
  plug.ChangeBlockSize(blockSize);
}

std::vector<float> Noise(size_t n, unsigned seed)
{
  // A fixed seed gives the same noise each run, uniform in [-1, 1).
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  std::vector<float> v(n);
  for (float& x : v)
    x = dist(rng);
  return v;
}

TEST(ProcessFrames, DefaultProcessBlockCopiesAndClears)
{
  // One input and two outputs: the default ProcessBlock copies input 0 to output 0 and writes
  // zeros to output 1.
  TestPlugin plug("1-2");
  Prepare(plug, 8);
  double in[4] = {1, 2, 3, 4};
  double out0[4] = {9, 9, 9, 9}, out1[4] = {9, 9, 9, 9};
  double* ins[] = {in};
  double* outs[] = {out0, out1};
  HostCall(plug, ProcessPrecision::Double, ins, outs, 4);
  EXPECT_EQ(std::vector<double>(out0, out0 + 4), std::vector<double>(in, in + 4));
  EXPECT_EQ(std::vector<double>(out1, out1 + 4), std::vector<double>(4, 0.0));
}

TEST(ProcessFrames, ReplacingOverwritesAccumulatingAdds)
{
  TestPlugin plug("2-2");
  Prepare(plug, 16);
  // All values and their sums with 0.25 are exact in float, so exact comparisons hold.
  float l[4] = {0.5f, -0.5f, 1.0f, 0.125f}, r[4] = {1, 2, 3, 4};
  float* ins[] = {l, r};

  float outL[4], outR[4];
  float* outs[] = {outL, outR};
  std::fill(outL, outL + 4, 0.25f);
  std::fill(outR, outR + 4, 0.25f);
  HostCall(plug, ProcessPrecision::FloatReplacing, ins, outs, 4);
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_EQ(outL[i], l[i]);
    EXPECT_EQ(outR[i], r[i]);
  }

  std::fill(outL, outL + 4, 0.25f);
  std::fill(outR, outR + 4, 0.25f);
  HostCall(plug, ProcessPrecision::FloatAccumulating, ins, outs, 4);
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_EQ(outL[i], 0.25f + l[i]);
    EXPECT_EQ(outR[i], 0.25f + r[i]);
  }

  // A disconnected output is never written back.
  plug.ConnectOutputChannels(1, 1, false);
  // Fills with 7 so that any write to the disconnected channel would show.
  std::fill(outR, outR + 4, 7.0f);
  HostCall(plug, ProcessPrecision::FloatReplacing, ins, outs, 4);
  EXPECT_EQ(outR[0], 7.0f);
}

TEST(ProcessFrames, CallsWithoutFramesWriteNothing)
{
  FilterPlugin plug;
  Prepare(plug, 16);
  float in[4] = {1, 1, 1, 1};
  float out[4] = {3, 3, 3, 3};
  float* ins[] = {in, in};
  float* outs[] = {out, out};
  // This makes four calls, two precisions times 0 and -5 frames. ProcessBlock runs each time, but
  // its loop runs no frames, so the state stays 0 and the outputs keep 3.
  for (ProcessPrecision p : {ProcessPrecision::FloatReplacing, ProcessPrecision::FloatAccumulating})
    for (int32_t frames : {0, -5})
      HostCall(plug, p, ins, outs, frames);
  EXPECT_EQ(std::vector<float>(out, out + 4), std::vector<float>(4, 3.0f));
  EXPECT_EQ(plug.calls, 4);  // the plug-in still sees the empty blocks
  EXPECT_EQ(plug.state[0], 0.0);
}

// A single-precision call may carry more frames than the block size. It must come out as
// if the block size had been large enough, without touching memory past the scratch buffers.
TEST(ProcessFrames, LongSinglePrecisionCallsRunInBlockSizePieces)
{
  constexpr int32_t kBlock = 64;
  // 64 * 7 / 2 = 224 frames, which is three full pieces of 64 and a last piece of 32.
  constexpr int32_t kFrames = kBlock * 7 / 2;
  const std::vector<float> left = Noise(kFrames, 1), right = Noise(kFrames, 2);

  for (ProcessPrecision p : {ProcessPrecision::FloatReplacing, ProcessPrecision::FloatAccumulating})
  {
    for (bool inPlace : {false, true})
    {
      std::vector<float> outputs[2];
      // With a block size of 256, all 224 frames run as one piece; this reference output must
      // equal the piecewise one.
      for (int32_t blockSize : {kBlock, 4 * kBlock})
      {
        FilterPlugin plug;
        Prepare(plug, blockSize);
        std::vector<float> inL = left, inR = right;
        // The outputs start at 0.5, so accumulating adds to the same known value in both runs.
        std::vector<float> outL(kFrames, 0.5f), outR(kFrames, 0.5f);
        float* ins[] = {inL.data(), inR.data()};
        // In place, each output is its own input buffer, so the host's input is overwritten as it
        // is processed.
        float* outs[] = {inPlace ? inL.data() : outL.data(), inPlace ? inR.data() : outR.data()};
        HostCall(plug, p, ins, outs, kFrames);
        // No piece is larger than the block size, which is the size of the scratch buffers.
        EXPECT_LE(plug.largestBlock, blockSize);
        std::vector<float>& result = outputs[blockSize == kBlock ? 0 : 1];
        result.assign(outs[0], outs[0] + kFrames);
        result.insert(result.end(), outs[1], outs[1] + kFrames);
      }
      EXPECT_EQ(outputs[0], outputs[1])
          << "precision " << static_cast<int>(p) << " in place " << inPlace;
    }
  }
}

TEST(ProcessFrames, LongDoubleCallsKeepDisconnectedScratchInBounds)
{
  constexpr int32_t kBlock = 32;
  // 32 * 7 / 2 = 112 frames, which is three full pieces and a half piece.
  constexpr int32_t kFrames = kBlock * 7 / 2;
  const std::vector<float> noise = Noise(kFrames, 3);

  std::vector<double> results[2];
  for (int32_t blockSize : {kBlock, 4 * kBlock})
  {
    FilterPlugin plug;
    Prepare(plug, blockSize);
    // FilterPlugin still writes output 1; those writes go into scratch that is only one block
    // long.
    plug.ConnectOutputChannels(1, 1, false);  // the plug-in writes it anyway, into scratch
    std::vector<double> in(noise.begin(), noise.end()), out(kFrames, 0.0);
    double* ins[] = {in.data(), in.data()};
    double* outs[] = {out.data()};
    HostCall(plug, ProcessPrecision::Double, ins, outs, kFrames);
    EXPECT_LE(plug.largestBlock, blockSize);
    // After the pieces, entry 0 points at the host's buffer again.
    EXPECT_EQ(plug.OutputData()[0], out.data());  // entries end on the host's buffers
    results[blockSize == kBlock ? 0 : 1] = out;
  }
  EXPECT_EQ(results[0], results[1]);
}

TEST(ProcessFrames, DisconnectedEntriesFollowBlockSizeChanges)
{
  FilterPlugin plug;
  Prepare(plug, 8);
  // Channel 1 is disconnected while the block size is 8; growing the block size to 256 must move
  // its entries onto the resized scratch.
  plug.ConnectInputChannels(1, 1, false);
  plug.ConnectOutputChannels(1, 1, false);
  plug.ChangeBlockSize(256);
  EXPECT_EQ(plug.InputData()[1], plug.GetInput(1)->scratch.data());
  EXPECT_EQ(plug.OutputData()[1], plug.GetOutput(1)->scratch.data());

  std::vector<double> in(256, 0.5), out(256, 0.0);
  double* ins[] = {in.data()};
  double* outs[] = {out.data()};
  HostCall(plug, ProcessPrecision::Double, ins, outs, 256);
  // With input 0.5, the state rises above 0, so a positive last sample shows that all 256 frames
  // ran.
  EXPECT_GT(out[255], 0.0);
}

TEST(ProcessFrames, SinglePrecisionWithoutBlockSizeGivesSilence)
{
  // No block size is set (a new object has 0). Replacing then writes silence, and accumulating
  // leaves the outputs as they were.
  TestPlugin plug("2-2");
  plug.ConnectInputChannels(0, 2, true);
  plug.ConnectOutputChannels(0, 2, true);
  float in[4] = {1, 1, 1, 1};
  float out[4] = {3, 3, 3, 3}, acc[4] = {3, 3, 3, 3};
  float* ins[] = {in, in};
  float* outs[] = {out, out};
  HostCall(plug, ProcessPrecision::FloatReplacing, ins, outs, 4);
  EXPECT_EQ(std::vector<float>(out, out + 4), std::vector<float>(4, 0.0f));
  float* accs[] = {acc, acc};
  HostCall(plug, ProcessPrecision::FloatAccumulating, ins, accs, 4);
  EXPECT_EQ(std::vector<float>(acc, acc + 4), std::vector<float>(4, 3.0f));
}

TEST(ProcessFrames, FramesFlushDenormalsAndRestoreTheCallersMode)
{
  const unsigned before = _mm_getcsr();
  // The test must start with both bits clear, or the check that the mode is restored would prove
  // nothing.
  ASSERT_EQ(before & kFtzDaz, 0u);
  FilterPlugin plug;
  Prepare(plug, 8);
  double in[4] = {}, out[4] = {};
  double* ins[] = {in, in};
  double* outs[] = {out, out};
  HostCall(plug, ProcessPrecision::Double, ins, outs, 4);
  // Both bits are set inside ProcessBlock, and the caller's MXCSR comes back exactly as it was.
  EXPECT_EQ(plug.mxcsr & kFtzDaz, kFtzDaz);
  EXPECT_EQ(_mm_getcsr(), before);

  {
    // Each guard restores the mode it found, so the outer guard's flushing survives the inner
    // guard's exit.
    DenormalGuard outer;
    {
      DenormalGuard inner;
    }
    EXPECT_EQ(_mm_getcsr() & kFtzDaz, kFtzDaz);  // the inner guard restores the outer's mode
  }
  EXPECT_EQ(_mm_getcsr(), before);
}

TEST(ProcessFrames, PassThroughDelaysByTheLatency)
{
  // From the results, the last argument is a latency of 3 samples.
  TestPlugin plug("2-2", 1, 0, 1, "T", 0x10000, 3);
  Prepare(plug, 16);
  plug.CreateLatencyDelayLine(2, 2);

  // In place: the host's buffers are both input and output.
  std::vector<double> left = {1, 2, 3, 4, 5}, right = {10, 20, 30, 40, 50};
  double* io[] = {left.data(), right.data()};
  {
    std::lock_guard<InstanceLock> lock(plug.Mutex());
    plug.BindInputBuffers(0, 2, io);
    plug.BindOutputBuffers(0, 2, io);
    // With 5 frames and a latency of 3, the first three outputs are the line's zeros, followed by
    // inputs 1 and 2. This also works in place.
    plug.PassThroughBuffers(5);
  }
  EXPECT_EQ(left, (std::vector<double>{0, 0, 0, 1, 2}));
  EXPECT_EQ(right, (std::vector<double>{0, 0, 0, 10, 20}));

  // The next call continues the line, here in single precision.
  float inL[2] = {6, 7}, inR[2] = {60, 70}, outL[2] = {-1, -1}, outR[2] = {-1, -1};
  float* ins[] = {inL, inR};
  float* outs[] = {outL, outR};
  {
    std::lock_guard<InstanceLock> lock(plug.Mutex());
    plug.BindInputBuffers(0, 2, ins, 2);
    plug.BindOutputBuffers(0, 2, outs);
    // Samples 3 and 4 (30 and 40 on the right), held over from the last call, come out first.
    plug.PassThroughBuffers(2, true);
  }
  EXPECT_EQ(outL[0], 3.0f);
  EXPECT_EQ(outL[1], 4.0f);
  EXPECT_EQ(outR[0], 30.0f);
  EXPECT_EQ(outR[1], 40.0f);

  // A new latency empties the line.
  plug.ChangeLatency(1);
  // After ChangeLatency(1), the length is 1, the write position is 0 and the samples are zeroed;
  // the sample storage keeps its 2 entries.
  EXPECT_EQ(plug.Latency(), 1);
  EXPECT_EQ(plug.GetLatencyDelayLine()->length, 1);
  EXPECT_EQ(plug.GetLatencyDelayLine()->writePosition, 0);
  EXPECT_EQ(plug.GetLatencyDelayLine()->samples, std::vector<double>(2, 0.0));

  // Without latency the pass-through is a plain copy.
  plug.ChangeLatency(0);
  // b is filled with 9 so that the copy shows.
  std::vector<double> a = {1, 2}, b(2, 9.0);
  double* ains[] = {a.data(), a.data()};
  double* bouts[] = {b.data(), b.data()};
  {
    std::lock_guard<InstanceLock> lock(plug.Mutex());
    plug.BindInputBuffers(0, 2, ains);
    plug.BindOutputBuffers(0, 2, bouts);
    plug.PassThroughBuffers(2);
  }
  EXPECT_EQ(b, a);
}

}  // namespace
