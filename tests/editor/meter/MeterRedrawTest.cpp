// The meter repaints only what moved: with the panels' views hidden, so that the meter alone
// animates, every tick after the first draws inside the meter's rectangle, a typical tick
// less than all of it, and the picture matches that of an instance repainting everything
// before each tick, through drums, threshold moves, read-out holds and a settling silence,
// after which no tick draws at all.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "plugin/editor/meter/PeakMeterControl.h"
#include "tests/support/RedrawTwins.h"

namespace editor_test
{
namespace
{

constexpr double kRate = 44100.0;

// A decaying 55 Hz kick twice a second over a quiet 440 Hz tone: the bars leap, fall, and
// the gain reduction follows.
double Drums(int64_t n)
{
  const int64_t beat = n % 22050;
  const double kick = beat < 9000 ? 0.9 * std::exp(-static_cast<double>(beat) / 2000.0) *
                                        std::sin(2.0 * M_PI * 55.0 * beat / kRate)
                                  : 0.0;
  return kick + 0.03 * std::sin(2.0 * M_PI * 440.0 * n / kRate);
}

class MeterRedraw : public ::testing::Test
{
protected:
  using Instance = Twin;

  void SetUp() override
  {
    for (Instance* in : {&partial, &full})
      HideAllViews(*in->plug);
    meterRect = partial.plug->Editor().Meter()->GetDrawRECT();
  }

  // Both instances alike.
  void Both(const std::function<void(Instance&)>& act)
  {
    act(partial);
    act(full);
  }

  // `seconds` of the signal in blocks of 512, a tick of two frames (60 Hz idle) after each
  // block; every tick checked. Answers the pixels each tick drew.
  std::vector<int> Play(const std::function<double(int64_t)>& signal, double seconds)
  {
    std::vector<int> drawnPixels;
    const int64_t end = played + static_cast<int64_t>(seconds * kRate);
    std::vector<double> left(512), right(512), outL(512), outR(512);
    for (; played < end; played += 512)
    {
      for (int i = 0; i < 512; ++i)
        left[static_cast<size_t>(i)] = right[static_cast<size_t>(i)] = signal(played + i);
      Both([&](Instance& in) {
        std::vector<double> l = left, r = right;
        double* ins[2] = {l.data(), r.data()};
        double* outs[2] = {outL.data(), outR.data()};
        in.plug->ProcessBlock(ins, outs, 512);
      });
      drawnPixels.push_back(TickAndCompare());
      if (HasFatalFailure())
        break;
    }
    return drawnPixels;
  }

  // One tick of both; the partial one's areas lie inside the meter, and the meter's pixels
  // match. Answers the pixels the partial tick drew.
  int TickAndCompare(bool first = false)
  {
    TickTwins(*partial.graphics, *full.graphics, 2);
    int pixels = 0;
    for (const IRECT& a : partial.graphics->DrawnAreas())
    {
      EXPECT_TRUE(first || a.Intersection(meterRect) == a)
          << "drew " << a.L << "," << a.T << "-" << a.R << "," << a.B << " at " << played;
      pixels += a.W() * a.H();
    }
    const PictureDifference d = ComparePictures(*partial.graphics, *full.graphics, meterRect);
    EXPECT_EQ(d.count, 0) << "pixel " << d.x << ", " << d.y << " differs at sample " << played;
    return pixels;
  }

  void ClickRow(bool top)
  {
    const int y = top ? meterRect.T + 5 : meterRect.B - 5;
    Both([&](Instance& in) {
      in.graphics->OnMouseDown(meterRect.L + 10, y, IMouseMod(true));
      in.graphics->OnMouseUp(meterRect.L + 10, y, IMouseMod(true));
    });
  }

  void SetThreshold(double dB)
  {
    Both([&](Instance& in) { in.plug->Feeds().Curve().SetThreshold(dB); });
  }

  static double Silence(int64_t) { return 0.0; }

  Instance partial{static_cast<float>(kRate)}, full{static_cast<float>(kRate)};
  IRECT meterRect;
  int64_t played = 0;
};

TEST_F(MeterRedraw, DrawsOnlyWhatMovedInsideTheMeter)
{
  TickAndCompare(true);  // the first tick draws the whole editor
  const std::vector<int> drums = Play(Drums, 1.5);
  ASSERT_FALSE(HasFailure());
  // Most ticks repaint less than half of the meter.
  int small = 0;
  for (int pixels : drums)
    small += pixels < meterRect.W() * meterRect.H() / 2 ? 1 : 0;
  EXPECT_GT(small, static_cast<int>(drums.size()) / 2);

  SetThreshold(-20.0);  // the marker moves under moving bars
  Play(Drums, 0.2);
  ClickRow(true);  // both read-outs hold their maximum
  ClickRow(false);
  Play(Drums, 0.3);
  ClickRow(false);
  Play(Drums, 0.2);
  ASSERT_FALSE(HasFailure());

  // Silence: bars, hold line and read-outs come to rest, then nothing is drawn, also when the
  // threshold moved in between.
  Play(Silence, 2.0);
  EXPECT_EQ(Play(Silence, 0.5), std::vector<int>(Play(Silence, 0.5).size(), 0));
  SetThreshold(-3.0);
  const std::vector<int> moved = Play(Silence, 0.1);
  ASSERT_FALSE(moved.empty());
  EXPECT_GT(moved.front(), 0);
  EXPECT_LT(moved.front(), meterRect.W() * meterRect.H() / 4) << "the marker's rows only";
  EXPECT_EQ(std::vector<int>(moved.begin() + 1, moved.end()),
            std::vector<int>(moved.size() - 1, 0));
}

}  // namespace
}  // namespace editor_test
