// The Waveform view: where the points of the chosen channel and source lie, "Hold", short and
// long blocks, and its picture.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "plugin/analysis/WaveformFeed.h"
#include "plugin/editor/views/waveform/WaveformControl.h"
#include "tests/editor/views/ReferencePicture.h"
#include "tests/editor/views/ViewFixture.h"

namespace
{
using editor_test::kWaveform;
using scope_test::Wave;

// The left panel's plot: (213, 35) to (562, 367), middle line at y = 201.
constexpr double kLeft = 213.0, kWidth = 349.0, kMiddle = 201.0, kHalfHeight = 166.0;

class WaveformView : public scope_test::ViewFixture
{
protected:
  void SetUp() override
  {
    ViewFixture::SetUp();
    ShowView(0, kWaveform);
  }
  WaveformControl& Waveform(int panel = 0) { return *editor().Waveform(panel); }
  // The points the view draws; fails the test when it draws none.
  const WaveformPoints& Shown()
  {
    const WaveformPoints* points = Waveform().DrawnPoints();
    EXPECT_NE(points, nullptr);
    static const WaveformPoints kNone;
    return points ? *points : kNone;
  }
  // Where point i of the drawn curve lies.
  double X(int i) { return Waveform().Curve()->PointX(i); }
  double Y(int i) { return Waveform().Curve()->PointY(i); }
  void ClickButton(int button)
  {
    Click(static_cast<int>(Waveform().RingCentreX(button)),
          static_cast<int>(Waveform().StripCentreY()));
  }
  // The centre of the "Hold" button and one of its pixels' colour.
  void ClickHold() { Click(550, 355); }
  uint32_t HoldColour() { return Rgb(545, 348); }
  // Whether "Hold" is on, as the next drawing shows it (once a curve is drawn).
  bool Holding()
  {
    Tick();
    return HoldColour() == kHoldYellow;
  }
  static constexpr uint32_t kHoldYellow = 0xffe535u;

  std::vector<uint32_t> ViewPixels() { return Pixels(IRECT(210, 32, 565, 385)); }
};

// Each point lies at x = left + i / (n - 1) * width and y = middle - halfHeight * sample, the
// sample taken from the chosen channel (or the mean of both) of the chosen copy.
TEST_F(WaveformView, PointsFollowChannelAndSource)
{
  SetParameter(kGain, 6.0);  // the output copy differs from the input
  const int n = 1024;
  std::vector<double> left(n), right(n);
  for (int i = 0; i < n; ++i)
  {
    left[static_cast<size_t>(i)] = 0.5 * std::sin(0.01 * i);
    right[static_cast<size_t>(i)] = -0.25 + 0.0001 * i;
  }
  struct Case
  {
    int channelButton, sourceButton;
  };
  const Case cases[] = {
      {VisualizerBase::kLeftButton, VisualizerBase::kInButton},
      {VisualizerBase::kRightButton, VisualizerBase::kInButton},
      {VisualizerBase::kBothButton, VisualizerBase::kInButton},
      {VisualizerBase::kLeftButton, VisualizerBase::kOutButton},
      {VisualizerBase::kRightButton, VisualizerBase::kOutButton},
      {VisualizerBase::kBothButton, VisualizerBase::kOutButton},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "buttons " << c.channelButton << ", " << c.sourceButton);
    ClickButton(c.channelButton);
    ClickButton(c.sourceButton);
    std::vector<double> outLeft, outRight;
    ProcessKeepingOutput(left, right, outLeft, outRight);
    Tick();
    const bool output = c.sourceButton == VisualizerBase::kOutButton;
    const std::vector<double>& l = output ? outLeft : left;
    const std::vector<double>& r = output ? outRight : right;
    const WaveformPoints& points = Shown();
    ASSERT_EQ(points.count, n);
    for (int i = 0; i < n; ++i)
    {
      const size_t k = static_cast<size_t>(i);
      const double s = c.channelButton == VisualizerBase::kLeftButton    ? l[k]
                       : c.channelButton == VisualizerBase::kRightButton ? r[k]
                                                                         : (l[k] + r[k]) * 0.5;
      ASSERT_EQ(points.values[k], s) << "point " << i;
      ASSERT_NEAR(X(i), kLeft + i / 1023.0 * kWidth, 1e-9) << "point " << i;
      ASSERT_NEAR(Y(i), kMiddle - kHalfHeight * s, 1e-9) << "point " << i;
    }
  }
}

