/*
 * Drives the plug-in class directly, without loading the library: parameter declarations, how each
 * parameter reaches the compressor, sample-rate handling, agreement with the sample-by-sample
 * reference, exact cases, linked stereo gain, in-place buffers, the per-block copies, allocation
 * and page faults in the process call, Spectrum frames after a block-size change, and recovery
 * from non-finite input. The helpers build an instance with no host callback, set parameters the
 * way the plug-in applies them, and cut a signal into ProcessBlock calls. Host events are sent
 * through the instance's AEffect dispatcher.
 */
#include <sys/resource.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "plugin/ParamSpec.h"
#include "plugin/Vorsint.h"
#include "plugin/editor/views/spectrum/SpectrumControl.h"
#include "tests/plugin/AllocationCounter.h"
#include "tests/plugin/ReferenceCompressor.h"

namespace
{

// There is no host callback. Tests that need sample rate, block size or mains send them through
// GetEffect's dispatcher.
std::unique_ptr<Vorsint> MakePlugin() { return std::make_unique<Vorsint>(nullptr); }

// SetValue only stores the value; ApplyParamChange carries it to the compressor. The last test of
// the parameter cases shows that a stored value stays unapplied until its own index is applied.
void SetParam(Vorsint& plug, int32_t index, double value)
{
  plug.GetParam(index)->SetValue(value);
  plug.ApplyParamChange(index);
}

// Processes a whole signal through ProcessBlock in blocks of `block` frames.
void RunBlocks(Vorsint& plug, const std::vector<double>& inL, const std::vector<double>& inR,
               std::vector<double>& outL, std::vector<double>& outR, int32_t block)
{
  outL.assign(inL.size(), 0.0);
  outR.assign(inR.size(), 0.0);
  // The last block takes what is left. For example, 44100 frames in blocks of 512 make 86 full
  // blocks and one of 68.
  for (size_t pos = 0; pos < inL.size(); pos += block)
  {
    const int32_t n = static_cast<int32_t>(std::min<size_t>(block, inL.size() - pos));
    // ProcessBlock takes non-const input pointers.
    double* ins[2] = {const_cast<double*>(&inL[pos]), const_cast<double*>(&inR[pos])};
    double* outs[2] = {&outL[pos], &outR[pos]};
    plug.ProcessBlock(ins, outs, n);
  }
}

// The compressor is already set up at construction, before any dispatcher call. The defaults are
// in place at 44100 Hz, the last block size is 1024, and the four copy buffers hold 2048 samples.
TEST(Vorsint, FreshInstanceDeclaresItsParametersAndIsPrimed)
{
  auto plug = MakePlugin();
  EXPECT_EQ(plug->ParamCount(), 6);
  const struct
  {
    const char* name;
    const char* label;
    double defaultValue, minValue, maxValue;
  } expected[6] = {{"Gain", "dB", 0, -24, 24},    {"Threshold", "dB", -6, -36, 0},
                   {"Ratio", "ratio", 2, 1, 10},  {"Attack", "ms", 2, 1, 50},
                   {"Release", "ms", 50, 1, 300}, {"DryWet", "%", 100, 0, 100}};
  for (int i = 0; i < 6; ++i)
  {
    const IParam* p = plug->GetParam(i);
    EXPECT_STREQ(p->ParamName(), expected[i].name);
    EXPECT_STREQ(p->UnitLabel(), expected[i].label);
    EXPECT_EQ(p->kind, IParam::kTypeDouble);
    EXPECT_EQ(static_cast<double>(p->value), expected[i].defaultValue);
    // For example, Threshold gives (−6 − (−36)) / (0 − (−36)) = 30/36.
    EXPECT_DOUBLE_EQ(p->NormalizedValue(), (expected[i].defaultValue - expected[i].minValue) /
                                               (expected[i].maxValue - expected[i].minValue));
  }
  // Compressing at 2:1 from -6 dB with 2 ms and 50 ms before the host opens it.
  const dynamics::SimpleComp& comp = plug->Compressor();
  EXPECT_EQ(comp.GetThreshold(), -6);
  // The slope is 1/ratio: 0.5 for the default 2:1, and the cases below give 0.25 for 4 and 0.1 for
  // 10.
  EXPECT_EQ(comp.GetSlope(), 0.5);
  EXPECT_EQ(comp.GetAttack(), 2);
  EXPECT_EQ(comp.GetRelease(), 50);
  EXPECT_EQ(comp.GetSampleRate(), 44100);
  EXPECT_EQ(plug->LastBlockSize(), 1024);
  EXPECT_EQ(plug->PreLeft().size(), 2048u);
  EXPECT_EQ(plug->PostRight().size(), 2048u);
}

// Each case uses a fresh instance, so settings untouched by the case must still show the defaults.
// Gain and DryWet change none of the four.
TEST(Vorsint, EachParameterReachesOnlyItsOwnCompressorSetting)
{
  struct Case
  {
    int32_t index;
    double value;
    double threshold, slope, attack, release;
  };
  const Case cases[] = {
      {kThreshold, -20, -20, 0.5, 2, 50}, {kRatio, 1, -6, 1.0, 2, 50},
      {kRatio, 10, -6, 0.1, 2, 50},       {kRatio, 4, -6, 0.25, 2, 50},
      {kAttack, 17, -6, 0.5, 17, 50},     {kRelease, 300, -6, 0.5, 2, 300},
      {kGain, 12, -6, 0.5, 2, 50},        {kDryWet, 30, -6, 0.5, 2, 50},
  };
  for (const Case& c : cases)
  {
    auto plug = MakePlugin();
    SetParam(*plug, c.index, c.value);
    const dynamics::SimpleComp& comp = plug->Compressor();
    EXPECT_EQ(comp.GetThreshold(), c.threshold) << c.index;
    EXPECT_DOUBLE_EQ(comp.GetSlope(), c.slope) << c.index;
    EXPECT_EQ(comp.GetAttack(), c.attack) << c.index;
    EXPECT_EQ(comp.GetRelease(), c.release) << c.index;
  }
  auto plug = MakePlugin();
  plug->GetParam(kThreshold)->SetValue(-30);
  // Indices outside 0..5, including the most negative int, must be ignored and must not apply the
  // stored −30.
  for (int32_t outside : {6, -1, 1000, std::numeric_limits<int32_t>::min()})
    plug->ApplyParamChange(outside);
  EXPECT_EQ(plug->Compressor().GetThreshold(), -6);
}

TEST(Vorsint, DetectorsFollowTheHostSampleRate)
{
  auto plug = MakePlugin();
  AEffect* effect = plug->GetEffect();
  // A coefficient is exp(−1000 / (ms × rate)), so a new rate changes both attack and release at
  // once.
  for (double rate : {48000.0, 96000.0, 44100.0})
  {
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    EXPECT_EQ(plug->Compressor().GetSampleRate(), rate);
    EXPECT_EQ(plug->Compressor().AttackCoefficient(), std::exp(-1000.0 / (2 * rate)));
    EXPECT_EQ(plug->Compressor().ReleaseCoefficient(), std::exp(-1000.0 / (50 * rate)));
  }
  // At 44100 Hz with a 2 ms attack, exp(−1000/88200) = exp(−0.011338) ≈ 0.988726.
  EXPECT_NEAR(plug->Compressor().AttackCoefficient(), 0.988726, 5e-7);
  // Rates that would make the envelope unstable are ignored.
  for (float nonsense : {0.0f, -48000.0f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity()})
  {
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, nonsense);
    // The rate stays at the last good one, 44100.
    EXPECT_EQ(plug->Compressor().GetSampleRate(), 44100.0);
  }
  // At 48 kHz the attack of a full-scale step takes 2 ms of 48 kHz samples.
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
  // 96 samples at 48 kHz are one 2 ms attack constant. A full-scale step is 6 dB over the −6 dB
  // threshold. After one constant the envelope reaches 6·(1 − e^−1) ≈ 3.79 dB, and 2:1 takes half
  // of that off, so the last sample sits near −1.90 dB.
  std::vector<double> ones(96, 1.0), outL, outR;
  // With 0 dB gain the make-up factor is 1, so only compression shows in the output.
  SetParam(*plug, kGain, 0);
  RunBlocks(*plug, ones, ones, outL, outR, 96);
  const double env96 = 6.0 * (1.0 - std::exp(-96.0 / 96.0));
  EXPECT_NEAR(20 * std::log10(outL[95]), -0.5 * env96, 1e-9);
}

