// Twins (RedrawTwins.h) with every view in both panels, through drums with skipped and
// doubled blocks: their pictures match after every tick.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/RedrawTwins.h"

namespace editor_test
{
namespace
{

// A kick and a hat over a low hum: onsets, decays and steady stretches in one signal.
class DrumSignal
{
public:
  void Fill(std::vector<double>& left, std::vector<double>& right)
  {
    for (size_t i = 0; i < left.size(); ++i, ++mFrame)
    {
      const long beat = mFrame % 22050;
      const double kick = beat < 8000 ? 0.9 * std::exp(-beat / 1800.0) *
                                            std::sin(2 * M_PI * 55.0 * beat / 44100.0)
                                      : 0.0;
      const long off = (mFrame + 11025) % 22050;
      const double hat = off < 2000 ? 0.3 * std::exp(-off / 300.0) * mNoise(mRandom) : 0.0;
      const double hum = 0.05 * std::sin(2 * M_PI * 110.0 * mFrame / 44100.0);
      left[i] = kick + hat + hum;
      right[i] = 0.8 * kick - hat + hum;
    }
  }

private:
  long mFrame = 0;
  std::mt19937 mRandom{11};
  std::uniform_real_distribution<double> mNoise{-1.0, 1.0};
};

struct ViewPair
{
  const char* name;
  View left, right;
};
void PrintTo(const ViewPair& pair, std::ostream* os) { *os << pair.name; }

class PartialRedraw : public ::testing::TestWithParam<ViewPair>
{
protected:
  static std::unique_ptr<Vorsint> Make(const ViewPair& pair)
  {
    std::unique_ptr<Vorsint> plug = MakeOpenInstance();
    const View views[2] = {pair.left, pair.right};
    for (int panel = 0; panel < 2; ++panel)
    {
      const auto shown = plug->Editor().PanelViews(panel);
      for (size_t i = 0; i < shown.size(); ++i)
        shown[i]->SetHidden(static_cast<int>(i) != views[panel]);
    }
    return plug;
  }

  static void Process(Vorsint& plug, std::vector<double> left, std::vector<double> right)
  {
    std::vector<double> outL(left.size()), outR(left.size());
    double* ins[2] = {left.data(), right.data()};
    double* outs[2] = {outL.data(), outR.data()};
    plug.ProcessBlock(ins, outs, static_cast<int32_t>(left.size()));
  }
};

TEST_P(PartialRedraw, EveryFrameMatchesAFullRepaint)
{
  std::unique_ptr<Vorsint> partial = Make(GetParam()), full = Make(GetParam());
  DrumSignal signalA, signalB;
  std::vector<double> left(512), right(512);
  // About 1.5 s at 44.1 kHz / 512 and 60 frames a second (a frame stands for two ticks).
  for (int frame = 0; frame < 90; ++frame)
  {
    // Some frames get no audio, some two blocks: a host's blocks and idles do not line up.
    const int blocks = frame % 7 == 3 ? 0 : (frame % 5 == 1 ? 2 : 1);
    for (int b = 0; b < blocks; ++b)
    {
      signalA.Fill(left, right);
      Process(*partial, left, right);
      signalB.Fill(left, right);
      Process(*full, left, right);
    }
    TickTwins(*partial->GetGUI(), *full->GetGUI(), 2);
    const PictureDifference d = ComparePictures(*partial->GetGUI(), *full->GetGUI());
    ASSERT_EQ(d.count, 0) << "frame " << frame << ", first at (" << d.x << ", " << d.y << ")";
  }
  // The last picture, for a person to compare between builds.
#ifdef VORSINT_TEST_OUTPUT_DIR
  const std::string dir = VORSINT_TEST_OUTPUT_DIR;
#else
  const std::string dir = ".";
#endif
  const std::string path = dir + "/partial-redraw-" + GetParam().name + ".png";
  partial->GetGUI()->WritePng(path.c_str());
}

const ViewPair kPairs[] = {
    {"KneeAndLoudness", kKnee, kLoudness},   {"SpectrumAndWaveform", kSpectrum, kWaveform},
    {"ScopeAndKnee", kScope, kKnee},         {"LoudnessAndSpectrum", kLoudness, kSpectrum},
    {"WaveformAndScope", kWaveform, kScope},
};
INSTANTIATE_TEST_SUITE_P(ViewPairs, PartialRedraw, ::testing::ValuesIn(kPairs),
                         [](const ::testing::TestParamInfo<ViewPair>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace editor_test