TEST_F(WaveformView, SampleValuesOnThePlot)
{
  struct Case
  {
    double left, right;
    int channelButton;
    double y;
  };
  const Case cases[] = {
      {0.5, 0.0, VisualizerBase::kLeftButton, 118.0},
      {-0.25, 0.0, VisualizerBase::kLeftButton, 242.5},
      {1.0, 0.0, VisualizerBase::kLeftButton, 35.0},
      {-1.0, 0.0, VisualizerBase::kLeftButton, 367.0},
      {0.5, -0.5, VisualizerBase::kBothButton, 201.0},
      {0.0, 0.5, VisualizerBase::kRightButton, 118.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.left << ", " << c.right);
    ClickButton(c.channelButton);
    ProcessConstant(c.left, c.right, 1024);
    Tick();
    ASSERT_EQ(Shown().count, 1024);
    EXPECT_DOUBLE_EQ(Y(0), c.y);
    EXPECT_DOUBLE_EQ(Y(1023), c.y);
  }
}

// "Hold" freezes the curve: blocks change nothing until it is released; the button is yellow
// while it is on.
TEST_F(WaveformView, HoldFreezesTheCurve)
{
  ProcessConstant(0.5, 0.5, 512);
  Tick();
  const uint32_t off = HoldColour();
  ClickHold();
  EXPECT_TRUE(Holding());
  const std::vector<uint32_t> frozen = ViewPixels();

  ProcessConstant(-0.5, -0.5, 512);
  ProcessConstant(0.1, 0.1, 300);
  Tick();
  EXPECT_EQ(Shown().count, 512);
  EXPECT_DOUBLE_EQ(Y(0), 118.0);
  EXPECT_EQ(ViewPixels(), frozen);

  ClickHold();
  EXPECT_FALSE(Holding());
  EXPECT_EQ(HoldColour(), off);
  ProcessConstant(-0.5, -0.5, 512);
  Tick();
  EXPECT_DOUBLE_EQ(Y(0), 284.0);
  EXPECT_NE(ViewPixels(), frozen);
}