TEST(Vorsint, MatchesThePerSampleFormulaAcrossSettings)
{
  std::vector<double> inL, inR, outL, outR;
  MakeProgramme(3 * 44100, inL, inR, 3);
  struct Setting
  {
    double gain, threshold, ratio, attack, release, dryWet;
  };
  // The settings reach the ends of every range. The last one has maximum gain, a 50 ms attack, a 1
  // ms release and a fully dry mix.
  for (const Setting& s : {Setting{0, -6, 2, 2, 50, 100}, Setting{6, -30, 8, 1, 300, 100},
                           Setting{-3.5, -12, 3, 20, 5, 37.5}, Setting{24, -36, 10, 50, 1, 0}})
  {
    auto plug = MakePlugin();
    SetParam(*plug, kGain, s.gain);
    SetParam(*plug, kThreshold, s.threshold);
    SetParam(*plug, kRatio, s.ratio);
    SetParam(*plug, kAttack, s.attack);
    SetParam(*plug, kRelease, s.release);
    SetParam(*plug, kDryWet, s.dryWet);
    RunBlocks(*plug, inL, inR, outL, outR, 512);
    // The reference's rate is left at its default, 44100, which matches the fresh instance.
    ReferenceCompressor ref{s.gain, s.threshold, s.ratio, s.attack, s.release, s.dryWet};
    std::vector<double> refL(inL.size()), refR(inR.size());
    ref.Process(inL.data(), inR.data(), refL.data(), refR.data(), static_cast<int32_t>(inL.size()));
    double worst = 0.0;
    for (size_t i = 0; i < inL.size(); ++i)
      worst = std::max({worst, std::fabs(outL[i] - refL[i]) / std::max(std::fabs(refL[i]), 1e-300),
                        std::fabs(outR[i] - refR[i]) / std::max(std::fabs(refR[i]), 1e-300)});
    EXPECT_LT(worst, 1e-12) << "gain " << s.gain << " threshold " << s.threshold;
  }
}

