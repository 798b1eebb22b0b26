// The Scope view: where each sample pair is drawn, which block and source it shows, its
// picture, and its storage over the editor's closing and opening.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "plugin/analysis/ScopeFeed.h"
#include "plugin/editor/views/scope/StereoControl.h"
#include "tests/editor/views/ReferencePicture.h"
#include "tests/editor/views/ViewFixture.h"
#include "tests/editor/views/scope/CloudShape.h"

namespace
{
using editor_test::kKnee;
using editor_test::kScope;
using scope_test::Wave;

class ScopeView : public scope_test::ViewFixture
{
protected:
  StereoControl& Scope(int panel = 0) { return *editor().Scope(panel); }
  // The discs the view draws, centres in editor pixels; fails the test when it draws none.
  struct Discs
  {
    int32_t count = 0;
    std::vector<double> xy;
    double X(int32_t k) const { return xy[2 * static_cast<size_t>(k)]; }
    double Y(int32_t k) const { return xy[2 * static_cast<size_t>(k) + 1]; }
  };
  Discs Drawn(int panel = 0)
  {
    const ScopePairs* pairs = Scope(panel).DrawnDiscs();
    EXPECT_NE(pairs, nullptr);
    if (!pairs)
      return {};
    const std::vector<double>& xy = Scope(panel).DiscCentres();
    EXPECT_EQ(xy.size(), 2 * static_cast<size_t>(pairs->count));
    return {pairs->count, xy};
  }

  // Shows the Scope in both panels and draws one block there.
  void ShowAndFeed(const std::vector<double>& left, const std::vector<double>& right)
  {
    ShowView(0, kScope);
    ShowView(1, kScope);
    Process(left, right);
    Tick();
  }
  void ClickButton(int panel, int button)
  {
    Click(static_cast<int>(Scope(panel).RingCentreX(button)),
          static_cast<int>(Scope(panel).StripCentreY()));
  }
};

TEST_F(ScopeView, PanelGeometry)
{
  for (int panel = 0; panel < 2; ++panel)
  {
    SCOPED_TRACE(panel);
    const StereoControl::PolarGrid& grid = Scope(panel).Grid();
    EXPECT_DOUBLE_EQ(grid.centreX, 387.5 + 370 * panel);
    EXPECT_DOUBLE_EQ(grid.centreY, 201.0);
    EXPECT_DOUBLE_EQ(grid.minSide, 332.0);
    EXPECT_NEAR(grid.gridRadius, 157.7, 1e-9);
  }
}

// After the editor closed and opened again the view starts empty (the grid alone) and draws
// the next block as it drew it before.
TEST_F(ScopeView, ReopenedViewStartsEmptyAndFillsWithTheNextBlock)
{
  ShowView(0, kScope);
  const IRECT& r = Scope().GetRECT();
  ProcessConstant(0.0, 0.0, 2);  // no discs: the grid alone
  Tick();
  const std::vector<uint32_t> empty = Pixels(r);
  const std::vector<double> left = scope_test::MakeWave(Wave::kTone, 512);
  const std::vector<double> right = scope_test::MakeWave(Wave::kNoise, 512);
  Process(left, right);
  Tick();
  const std::vector<uint32_t> before = Pixels(r);
  ASSERT_NE(before, empty);

  editor().SetOpen(false);
  editor().SetOpen(true);
  EXPECT_EQ(Scope().DrawnDiscs(), nullptr);
  Scope().SetDirty();
  Tick();
  EXPECT_EQ(Pixels(r), empty);
  Process(left, right);
  Tick();
  EXPECT_EQ(Pixels(r), before);
}

// Mono lies on the vertical (positive below the centre), opposite samples on the horizontal,
// one channel alone on a diagonal: the left channel's from upper left to lower right, the
// right channel's from upper right to lower left.
TEST_F(ScopeView, PairsLieWhereTheirBalancePointsThem)
{
  struct Case
  {
    double left, right, x, y;
  };
  const Case cases[] = {
      {0.0, 0.0, 387.5, 201.0},     {0.1, 0.1, 387.5, 243.257},    {-0.1, -0.1, 387.5, 158.743},
      {0.1, 0.0, 408.628, 222.128}, {0.0, 0.1, 366.372, 222.128},  {0.1, -0.1, 429.757, 201.0},
      {-0.1, 0.1, 345.243, 201.0},  {-0.1, 0.0, 366.372, 179.872}, {0.5, 0.5, 387.5, 412.284},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "pair (" << c.left << ", " << c.right << ")");
    ShowAndFeed(std::vector<double>(30, c.left), std::vector<double>(30, c.right));
    for (int panel = 0; panel < 2; ++panel)
    {
      const Discs discs = Drawn(panel);
      ASSERT_EQ(discs.count, 10);
      for (int32_t k = 0; k < discs.count; ++k)
      {
        EXPECT_NEAR(discs.X(k), c.x + 370 * panel, 1e-3);
        EXPECT_NEAR(discs.Y(k), c.y, 1e-3);
      }
    }
  }
}