// The button reacts within 5 pixels of its integer corner and size: 534 <= x <= 567,
// 339 <= y <= 372. Every press also goes to the strip.
TEST_F(WaveformView, HoldHitZone)
{
  ProcessConstant(0.5, 0.5, 512);  // a curve, and with it the button
  Tick();
  struct Case
  {
    int x, y;
    bool toggles;
  };
  const Case cases[] = {
      {534, 339, true},  {567, 372, true},  {550, 355, true},  {533, 339, false},
      {534, 338, false}, {568, 372, false}, {567, 373, false}, {550, 200, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
    const bool before = Holding();
    Waveform().HandleMouseDown(c.x, c.y, IMouseMod(true));
    EXPECT_EQ(Holding(), before != c.toggles);
  }

  // On the strip's band below "OUT": the press toggles "Hold" and selects "OUT".
  const bool before = Holding();
  Click(540, 372);
  EXPECT_NE(Holding(), before);
  EXPECT_EQ(Waveform().SignalSource(), kOutputSource);

  // A double-click is two presses: "Hold" ends as it was.
  const bool beforeDouble = Holding();
  DoubleClick(550, 355);
  EXPECT_EQ(Holding(), beforeDouble);
}

// Before the first block the view draws nothing at all; blocks of fewer than three samples
// make no curve and keep the one there is.
TEST_F(WaveformView, ShortBlocksKeepThePreviousCurve)
{
  for (VisualizerBase* view : editor().PanelViews(0))
    view->SetHidden(true);  // the left panel empty: what lies beneath the views
  Tick();
  const std::vector<uint32_t> beneath = ViewPixels();
  ShowView(0, kWaveform);
  for (int frames : {0, 1, 2})
  {
    SCOPED_TRACE(frames);
    ProcessConstant(0.3, 0.3, frames);
    Tick();
    EXPECT_EQ(Waveform().DrawnPoints(), nullptr);
    EXPECT_EQ(ViewPixels(), beneath);
  }

  ProcessConstant(0.3, 0.3, 3);
  Tick();
  ASSERT_NE(Waveform().DrawnPoints(), nullptr);
  EXPECT_EQ(Shown().count, 3);
  EXPECT_NE(ViewPixels(), beneath);
  const std::vector<uint32_t> curve = ViewPixels();
  for (int frames : {0, 1, 2})
  {
    SCOPED_TRACE(frames);
    ProcessConstant(-0.6, 0.1, frames);
    Tick();
    EXPECT_EQ(Shown().count, 3);
    EXPECT_EQ(ViewPixels(), curve);
  }
}

// A block longer than the view records in full is decimated (the feed keeps the lowest and
// highest sample of equal stretches): the curve still spans the whole plot and shows a
// single-sample peak.
TEST_F(WaveformView, LongBlockKeepsItsPeaks)
{
  ClickButton(VisualizerBase::kLeftButton);
  const int frames = 100000, peakAt = 54321;
  std::vector<double> left(frames);
  for (int i = 0; i < frames; ++i)
    left[static_cast<size_t>(i)] = 0.1 * std::sin(0.002 * i);
  left[peakAt] = 0.9;
  Process(left, left);
  Tick();

  const WaveformPoints& points = Shown();
  ASSERT_LT(points.count, frames);
  EXPECT_DOUBLE_EQ(X(0), kLeft);
  EXPECT_DOUBLE_EQ(X(points.count - 1), kLeft + kWidth);
  // The peak is drawn: curve green near its top.
  const int peakX = static_cast<int>(kLeft + static_cast<double>(peakAt) / (frames - 1) * kWidth);
  const uint32_t top = Rgb(peakX, static_cast<int>(kMiddle - kHalfHeight * 0.9) + 2);
  EXPECT_GT((top >> 8) & 0xff, ((top >> 16) & 0xff) + 40) << std::hex << top;
}

// Samples that are not finite lie on the middle line; huge ones are cut off at the plot's
// edge. Nothing breaks.
TEST_F(WaveformView, NonFiniteSamplesAreDrawnSafely)
{
  const double nan = std::numeric_limits<double>::quiet_NaN(),
               inf = std::numeric_limits<double>::infinity();
  for (double bad : {nan, inf, -inf, 1e300})
  {
    SCOPED_TRACE(bad);
    std::vector<double> left(512, 0.25);
    for (size_t i = 0; i < left.size(); i += 50)
      left[i] = bad;
    Process(left, left);
    Tick();
    EXPECT_NE(Waveform().DrawnPoints(), nullptr);
    const uint32_t atQuarter = Rgb(300, static_cast<int>(kMiddle - kHalfHeight * 0.25));
    EXPECT_GT((atQuarter >> 8) & 0xff, ((atQuarter >> 16) & 0xff) + 40) << std::hex << atQuarter;
  }
}

// The curve looks as if cairo stroked the smooth curve through every point, width 2, clipped
// to the rounded plot (the "Hold" button left out).
TEST_F(WaveformView, LooksLikeTheStrokedCurve)
{
  for (int frames : {3, 7, 64, 512, 4096, 20000})
  {
    for (Wave wave : {Wave::kSlowSine, Wave::kTone, Wave::kNoise, Wave::kSquare})
    {
      if (frames > WaveformPoints::kCapacity && wave == Wave::kNoise)
        continue;  // the reference stroke alone would take seconds
      SCOPED_TRACE(testing::Message() << frames << " frames, wave " << static_cast<int>(wave));
      ProcessConstant(10.0, 10.0, 16);  // a curve far above the plot: frame, plot and button
      Tick();
      scope_test::Picture background(*graphics);
      scope_test::Picture reference(*graphics);
      const std::vector<double> s = scope_test::MakeWave(wave, frames);
      std::vector<double> x(s.size()), y(s.size());
      for (int i = 0; i < frames; ++i)
      {
        x[static_cast<size_t>(i)] = kLeft + static_cast<double>(i) / (frames - 1) * kWidth;
        y[static_cast<size_t>(i)] = kMiddle - kHalfHeight * s[static_cast<size_t>(i)];
      }
      scope_test::DrawCurve(reference, x, y, kLeft, 35.0, kWidth, 2 * kHalfHeight);
      Process(s, s);
      Tick();
      const scope_test::Difference d = scope_test::Compare(
          [&](int px, int py) { return graphics->PixelAt(px, py); },
          [&](int px, int py) { return reference.At(px, py); },
          [&](int px, int py) { return background.At(px, py); }, IRECT(213, 35, 562, 367),
          IRECT(536, 341, 565, 370), 40);
      EXPECT_GT(d.drawn, 0);
      EXPECT_LT(d.Share(), 0.05) << d.differing << " of " << d.drawn;
    }
  }
}

TEST_F(WaveformView, Screenshot)
{
  Choose(ViewMenu(0), kWaveform);  // through the view menus, which name the views
  Choose(ViewMenu(1), kWaveform);
  std::vector<double> left(512), right(512);
  for (size_t i = 0; i < left.size(); ++i)
  {
    left[i] = 0.6 * std::sin(0.03 * static_cast<double>(i));
    right[i] = 0.3 * std::sin(0.11 * static_cast<double>(i));
  }
  for (int k = 0; k < 3; ++k)
  {
    Process(left, right);
    Tick();
  }
  ClickHold();
  Tick();
  SavePng("waveform.png");
  EXPECT_EQ(HoldColour(), kHoldYellow);
}

// "Hold" outlives a closing of the editor: the reopened editor draws the held curve again,
// pixel for pixel, whatever played while it was closed and after it opened; released, the view
// shows the next block.
TEST_F(WaveformView, AHeldCurveSurvivesClosingAndReopeningTheEditor)
{
  Process(scope_test::MakeWave(Wave::kSlowSine, 512), scope_test::MakeWave(Wave::kTone, 512));
  Tick();
  ClickHold();
  ASSERT_TRUE(Holding());
  const std::vector<uint32_t> held = ViewPixels();
  SavePng("waveform-held.png");

  plug->HandleEditorClose();
  Process(scope_test::MakeWave(Wave::kNoise, 512), scope_test::MakeWave(Wave::kNoise, 512));
  plug->HandleEditorOpen();
  Process(scope_test::MakeWave(Wave::kSquare, 512), scope_test::MakeWave(Wave::kSquare, 512));
  Tick();
  EXPECT_TRUE(ViewPixels() == held) << "the held curve, pixel for pixel";
  SavePng("waveform-held-reopened.png");

  ClickHold();
  ProcessConstant(0.5, 0.5, 512);
  EXPECT_FALSE(Holding());
  EXPECT_DOUBLE_EQ(Y(0), 118.0);
}

// Without "Hold" the reopened view starts empty and draws the next block as it drew it before.
TEST_F(WaveformView, ReopenedWithoutHoldTheViewStartsEmpty)
{
  ProcessConstant(0.5, 0.5, 512);
  Tick();
  const std::vector<uint32_t> before = ViewPixels();

  plug->HandleEditorClose();
  plug->HandleEditorOpen();
  EXPECT_EQ(Waveform().DrawnPoints(), nullptr);
  ProcessConstant(0.5, 0.5, 512);
  Tick();
  EXPECT_TRUE(ViewPixels() == before);
}

}  // namespace