TEST(Vorsint, ExactCases)
{
  std::vector<double> inL, inR, outL, outR;
  MakeProgramme(44100, inL, inR, 5);
  {  // DryWet 0: the input exactly, whatever gain and compression
    auto plug = MakePlugin();
    SetParam(*plug, kDryWet, 0);
    SetParam(*plug, kGain, 24);
    SetParam(*plug, kThreshold, -36);
    RunBlocks(*plug, inL, inR, outL, outR, 333);
    EXPECT_EQ(outL, inL);
    EXPECT_EQ(outR, inR);
  }
  {  // Ratio 1 at 0 dB gain: no gain change at all
    auto plug = MakePlugin();
    SetParam(*plug, kRatio, 1);
    SetParam(*plug, kThreshold, -36);
    RunBlocks(*plug, inL, inR, outL, outR, 512);
    EXPECT_EQ(outL, inL);
    EXPECT_EQ(outR, inR);
  }
  {  // Make-up gain acts on the wet half only: +6 dB at 50 % with nothing compressed
    auto plug = MakePlugin();
    SetParam(*plug, kRatio, 1);
    SetParam(*plug, kGain, 6);
    SetParam(*plug, kDryWet, 50);
    RunBlocks(*plug, inL, inR, outL, outR, 512);
    const double makeup = std::exp(6 * 0.1151292546497);
    for (size_t i = 0; i < inL.size(); ++i)
    {
      // This is the reference's order of operations, so the results are equal bit for bit. The
      // factor 1.0 is the unity compressor gain at ratio 1.
      ASSERT_EQ(outL[i], ((inL[i] * 1.0) * 0.5) * makeup + inL[i] * 0.5);
      ASSERT_EQ(outR[i], ((inR[i] * 1.0) * 0.5) * makeup + inR[i] * 0.5);
    }
    // With the formula's own constant, +6 dB at 50 % gives about 0.5 × (1 + 1.995) ≈ 1.498.
    EXPECT_NEAR(outL[100] / inL[100], 0.5 * (1.0 + std::pow(10.0, 6.0 / 20.0)), 1e-12);
  }
}