// "IN" and "OUT" choose the copy before or after compression; the channel buttons are faded
// and change nothing: the view always shows both channels.
TEST_F(ScopeView, SourceButtonsChooseTheCopy)
{
  SetParameter(kGain, 12.0);  // the output copy twice as large, and more
  ShowView(0, kScope);
  const std::vector<double> left(30, 0.05), right(30, -0.02);
  std::vector<double> outLeft, outRight;

  ClickButton(0, VisualizerBase::kOutButton);
  EXPECT_EQ(Scope().SignalSource(), kOutputSource);
  ProcessKeepingOutput(left, right, outLeft, outRight);
  Tick();
  ASSERT_GT(outLeft[0], 2 * left[0]);
  const double scale = 0.9 * 332 * std::sqrt(0.5);
  EXPECT_NEAR(Drawn().X(0), 387.5 + (outLeft[0] - outRight[0]) * scale, 1e-9);
  EXPECT_NEAR(Drawn().Y(0), 201.0 + (outLeft[0] + outRight[0]) * scale, 1e-9);

  ClickButton(0, VisualizerBase::kInButton);
  ClickButton(0, VisualizerBase::kLeftButton);
  EXPECT_EQ(Scope().ChannelMode(), kBothChannels);
  ProcessKeepingOutput(left, right, outLeft, outRight);
  Tick();
  EXPECT_NEAR(Drawn().X(0), 387.5 + (left[0] - right[0]) * scale, 1e-9);
  EXPECT_NEAR(Drawn().Y(0), 201.0 + (left[0] + right[0]) * scale, 1e-9);
}

// A hidden view is not fed: it keeps its discs and shows them again when it comes back.
TEST_F(ScopeView, HiddenViewKeepsItsDiscs)
{
  ShowAndFeed(std::vector<double>(30, 0.1), std::vector<double>(30, 0.1));
  ShowView(0, kKnee);
  ProcessConstant(-0.2, 0.3, 30);
  Tick();
  ShowView(0, kScope);
  Tick();
  EXPECT_NEAR(Drawn().Y(0), 243.257, 1e-3);
  ProcessConstant(0.1, -0.1, 30);
  Tick();
  EXPECT_NEAR(Drawn().X(0), 429.757, 1e-3);
}

// Samples that are not finite, or huge, draw nothing and break nothing.
TEST_F(ScopeView, NonFiniteSamplesAreLeftOut)
{
  const double nan = std::numeric_limits<double>::quiet_NaN(),
               inf = std::numeric_limits<double>::infinity();
  for (double bad : {nan, inf, -inf, 1e300})
  {
    SCOPED_TRACE(bad);
    std::vector<double> left(300, 0.1), right(300, 0.1);
    for (size_t i = 0; i < left.size(); i += 6)
      left[i] = bad;
    ShowAndFeed(left, right);
    EXPECT_EQ(Drawn().count, 100);
    EXPECT_NE(Rgb(387, 243), Rgb(387, 300)) << "the finite pairs are drawn";
  }
}

