#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "plugin/ParamSpec.h"
#include "plugin/Vorsint.h"
#include "tests/plugin/ReferenceCompressor.h"

namespace
{

enum class Path
{
  Double,
  Replacing,
  Accumulating
};

// The level history's points as one of its streams received them.
std::vector<LevelHistory::Peaks> Drain(LevelHistory& history)
{
  const LevelHistory::Stream::Reading reading = history.StreamAt(0).Read();
  EXPECT_EQ(reading.Lost(), 0u);
  std::vector<LevelHistory::Peaks> points;
  for (size_t i = 0; i < reading.Size(); ++i)
    points.push_back(reading[i]);
  return points;
}

bool Same(const std::vector<LevelHistory::Peaks>& a, const std::vector<LevelHistory::Peaks>& b)
{
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const LevelHistory::Peaks& x, const LevelHistory::Peaks& y) {
                      return x.left == y.left && x.right == y.right;
                    });
}

// Runs a stereo signal through one of the record's process callbacks, cut into blocks by
// `pattern` (repeated). Single-precision paths get the signal as floats and return floats
// widened to double. With `points`, what the instance's level history recorded.
void Render(Path path, const std::vector<double>& inL, const std::vector<double>& inR,
            const std::vector<int32_t>& pattern, std::vector<double>& outL,
            std::vector<double>& outR, std::vector<LevelHistory::Peaks>* points = nullptr)
{
  Vorsint plug(nullptr);
  AEffect* effect = plug.GetEffect();
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
  effect->dispatcher(effect, effSetBlockSize, 0, 1024, nullptr, 0.0f);  // 4096 arrives in pieces
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
  plug.GetParam(kThreshold)->SetValue(-24);
  plug.ApplyParamChange(kThreshold);
  plug.GetParam(kRatio)->SetValue(6);
  plug.ApplyParamChange(kRatio);
  plug.GetParam(kGain)->SetValue(5);
  plug.GetParam(kDryWet)->SetValue(80);

  const size_t total = inL.size();
  outL.assign(total, 0.0);
  outR.assign(total, 0.0);
  std::vector<float> fl(inL.begin(), inL.end()), fr(inR.begin(), inR.end());
  std::vector<float> gl(total, 0.0f), gr(total, 0.0f);
  size_t pos = 0;
  for (size_t k = 0; pos < total; ++k)
  {
    const int32_t n = static_cast<int32_t>(
        std::min<size_t>(pattern[k % pattern.size()], total - pos));
    if (path == Path::Double)
    {
      double* ins[2] = {const_cast<double*>(&inL[pos]), const_cast<double*>(&inR[pos])};
      double* outs[2] = {&outL[pos], &outR[pos]};
      effect->processDoubleReplacing(effect, ins, outs, n);
    }
    else
    {
      float* ins[2] = {&fl[pos], &fr[pos]};
      float* outs[2] = {&gl[pos], &gr[pos]};
      (path == Path::Replacing ? effect->processReplacing : effect->process)(effect, ins, outs, n);
    }
    pos += n;
  }
  if (path != Path::Double)
  {
    outL.assign(gl.begin(), gl.end());
    outR.assign(gr.begin(), gr.end());
  }
  if (points)
    *points = Drain(plug.Feeds().Levels());
}

// The audio and the level history the process call records from its statistics pass: the
// same bits for any split into blocks, and the history the same as one read from the input.
TEST(ProcessPaths, BlockSizePatternIsBitIdenticalToFixedBlocks)
{
  std::vector<double> inL, inR;
  MakeProgramme(5 * 44100, inL, inR, 11);
  LevelHistory read(1);
  read.SetSampleRate(44100);
  read.Record(inL.data(), inR.data(), static_cast<int32_t>(inL.size()));
  const std::vector<LevelHistory::Peaks> expected = Drain(read);
  ASSERT_EQ(expected.size(), 1000u);

  const std::vector<int32_t> pattern = {1, 7, 64, 511, 1024, 4096};
  for (Path path : {Path::Double, Path::Replacing, Path::Accumulating})
  {
    SCOPED_TRACE(static_cast<int>(path));
    std::vector<double> fixedL, fixedR, varL, varR;
    std::vector<LevelHistory::Peaks> fixedPoints, varPoints;
    Render(path, inL, inR, {512}, fixedL, fixedR, &fixedPoints);
    Render(path, inL, inR, pattern, varL, varR, &varPoints);
    EXPECT_EQ(varL, fixedL);
    EXPECT_EQ(varR, fixedR);
    EXPECT_TRUE(Same(varPoints, fixedPoints));
    if (path == Path::Double)
    {
      EXPECT_TRUE(Same(fixedPoints, expected));
    }
  }
}

TEST(ProcessPaths, CallsLongerThanTheAnnouncedBlockSizeGiveTheSameAudio)
{
  std::vector<double> inL, inR;
  MakeProgramme(2 * 44100, inL, inR, 13);
  for (Path path : {Path::Double, Path::Replacing})
  {
    std::vector<double> fixedL, fixedR, longL, longR;
    Render(path, inL, inR, {512}, fixedL, fixedR);
    Render(path, inL, inR, {20000}, longL, longR);  // the host announced 1024
    EXPECT_EQ(longL, fixedL);
    EXPECT_EQ(longR, fixedR);
  }
}

TEST(ProcessPaths, SinglePrecisionPathsCarryTheSameAudio)
{
  std::vector<double> inL, inR;
  MakeProgramme(44100, inL, inR, 12);
  // The float paths see the signal rounded to float; compare them with the double path fed
  // that same rounded signal.
  for (std::vector<double>* v : {&inL, &inR})
    for (double& x : *v)
      x = static_cast<float>(x);
  std::vector<double> dL, dR, rL, rR, aL, aR;
  Render(Path::Double, inL, inR, {512}, dL, dR);
  Render(Path::Replacing, inL, inR, {512}, rL, rR);
  Render(Path::Accumulating, inL, inR, {512}, aL, aR);
  for (size_t i = 0; i < dL.size(); ++i)
  {
    ASSERT_EQ(rL[i], static_cast<float>(dL[i])) << i;
    ASSERT_EQ(rR[i], static_cast<float>(dR[i])) << i;
  }
  EXPECT_EQ(aL, rL);  // accumulating onto silence
  EXPECT_EQ(aR, rR);
}

}  // namespace