TEST(Vorsint, OneGainForBothChannelsFromTheLouderOne)
{
  auto plug = MakePlugin();
  std::vector<double> inL(4000), inR(4000), outL, outR;
  for (size_t i = 0; i < inL.size(); ++i)
  {
    inL[i] = std::sin(i * 0.05);         // loud, over the -6 dB threshold
    inR[i] = 0.01 * std::cos(i * 0.07);  // far below it
  }
  RunBlocks(*plug, inL, inR, outL, outR, 512);
  ReferenceCompressor ref;  // the defaults, as the fresh instance has them
  std::vector<double> refL(inL.size()), refR(inR.size());
  ref.Process(inL.data(), inR.data(), refL.data(), refR.data(), static_cast<int32_t>(inL.size()));
  double minGain = 1.0, refMinGain = 1.0;
  for (size_t i = 1; i < inL.size(); ++i)
    if (std::fabs(inL[i]) > 1e-3 && std::fabs(inR[i]) > 1e-6)
    {
      // Both channels get the same gain, since the ratios must agree.
      ASSERT_NEAR(outL[i] / inL[i], outR[i] / inR[i], 1e-12);
      minGain = std::min(minGain, outR[i] / inR[i]);
      refMinGain = std::min(refMinGain, refR[i] / inR[i]);
    }
  // The quiet channel was turned down as far as the loud one keys it.
  EXPECT_NEAR(minGain, refMinGain, 1e-12);
  // The loud channel must actually be compressed, so the comparison above cannot pass with a gain
  // of 1.
  EXPECT_LT(refMinGain, 0.85);
}

TEST(Vorsint, InPlaceBuffersGiveTheSameOutput)
{
  std::vector<double> inL, inR, outL, outR;
  MakeProgramme(20000, inL, inR, 6);
  auto separate = MakePlugin();
  RunBlocks(*separate, inL, inR, outL, outR, 500);
  auto inPlace = MakePlugin();
  std::vector<double> l = inL, r = inR;
  for (size_t pos = 0; pos < l.size(); pos += 500)
  {
    // The same pointer array serves as input and output. 20000 frames are exactly 40 blocks of
    // 500.
    double* bufs[2] = {&l[pos], &r[pos]};
    inPlace->ProcessBlock(bufs, bufs, static_cast<int32_t>(std::min<size_t>(500, l.size() - pos)));
  }
  EXPECT_EQ(l, outL);
  EXPECT_EQ(r, outR);
}