// The discs look as if each were filled by cairo on its own, clipped to the outer circle,
// over the grid.
TEST_F(ScopeView, LooksLikeEveryDiscFilledOnItsOwn)
{
  ShowView(0, kScope);
  const double R = Scope().Grid().gridRadius;
  for (int frames : {64, 512, 4096, 20000})
  {
    for (Wave wave : {Wave::kSlowSine, Wave::kTone, Wave::kNoise, Wave::kSquare})
    {
      SCOPED_TRACE(testing::Message() << frames << " frames, wave " << static_cast<int>(wave));
      ProcessConstant(0.0, 0.0, 2);  // no discs: the grid alone
      Tick();
      scope_test::Picture background(*graphics);
      scope_test::Picture reference(*graphics);
      const std::vector<double> left = scope_test::MakeWave(wave, frames);
      std::vector<double> right = scope_test::MakeWave(Wave::kTone, frames);
      for (double& r : right)
        r *= 0.8;
      Process(left, right);
      Tick();
      // Every third pair, placed as atan2, cos and sin place it; a decimated block's discs
      // where the view put them.
      const Discs discs = Drawn();
      std::vector<double> x, y;
      if (frames <= ScopeFeed::kFullBlock)
      {
        for (int i = 0; i + 2 < frames; i += 3)
        {
          const double l = left[static_cast<size_t>(i)], r = right[static_cast<size_t>(i)];
          const double rho = std::sqrt(l * l + r * r), theta = std::atan2(r, l) + M_PI / 4;
          x.push_back(387.5 + std::cos(theta) * rho * 0.9 * 332);
          y.push_back(201.0 + std::sin(theta) * rho * 0.9 * 332);
        }
      }
      else
      {
        for (int32_t k = 0; k < discs.count; ++k)
        {
          x.push_back(discs.X(k));
          y.push_back(discs.Y(k));
        }
      }
      scope_test::DrawDiscs(reference, x.data(), y.data(), static_cast<int>(x.size()), 387.5, 201.0,
                            R);
      const scope_test::Difference d = scope_test::Compare(
          [&](int px, int py) { return graphics->PixelAt(px, py); },
          [&](int px, int py) { return reference.At(px, py); },
          [&](int px, int py) { return background.At(px, py); }, IRECT(227, 41, 548, 361), IRECT(),
          40);
      EXPECT_GT(d.drawn, 0);
      EXPECT_LT(d.Share(), 0.05) << d.differing << " of " << d.drawn;
    }
  }
}

// A sine on the left channel alone: the cloud lies on the diagonal from upper left to lower
// right and nowhere else.
TEST_F(ScopeView, LeftChannelSineLiesOnTheLeftDiagonal)
{
  std::vector<double> left(512);
  for (size_t i = 0; i < left.size(); ++i)
    left[i] = 0.4 * std::sin(0.05 * static_cast<double>(i));
  Choose(ViewMenu(0), kScope);  // through the view menu, which names the view
  for (int k = 0; k < 3; ++k)
  {
    Process(left, std::vector<double>(left.size(), 0.0));
    Tick();
  }
  SavePng("scope_left_sine.png");

  // Every green pixel of the scope lies on the left diagonal, on both sides of the centre.
  const scope_test::CloudShape cloud = scope_test::LeftDiagonalCloud(
      [&](int x, int y) { return Rgb(x, y); });
  EXPECT_GT(cloud.onDiagonal, 300);
  EXPECT_EQ(cloud.offDiagonal, 0);
  EXPECT_GT(cloud.upperLeft, 100);
  EXPECT_GT(cloud.lowerRight, 100);
}

}  // namespace
