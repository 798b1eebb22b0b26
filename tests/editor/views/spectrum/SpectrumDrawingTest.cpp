// The Spectrum view's drawing: band peaks that drawing raises and lowers, the picture before
// and after the first frame, and where a sine's curve stands against the grid.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "tests/editor/views/spectrum/SpectrumFixture.h"

namespace
{

constexpr int kBands = SpectrumAnalysis::kBandCount;
constexpr double kFallPerFrame = 100.0 / 120.0;

bool IsCurveGreen(uint32_t rgb)
{
  const int r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff;
  return g > 150 && r < 100;
}

class SpectrumDrawingTest : public spectrum_test::SpectrumFixture
{
protected:
  double HighestPeak() const
  {
    double best = SpectrumAnalysis::kFloorDb;
    for (int b = 0; b < kBands; ++b)
      best = std::max(best, view->Drawing().peakDb[static_cast<size_t>(b)]);
    return best;
  }

  // The plot's topmost curve pixel in column x, or the plot bottom when there is none.
  int CurveTop(int x) const
  {
    const ViewRect& p = view->PlotArea();
    for (int y = static_cast<int>(p.top); y < static_cast<int>(p.bottom); ++y)
      if (IsCurveGreen(Rgb(x, y)))
        return y;
    return static_cast<int>(p.bottom);
  }

  // The column where the curve stands highest.
  int CurvePeakX() const
  {
    const ViewRect& p = view->PlotArea();
    int bestX = static_cast<int>(p.left) + 1;
    for (int x = bestX; x < static_cast<int>(p.right) - 1; ++x)
      if (CurveTop(x) < CurveTop(bestX))
        bestX = x;
    return bestX;
  }

  int GreenPixelsInPlot() const
  {
    const ViewRect& p = view->PlotArea();
    int green = 0;
    for (int y = static_cast<int>(p.top); y < static_cast<int>(p.bottom); ++y)
      for (int x = static_cast<int>(p.left); x < static_cast<int>(p.right); ++x)
        green += IsCurveGreen(Rgb(x, y)) ? 1 : 0;
    return green;
  }