TEST(Vorsint, BlockBuffersFollowTheBlockLength)
{
  auto plug = MakePlugin();
  std::vector<double> inL, inR;
  MakeProgramme(4096, inL, inR, 7);
  // The outputs start filled with 7.0, so any sample left unwritten would show.
  std::vector<double> outL(4096, 7.0), outR(4096, 7.0);
  double* ins[2] = {inL.data(), inR.data()};
  double* outs[2] = {outL.data(), outR.data()};
  // Each call starts at index 0, so the copies are compared with the first n samples. The sizes
  // include 4096, 1 and 0, which are above, below and at the edge of the defaults.
  for (int32_t n : {512, 4096, 512, 512, 1, 0, 300})
  {
    plug->ProcessBlock(ins, outs, n);
    for (const std::vector<double>* b :
         {&plug->PreLeft(), &plug->PreRight(), &plug->PostLeft(), &plug->PostRight()})
      ASSERT_EQ(b->size(), static_cast<size_t>(n));
    EXPECT_EQ(plug->LastBlockSize(), n);
    EXPECT_TRUE(std::equal(plug->PreLeft().begin(), plug->PreLeft().end(), inL.begin()));
    EXPECT_TRUE(std::equal(plug->PreRight().begin(), plug->PreRight().end(), inR.begin()));
    EXPECT_TRUE(std::equal(plug->PostLeft().begin(), plug->PostLeft().end(), outL.begin()));
    EXPECT_TRUE(std::equal(plug->PostRight().begin(), plug->PostRight().end(), outR.begin()));
  }
  // A block of 0 samples writes nothing and leaves the envelope alone.
  std::vector<double> untouched(16, 7.0);
  double* none[2] = {untouched.data(), untouched.data()};
  const double env = plug->Compressor().GetEnvelope();
  plug->ProcessBlock(none, none, 0);
  EXPECT_EQ(untouched, std::vector<double>(16, 7.0));
  EXPECT_EQ(plug->Compressor().GetEnvelope(), env);
  // After an empty block the copies are empty too.
  EXPECT_TRUE(plug->PreLeft().empty());
}

TEST(Vorsint, ProcessingAllocatesNothingUpToTheHostBlockSize)
{
  auto plug = MakePlugin();
  AEffect* effect = plug->GetEffect();
  // 16384 is announced before counting starts, so any reserving happens outside the counted calls.
  effect->dispatcher(effect, effSetBlockSize, 0, 16384, nullptr, 0.0f);
  std::vector<double> inL, inR;
  MakeProgramme(16384, inL, inR, 8);
  std::vector<double> outL(16384), outR(16384);
  std::vector<float> fl(16384), fr(16384), gl(16384), gr(16384);
  for (size_t i = 0; i < fl.size(); ++i)
  {
    fl[i] = static_cast<float>(inL[i]);
    fr[i] = static_cast<float>(inR[i]);
  }
  double* ins[2] = {inL.data(), inR.data()};
  double* outs[2] = {outL.data(), outR.data()};
  float* fins[2] = {fl.data(), fr.data()};
  float* fouts[2] = {gl.data(), gr.data()};
  // The counter is armed only after every buffer is built. It counts this thread's operator new
  // calls only.
  AllocationCounter counter;
  // The sizes include 0, 1, odd sizes and the full announced size, run through all three process
  // callbacks.
  for (int32_t n : {16384, 1, 7, 4096, 0, 511, 16384})
  {
    effect->processDoubleReplacing(effect, ins, outs, n);
    effect->processReplacing(effect, fins, fouts, n);
    effect->process(effect, fins, fouts, n);
  }
  EXPECT_EQ(counter.Count(), 0u);
}

// The feeds are told of blocks of at least 8192 frames, whatever the host announces: the
// Spectrum's frames, made as the editor opens and kept until it closes, hold whole blocks of a
// larger size that the host announces while the editor is open.
TEST(Vorsint, ABlockSizeRaisedWhileTheEditorIsOpenKeepsWholeSpectrumFrames)
{
  auto plug = MakePlugin();
  AEffect* effect = plug->GetEffect();
  effect->dispatcher(effect, effSetBlockSize, 0, 512, nullptr, 0.0f);
  // The editor opens at 512, and panel 0 is shown so its feed gathers frames. Only then is the
  // block size raised to 4096.
  plug->HandleEditorOpen();
  plug->Editor().Spectrum(0)->SetHidden(false);
  effect->dispatcher(effect, effSetBlockSize, 0, 4096, nullptr, 0.0f);
  std::vector<double> in(4096, 0.25), out(4096);
  double* ins[2] = {in.data(), in.data()};
  double* outs[2] = {out.data(), out.data()};
  plug->ProcessBlock(ins, outs, 4096);
  std::vector<int32_t> frames;
  plug->Feeds().Spectrum(0).Read(
      [&frames](const SpectrumFeed::Frame& frame) { frames.push_back(frame.length); });
  // One block of 4096 must give exactly one whole frame of 4096.
  EXPECT_EQ(frames, std::vector<int32_t>{4096});
  plug->HandleEditorClose();
}

// Page faults the calling thread has taken so far (minor ones: memory first touched).
long PageFaultsOfThisThread()
{
  rusage usage{};
  // RUSAGE_THREAD is Linux only. ru_minflt counts minor faults, memory touched for the first time.
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

// The storage a block size is reserved for is written where it is reserved, outside the
// process call: the first block at a larger size finds it in memory, and the audio thread
// takes no page faults for it (about 500 at 65536 frames otherwise, each a trip into the
// kernel). Counted, not timed: the faults the calling thread took.
TEST(Vorsint, TheFirstBlockAtALargerSizeTakesNoPageFaults)
{
  for (int32_t frames : {8192, 65536})
  {
    SCOPED_TRACE(frames);
    auto plug = MakePlugin();
    AEffect* effect = plug->GetEffect();
    std::vector<float> inL(static_cast<size_t>(frames), 0.25f), inR(inL), outL(inL), outR(inL);
    float* ins[2] = {inL.data(), inR.data()};
    float* outs[2] = {outL.data(), outR.data()};
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    effect->processReplacing(effect, ins, outs, 512);  // the code's own first run
    // Suspending, announcing the larger size and resuming is where reserving happens, outside the
    // process call.
    effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effSetBlockSize, 0, frames, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    long faults[3];
    for (long& f : faults)
    {
      const long before = PageFaultsOfThisThread();
      effect->processReplacing(effect, ins, outs, frames);
      f = PageFaultsOfThisThread() - before;
    }
    // Later blocks touch no new memory. The larger of two later counts absorbs the odd fault that
    // does not come from this code.
    EXPECT_LE(faults[0], std::max(faults[1], faults[2])) << "no more than later blocks take";
  }
}

TEST(Vorsint, NonFiniteInputLeavesLaterOutputClean)
{
  std::vector<double> inL, inR, clean, cleanR, outL, outR;
  MakeProgramme(44100, inL, inR, 9);
  auto reference = MakePlugin();
  RunBlocks(*reference, inL, inR, clean, cleanR, 512);
  // NaN and infinity alternate in the left channel for 100 samples, and the right channel stays
  // clean.
  for (int i = 1000; i < 1100; ++i)
    inL[i] = i % 2 ? std::numeric_limits<double>::quiet_NaN()
                   : std::numeric_limits<double>::infinity();
  auto plug = MakePlugin();
  RunBlocks(*plug, inL, inR, outL, outR, 512);
  for (size_t i = 1100; i < inL.size(); ++i)
  {
    // Both channels are checked, because one gain serves both and the right channel would carry
    // any damage.
    ASSERT_TRUE(std::isfinite(outL[i]) && std::isfinite(outR[i])) << i;
    // 10 × 50 × 44 = 22000 samples: ten 50 ms release times at about 44 samples per ms.
    if (i > 1100 + 10 * 50 * 44)  // ten release times later
    {
      ASSERT_NEAR(outL[i], clean[i], 1e-4 * std::fabs(clean[i]) + 1e-12) << i;
    }
  }
}

}  // namespace