  // Audio and drawing interleaved as in a host: a tick for every 120th of a second played.
  void PlayAndDraw(double leftHz, double rightHz, double amplitude, double seconds)
  {
    const int perTick = static_cast<int>(rate / 120.0);
    for (int tick = 0; tick < static_cast<int>(seconds * 120.0); ++tick)
    {
      FeedSines(leftHz, rightHz, amplitude, perTick, perTick);
      Tick();
    }
  }
};

TEST_F(SpectrumDrawingTest, BeforeTheFirstFrameOnlyGridLabelsAndStripShow)
{
  Tick();
  EXPECT_FALSE(view->Drawing().curveReady);
  EXPECT_EQ(GreenPixelsInPlot(), 0);
  // A vertical grid line at 1 kHz over the plot grey.
  const int gridX = static_cast<int>(view->GridX(1000.0));  // the pixel the thin line crosses
  const int midY = static_cast<int>(view->PlotArea().top + view->PlotArea().Height() * 0.55);
  EXPECT_NE(Rgb(gridX, midY), Rgb(gridX + 6, midY));
  // Light label text in the panel under the plot, around "2 kHz".
  const int labelX = static_cast<int>(view->GridX(2000.0));
  int light = 0;
  for (int y = 355; y < 366; ++y)
    for (int x = labelX - 15; x < labelX + 15; ++x)
      light += ((Rgb(x, y) >> 8) & 0xff) > 0x90 ? 1 : 0;
  EXPECT_GT(light, 10);
}

// Peaks start at the floor: silence shows no curve from the first frame on. A sine's frame
// raises them to its levels at once; with no audio after it they fall by 100 dB a second of
// drawn frames however the frames are grouped into ticks, and the curve reaches the plot
// bottom; the view keeps asking to be drawn until then.
TEST_F(SpectrumDrawingTest, PeaksStartAtTheFloorRiseToAFrameAndFallAtTheRate)
{
  for (int framesPerTick : {1, 4, 7})
  {
    SCOPED_TRACE(framesPerTick);
    TearDown();
    SetUp();
    FeedSines(0.0, 0.0, 0.0, 1024, 512);
    Tick(framesPerTick);
    ASSERT_TRUE(view->Drawing().curveReady);
    EXPECT_DOUBLE_EQ(HighestPeak(), SpectrumAnalysis::kFloorDb);
    EXPECT_EQ(GreenPixelsInPlot(), 0);
    EXPECT_FALSE(view->NeedsRedraw());

    FeedSines(1000.0, 1000.0, 1.0, 1024, 512);
    Tick(framesPerTick);
    const double start = HighestPeak();
    ASSERT_GT(start, -20.0);
    EXPECT_DOUBLE_EQ(view->Drawing().peakDb[static_cast<size_t>(BandOf(1000.0))], start);
    int frames = 0;
    while (start - kFallPerFrame * (frames + framesPerTick) > SpectrumAnalysis::kFloorDb)
    {
      ASSERT_TRUE(view->NeedsRedraw()) << frames;
      Tick(framesPerTick);
      frames += framesPerTick;
      ASSERT_NEAR(HighestPeak(), start - kFallPerFrame * frames, 1e-9) << frames;
    }
    Tick(framesPerTick);
    for (int b = 0; b < kBands; ++b)
      EXPECT_DOUBLE_EQ(view->Drawing().peakDb[static_cast<size_t>(b)], SpectrumAnalysis::kFloorDb)
          << b;
    EXPECT_DOUBLE_EQ(view->Drawing().pointY[static_cast<size_t>(0)], view->PlotArea().bottom);
    EXPECT_FALSE(view->NeedsRedraw());
    EXPECT_EQ(GreenPixelsInPlot(), 0);
  }
}

// The curve joins the band levels without swinging past them: over two loud neighbouring
// bands (a sine in each channel, mixed) with steep falls on either side, no column of it
// stands above the loudest band.
TEST_F(SpectrumDrawingTest, TheCurveNeverStandsAboveTheLoudestBand)
{
  for (double hz : {300.0, 1000.0, 5000.0})
  {
    SCOPED_TRACE(hz);
    TearDown();
    SetUp();
    const int band = BandOf(hz);
    const double next = std::sqrt(Edge(band + 1) * Edge(band + 2));
    FeedSines(hz, next, 0.5, 1024, 512);
    Tick();
    ASSERT_TRUE(view->Drawing().curveReady);
    double topY = view->PlotArea().bottom;
    for (int b = 0; b < kBands; ++b)
      topY = std::min(topY, view->Drawing().pointY[static_cast<size_t>(b)]);
    const ViewRect& p = view->PlotArea();
    for (int x = static_cast<int>(p.left) + 1; x < static_cast<int>(p.right) - 1; ++x)
      ASSERT_GE(CurveTop(x), static_cast<int>(std::floor(topY)) - 1) << "column " << x;
  }
}

// Shown again, or at a new rate, the view starts from the floor as a new one does: with
// silence playing no band stands above it at any drawing, whatever a loud sine left in the
// peaks, the averaged frames, the frames drawing had not taken, or the gathering.
TEST_F(SpectrumDrawingTest, ShownAgainOrAtANewRateItStartsFromTheFloor)
{
  struct Case
  {
    const char* name;
    std::function<void()> disturb;  // after a loud sine was drawn, before the silence
  };
  const auto hideAndShow = [this] {
    ShowView(0, editor_test::kKnee);
    Tick();
    FeedSines(1000.0, 1000.0, 1.0, 4096, 512);  // not gathered while hidden
    ShowView(0, editor_test::kSpectrum);
  };
  const Case cases[] = {
      {"shown again", hideAndShow},
      {"shown again with a frame drawing had not taken",
       [&] {
         FeedSines(1000.0, 1000.0, 1.0, 1024, 1024);
         hideAndShow();
       }},
      {"shown again with half a frame gathered",
       [&] {
         FeedSines(1000.0, 1000.0, 1.0, 512, 512);
         hideAndShow();
       }},
      {"a new rate", [&] { SetRate(48000.0); }},
      {"a new rate with a frame drawing had not taken",
       [&] {
         FeedSines(1000.0, 1000.0, 1.0, 1024, 1024);
         SetRate(48000.0);
       }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    PlaySines(1000.0, 1000.0, 1.0, 3 * 1024, 512);
    ASSERT_GT(HighestPeak(), -20.0);
    c.disturb();
    const int analysed = view->Drawing().framesAnalysed;
    for (int block = 0; block < 8; ++block)
    {
      if (block > 0)
        FeedSines(0.0, 0.0, 0.0, 512, 512);
      Tick();
      ASSERT_EQ(GreenPixelsInPlot(), 0) << "drawing " << block;
      // Only peaks the silence raised, or old ones that fell that far, are drawn.
      if (view->Drawing().framesAnalysed > analysed)
      {
        ASSERT_DOUBLE_EQ(HighestPeak(), SpectrumAnalysis::kFloorDb) << "drawing " << block;
      }
    }
    EXPECT_GE(view->Drawing().framesAnalysed, analysed + 3);
  }
}

// Frames completed between two drawings are analysed in order, as if drawing had taken each
// as it came: while they are no more than the three whose powers are averaged, every one of
// them raises its bands' peaks; further behind, the older ones are dropped and the levels
// drawn are still those of the newest three. Frame f is a sine at 500 (f + 1) Hz with the
// amplitude 1 / (f + 1), so that each frame's loudest bands and every average differ; frames
// gathered from two blocks, and blocks that are frames.
TEST_F(SpectrumDrawingTest, FramesBetweenTwoDrawingsAreAnalysedInOrder)
{
  struct Case
  {
    int frames, block;
  };
  const Case cases[] = {{1, 1024}, {2, 1024}, {3, 1024}, {5, 1024}, {2, 512}, {3, 512}, {5, 512}};
  for (const auto [frames, block] : cases)
  {
    SCOPED_TRACE(::testing::Message() << frames << " frames in blocks of " << block);
    // Drawing after every frame: the highest level of each band, and the last levels.
    std::array<double, kBands> highest, levels;
    highest.fill(SpectrumAnalysis::kFloorDb);
    for (bool eachFrame : {true, false})
    {
      TearDown();
      SetUp();
      position = 0;
      FeedSines(0.0, 0.0, 0.0, 1024, 1024);
      Tick();
      Tick(200);  // everything down at the floor
      ASSERT_DOUBLE_EQ(HighestPeak(), SpectrumAnalysis::kFloorDb);
      for (int f = 0; f < frames; ++f)
      {
        const double hz = 500.0 * (f + 1);
        FeedSines(hz, hz, 1.0 / (f + 1), 1024, block);
        if (!eachFrame)
          continue;
        Tick();
        for (int b = 0; b < kBands; ++b)
          highest[b] = std::max(highest[b], view->Analysis().BandDb(b));
      }
      if (eachFrame)
      {
        for (int b = 0; b < kBands; ++b)
          levels[b] = view->Analysis().BandDb(b);
        continue;
      }
      Tick();
      EXPECT_EQ(view->Drawing().framesAnalysed, 1 + std::min(frames, 3));
      EXPECT_EQ(view->Drawing().framesLost, static_cast<uint64_t>(std::max(frames - 3, 0)));
      for (int b = 0; b < kBands; ++b)
      {
        EXPECT_DOUBLE_EQ(view->Analysis().BandDb(b), levels[b]) << b;
        if (frames <= 3)
        {
          EXPECT_DOUBLE_EQ(view->Drawing().peakDb[static_cast<size_t>(b)], highest[b]) << b;
        }
      }
    }
  }
}

// The editor closed and opened again: the view starts empty, drops what was gathered or left
// untaken before, and then draws what it drew the first time.
TEST_F(SpectrumDrawingTest, ClosedAndOpenedAgainItDrawsTheSamePicture)
{
  const auto playAndShoot = [this] {
    position = 0;
    PlaySines(1000.0, 3000.0, 0.5, 4 * 1024, 512);
    std::vector<uint32_t> plot;
    const ViewRect& p = view->PlotArea();
    for (int y = static_cast<int>(p.top); y < static_cast<int>(p.bottom); ++y)
      for (int x = static_cast<int>(p.left); x < static_cast<int>(p.right); ++x)
        plot.push_back(Rgb(x, y));
    return plot;
  };
  const std::vector<uint32_t> first = playAndShoot();
  ASSERT_GT(GreenPixelsInPlot(), 0);
  FeedSines(1000.0, 3000.0, 0.5, 1024 + 512, 512);  // a frame untaken and half a frame
  editor().SetOpen(false);
  Tick();  // closed: nothing to take or transform
  editor().SetOpen(true);
  Tick();
  EXPECT_EQ(GreenPixelsInPlot(), 0);
  EXPECT_FALSE(view->Drawing().curveReady);
  EXPECT_TRUE(playAndShoot() == first);
}

// With a 1 kHz sine the curve peaks at the 1 kHz grid line; choosing "OUT" shows the output
// copy, here 24 dB below the input.
TEST_F(SpectrumDrawingTest, ASineCurvePeaksAtItsGridLineAndOutShowsTheOutput)
{
  plug->GetParam(kRatio)->SetValue(1.0);
  plug->ApplyParamChange(kRatio);
  plug->GetParam(kGain)->SetValue(-24.0);
  plug->ApplyParamChange(kGain);
  // The right panel too, on its right channel and the output, for the picture.
  ShowView(1, editor_test::kSpectrum);
  editor().Spectrum(1)->SelectButton(VisualizerBase::kRightButton);
  editor().Spectrum(1)->SelectButton(VisualizerBase::kOutButton);
  PlayAndDraw(1000.0, 5000.0, 1.0, 1.5);
  SavePng("spectrum_in.png");
  const int peakX = CurvePeakX();
  EXPECT_NEAR(peakX, view->GridX(1000.0), 2.0);
  const int inTop = CurveTop(peakX);

  const int y = static_cast<int>(view->StripCentreY());
  const int outX = static_cast<int>(view->RingCentreX(VisualizerBase::kOutButton));
  graphics->OnMouseDown(outX, y, IMouseMod(true));
  graphics->OnMouseUp(outX, y, IMouseMod(true));
  EXPECT_EQ(view->SignalSource(), kOutputSource);
  PlayAndDraw(1000.0, 5000.0, 1.0, 1.0);
  SavePng("spectrum_out.png");
  EXPECT_NEAR(CurvePeakX(), view->GridX(1000.0), 2.0);
  // 24 of the plot's 100 dB lower.
  EXPECT_NEAR(CurveTop(peakX) - inTop, 0.24 * view->PlotArea().Height(), 4.0);
}

}  // namespace
