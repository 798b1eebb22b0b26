// The Spectrum view's analysis: the band plan at the running rate, gathering into frames,
// the levels a steady sine must read, and what the strip selects.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/editor/views/spectrum/SpectrumFixture.h"
#include "tests/plugin/AllocationCounter.h"

namespace
{

using spectrum_test::SpectrumFixture;
constexpr int kBands = SpectrumAnalysis::kBandCount;
constexpr int kT = SpectrumAnalysis::kTransformLength;
// A full-scale sine through a Hann window, scaled by the window's sum: 20 log10(1/2).
constexpr double kFullScaleSineDb = -6.020599913279624;

double BinHz(const SpectrumControl& view, int k)
{
  return static_cast<double>(k) * view.Analysis().Plan().rateHz / kT;
}

// ---- band plan

using BandPlanTest = SpectrumFixture;

TEST_F(BandPlanTest, SixtyFourLogarithmicBandsFromTwentyHertz)
{
  EXPECT_DOUBLE_EQ(Edge(0), 20.0);
  EXPECT_DOUBLE_EQ(Edge(kBands), 22050.0);
  for (int b = 0; b < kBands; ++b)
    EXPECT_NEAR(Edge(b + 1) / Edge(b), 1.11567, 5e-6) << b;
  // 44100 Hz: bins 15 .. 16383; band 0 (20 to 22.313 Hz) holds two of them.
  EXPECT_EQ(Plan().firstBin, 15);
  EXPECT_EQ(Plan().endBin, 16384);
  EXPECT_NEAR(Edge(1), 22.313, 5e-4);
  EXPECT_EQ(Plan().BinsInBand(0), 2);
}

// Every analysed bin lies in exactly one band, the one whose edges hold its frequency (a bin
// on an edge belongs to the lower band), at rates from low to very high.
TEST_F(BandPlanTest, EveryBinInTheBandThatHoldsIt)
{
  struct Case
  {
    double rate;
    int firstBin, endBin;
    double top;
  };
  const Case cases[] = {
      {8000.0, 82, 16384, 4000.0},   {22051.0, 30, 16384, 11025.0}, {44100.0, 15, 16384, 22050.0},
      {48000.0, 14, 15053, 22050.0}, {96000.0, 7, 7527, 22050.0},   {192000.0, 4, 3764, 22050.0},
      {384000.0, 2, 1882, 22050.0},  {768000.0, 1, 941, 22050.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.rate);
    ChangeRate(c.rate);
    ASSERT_TRUE(Plan().analysing);
    EXPECT_EQ(Plan().firstBin, c.firstBin);
    EXPECT_EQ(Plan().endBin, c.endBin);
    EXPECT_DOUBLE_EQ(view->MaxFrequency(), c.top);
    EXPECT_DOUBLE_EQ(Edge(kBands), c.top);
    int counted = 0;
    for (int b = 0; b < kBands; ++b)
      counted += Plan().BinsInBand(b);
    EXPECT_EQ(counted, c.endBin - c.firstBin);
    int k = Plan().firstBin;
    for (int b = 0; b < kBands; ++b)
    {
      for (int i = 0; i < Plan().BinsInBand(b); ++i, ++k)
      {
        const double hz = BinHz(*view, k);
        ASSERT_LE(hz, Edge(b + 1)) << "band " << b << " bin " << k;
        ASSERT_GE(hz, Edge(0));
        if (b > 0)
        {
          ASSERT_GT(hz, Edge(b)) << "band " << b << " bin " << k;
        }
      }
    }
  }
}

// The top edge follows the running rate both ways, and the view analyses at rates whose
// bin frequencies no longer fit 32-bit integers.
TEST_F(BandPlanTest, TheTopEdgeFollowsTheRateBackUp)
{
  struct Step
  {
    double rate;
    int32_t hz;
    double top;
    int endBin;
  };
  const Step steps[] = {
      {32000.0, 32000, 16000.0, 16384},  {44100.0, 44100, 22050.0, 16384},
      {22051.0, 22051, 11025.0, 16384},  {44100.5, 44100, 22050.0, 16384},
      {192000.0, 192000, 22050.0, 3764}, {48000.0, 48000, 22050.0, 15053},
  };
  for (const Step& s : steps)
  {
    SCOPED_TRACE(s.rate);
    ChangeRate(s.rate);
    EXPECT_EQ(Plan().rateHz, s.hz);
    EXPECT_DOUBLE_EQ(view->MaxFrequency(), s.top);
    EXPECT_EQ(Plan().endBin, s.endBin);
    // The grid follows it: the top edge at the plot's right side.
    EXPECT_NEAR(view->GridX(s.top), view->PlotArea().right, 1e-9);
  }
}

TEST_F(BandPlanTest, RatesTooLowForABandAnalyseNothing)
{
  SetRate(40.0);  // the top edge would be 20 Hz, the bottom edge's own
  PlaySines(5.0, 5.0, 1.0, 4096, 512);
  EXPECT_FALSE(Plan().analysing);
  EXPECT_EQ(view->Drawing().framesAnalysed, 0);
  // The grid keeps a sane scale.
  EXPECT_TRUE(std::isfinite(view->GridX(1000.0)));
  SetRate(44100.0);
  PlaySines(1000.0, 1000.0, 1.0, 1024, 512);
  EXPECT_TRUE(Plan().analysing);
  EXPECT_EQ(view->Drawing().framesAnalysed, 1);
}

// ---- gathering

using GatheringTest = SpectrumFixture;

TEST_F(GatheringTest, ShortBlocksGatherIntoFramesAndLongBlocksAreFrames)
{
  struct Case
  {
    std::vector<int> blocks;
    std::vector<int> frameAfterBlock;  // frame length completed by each block, 0 for none
  };
  const Case cases[] = {
      {{512, 512, 512, 512}, {0, 1024, 0, 1024}},
      {{1000, 1000, 1000}, {0, 2000, 0}},
      {{100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1100}},
      {{2048, 2048}, {2048, 2048}},
      // What was gathered waits across a long block for the next short ones.
      {{512, 2048, 512, 512}, {0, 2048, 1024, 0}},
      {{1, 7, 1023, 1024, 1023, 1023}, {0, 0, 1031, 1024, 0, 2046}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(::testing::PrintToString(c.blocks));
    Feed().PrepareForAudio(48000.0, 8192);
    Feed().PrepareForAudio(44100.0, 8192);  // a rate change empties the gathering
    for (size_t i = 0; i < c.blocks.size(); ++i)
    {
      const int before = view->Drawing().framesAnalysed;
      PlaySines(440.0, 440.0, 0.5, c.blocks[i], c.blocks[i]);
      if (c.frameAfterBlock[i] == 0)
      {
        EXPECT_EQ(view->Drawing().framesAnalysed, before) << "block " << i;
      }
      else
      {
        EXPECT_EQ(view->Drawing().framesAnalysed, before + 1) << "block " << i;
        EXPECT_EQ(view->Drawing().lastFrameLength, c.frameAfterBlock[i]) << "block " << i;
      }
    }
  }
}

// A frame gathered from short blocks of any sizes holds the same samples as one block of its
// length: every bin reads the same level, bit for bit. A 1 kHz sine on the left, 5 kHz on the
// right.
TEST_F(GatheringTest, BlockPatternsGatherTheSameFrame)
{
  struct Case
  {
    int channelButton;
    std::vector<int> blocks;  // a frame's worth of short blocks
  };
  const Case cases[] = {
      {VisualizerBase::kBothButton, {1, 7, 511, 511}},
      {VisualizerBase::kBothButton, {512, 512}},
      {VisualizerBase::kLeftButton, {1000, 500}},
      {VisualizerBase::kRightButton, {1, 1022, 1022}},
  };
  // The bin levels of the one frame the blocks make, from a new instance.
  const auto binLevels = [this](int channelButton, const std::vector<int>& blocks) {
    TearDown();
    SetUp();
    position = 0;
    view->SelectButton(channelButton);
    for (int n : blocks)
      FeedSines(1000.0, 5000.0, 1.0, n, n);
    Tick();
    EXPECT_EQ(view->Drawing().framesAnalysed, 1);
    std::vector<double> levels;
    for (int k = Plan().firstBin; k < Plan().endBin; ++k)
      levels.push_back(view->Analysis().BinLevelDb(k));
    return levels;
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(::testing::PrintToString(c.blocks));
    int total = 0;
    for (int n : c.blocks)
      total += n;
    const std::vector<double> whole = binLevels(c.channelButton, {total});
    const std::vector<double> gathered = binLevels(c.channelButton, c.blocks);
    EXPECT_EQ(view->Drawing().lastFrameLength, total);
    ASSERT_EQ(gathered.size(), whole.size());
    for (size_t k = 0; k < whole.size(); ++k)
      ASSERT_EQ(gathered[k], whole[k]) << "bin " << Plan().firstBin + static_cast<int>(k);
  }
}

// A host that announces blocks longer than the transform: the editor opened after it makes
// room for the transform's length, and such a block is cut to it.
TEST_F(GatheringTest, ABlockLongerThanTheTransformIsCutToIt)
{
  const int n = kT + 7233;
  Feed().PrepareForAudio(44100.0, n);
  editor().SetOpen(false);
  editor().SetOpen(true);
  std::vector<double> left(static_cast<size_t>(n)), right(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    left[static_cast<size_t>(i)] = right[static_cast<size_t>(i)] = Sine(1000.0, 1.0, i);
  AnalyseBlock(left.data(), right.data(), left.data(), right.data(), n);
  Tick();
  EXPECT_EQ(view->Drawing().framesAnalysed, 1);
  EXPECT_EQ(view->Drawing().lastFrameLength, kT);
  EXPECT_NEAR(PeakBinDb(1000.0), kFullScaleSineDb, 0.02);
  // Empty blocks and missing buffers change nothing.
  AnalyseBlock(nullptr, nullptr, nullptr, nullptr, 512);
  AnalyseBlock(left.data(), right.data(), left.data(), right.data(), 0);
  AnalyseBlock(left.data(), right.data(), left.data(), right.data(), -5);
  Tick();
  EXPECT_EQ(view->Drawing().framesAnalysed, 1);
}

TEST_F(GatheringTest, AHiddenViewGathersNothing)
{
  ShowView(0, editor_test::kKnee);
  PlaySines(1000.0, 1000.0, 1.0, 8192, 512);
  EXPECT_EQ(view->Drawing().framesAnalysed, 0);
  ShowView(0, editor_test::kSpectrum);
  PlaySines(1000.0, 1000.0, 1.0, 1024, 512);
  EXPECT_EQ(view->Drawing().framesAnalysed, 1);
}

// Whether drawing takes every frame at once or falls behind (the frames it missed then travel
// again with the next ones).
TEST_F(GatheringTest, NothingAllocatesInTheProcessCall)
{
  ShowView(1, editor_test::kSpectrum);
  std::vector<std::vector<double>> blocks;
  for (int n : {0, 1, 7, 511, 1023, 1024, 4096, 8192})
    blocks.emplace_back(static_cast<size_t>(n), 0.25);
  std::vector<std::vector<double>> outs = blocks;
  size_t allocations = 0;
  for (int round = 0; round < 4; ++round)
    for (size_t i = 0; i < blocks.size(); ++i)
    {
      double* ins[2] = {blocks[i].data(), blocks[i].data()};
      double* out[2] = {outs[i].data(), outs[i].data()};
      {
        AllocationCounter counter;
        plug->ProcessBlock(ins, out, static_cast<int32_t>(blocks[i].size()));
        allocations += counter.Count();
      }
      if (round % 2 == 0)
        Tick();
    }
  EXPECT_EQ(allocations, 0u);
  EXPECT_GT(editor().Spectrum(1)->Drawing().framesAnalysed, 8);
}

// ---- levels

using LevelsTest = SpectrumFixture;

TEST_F(LevelsTest, AFullScaleSinePeaksInItsBandAtTheWindowsLevel)
{
  PlaySines(1000.0, 1000.0, 1.0, 8 * 1024, 512);
  ASSERT_EQ(view->Drawing().framesAnalysed, 8);
  const int band = BandOf(1000.0);
  EXPECT_EQ(band, 35);
  EXPECT_EQ(LoudestBand(), band);
  EXPECT_NEAR(PeakBinDb(1000.0), kFullScaleSineDb, 0.01);
  EXPECT_NEAR(view->Analysis().BandDb(band), ExpectedBandDb(band, 1000.0, 1.0, 5 * 1024, 1024, 3),
              0.02);
  // Far from the sine the window leaves the floor.
  EXPECT_DOUBLE_EQ(view->Analysis().BandDb(kBands - 1), SpectrumAnalysis::kFloorDb);
}

// Sines at even and odd multiples of the frame's bin spacing (44100 / 1024 Hz) read the same
// level: adding windowed frames of different moments would make odd multiples cancel.
TEST_F(LevelsTest, ASteadySineReadsTheSameLevelAtEveryFrequency)
{
  const double spacing = rate / 1024.0;
  for (int multiple : {4, 5, 23, 24, 120, 121, 400, 401})
  {
    SCOPED_TRACE(multiple);
    PlaySines(multiple * spacing, multiple * spacing, 1.0, 6 * 1024, 512);
    EXPECT_NEAR(PeakBinDb(multiple * spacing), kFullScaleSineDb, 0.02);
  }
  // Frames of other lengths too, in blocks that are frames by themselves.
  for (int block : {2048, 3000})
  {
    SCOPED_TRACE(block);
    PlaySines(7 * rate / block, 7 * rate / block, 0.5, 4 * block, block);
    EXPECT_NEAR(PeakBinDb(7 * rate / block), kFullScaleSineDb - 6.0206, 0.02);
    PlaySines(8 * rate / block, 8 * rate / block, 0.5, 4 * block, block);
    EXPECT_NEAR(PeakBinDb(8 * rate / block), kFullScaleSineDb - 6.0206, 0.02);
  }
}

TEST_F(LevelsTest, SilenceReadsTheFloor)
{
  PlaySines(0.0, 0.0, 0.0, 4 * 1024, 512);
  for (int b = 0; b < kBands; ++b)
    EXPECT_DOUBLE_EQ(view->Analysis().BandDb(b), SpectrumAnalysis::kFloorDb) << b;
}

// A frame of bad samples after a frame of silence: samples that are not a number, and
// infinite ones (whose transform is not a number), read the floor in every band as silence
// does; a sine too loud for a bin's power in single precision reads the ceiling, +100 dB, in
// its band, and no band leaves the range from the floor to the ceiling.
TEST_F(LevelsTest, BadSamplesReadTheFloorOrTheCeiling)
{
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL})
  {
    SCOPED_TRACE(bad);
    TearDown();
    SetUp();
    PlaySines(0.0, 0.0, 0.0, 1024, 1024);
    std::vector<double> samples(1024, bad);
    AnalyseBlock(samples.data(), samples.data(), samples.data(), samples.data(), 1024);
    Tick();
    ASSERT_EQ(view->Drawing().framesAnalysed, 2);
    for (int b = 0; b < kBands; ++b)
      ASSERT_EQ(view->Analysis().BandDb(b), SpectrumAnalysis::kFloorDb) << b;
  }

  TearDown();
  SetUp();
  PlaySines(0.0, 0.0, 0.0, 1024, 1024);
  PlaySines(1000.0, 1000.0, 1e30, 1024, 1024);
  ASSERT_EQ(view->Drawing().framesAnalysed, 2);
  EXPECT_NEAR(view->Analysis().BandDb(BandOf(1000.0)), 100.0, 1e-9);
  for (int b = 0; b < kBands; ++b)
  {
    EXPECT_GE(view->Analysis().BandDb(b), SpectrumAnalysis::kFloorDb) << b;
    EXPECT_LE(view->Analysis().BandDb(b), 100.0 + 1e-9) << b;
  }
}

// At 192 kHz the lowest bands are narrower than the bin spacing: they show their nearest
// bin's level rather than a notch at the floor.
TEST_F(LevelsTest, ABandWithoutABinTakesItsNearestBin)
{
  SetRate(192000.0);
  PlaySines(21.0, 21.0, 1.0, 4 * 4096, 4096);
  for (int b : {0, 2, 4})
    EXPECT_EQ(Plan().BinsInBand(b), 0) << b;
  const double r = kT / 192000.0;
  for (int b : {0, 2, 4})
  {
    SCOPED_TRACE(b);
    const double centre = std::sqrt(Edge(b) * Edge(b + 1));
    const int below = static_cast<int>(std::floor(centre * r));
    const int nearest = std::fabs((below + 1) / r - centre) < std::fabs(below / r - centre)
                            ? below + 1
                            : below;
    EXPECT_DOUBLE_EQ(view->Analysis().BandDb(b), view->Analysis().BinLevelDb(nearest));
    EXPECT_GT(view->Analysis().BandDb(b), -20.0);
  }
}

// A rate change starts the averaged powers afresh, also when it changes back before any
// frame, and drops frames drawing had not taken at the old rate: bins of another spacing
// would otherwise join the average. Before the change: a full-scale 1 kHz sine at 44.1 kHz.
TEST_F(LevelsTest, ARateChangeStartsTheAveragesAfresh)
{
  struct Case
  {
    const char* name;
    bool drawnBefore;           // drawing took the 1 kHz frames before the change
    std::vector<double> rates;  // the host's rates, the last one running
    double hzAfter;             // one frame at the running rate: a sine there, 0 for silence
    double levelDb;             // the 1 kHz level drawn after it
  };
  const Case cases[] = {
      {"to 48 kHz", true, {48000.0}, 1000.0, kFullScaleSineDb},
      {"to 48 kHz and back", true, {48000.0, 44100.0}, 0.0, SpectrumAnalysis::kFloorDb},
      {"to 192 kHz, old frames untaken", false, {192000.0}, 1000.0, kFullScaleSineDb},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    ChangeRate(44100.0);
    if (c.drawnBefore)
      PlaySines(1000.0, 1000.0, 1.0, 3 * 1024, 1024);
    else
      FeedSines(1000.0, 1000.0, 1.0, 3 * 1024, 1024);
    for (double hz : c.rates)
      SetRate(hz);
    const int block = rate > 96000.0 ? 4096 : 1024;
    PlaySines(c.hzAfter, c.hzAfter, 1.0, block, block);
    EXPECT_EQ(Plan().endBin, static_cast<int>(std::min(16384.0, std::ceil(22050.0 * kT / rate))));
    EXPECT_NEAR(PeakBinDb(1000.0), c.levelDb, 0.02);
  }
}

// ---- selection

using SelectionTest = SpectrumFixture;

// A sine of 1 kHz on the left and 5 kHz on the right; the output 24 dB below the input
// (no compression, make-up gain -24 dB).
TEST_F(SelectionTest, TheStripChoosesChannelAndSource)
{
  plug->GetParam(kRatio)->SetValue(1.0);
  plug->ApplyParamChange(kRatio);
  plug->GetParam(kGain)->SetValue(-24.0);
  plug->ApplyParamChange(kGain);
  struct Case
  {
    int channelButton, sourceButton;
    double loudHz, quietHz;  // the sine that shows, and the one that must not
    double levelDb;
  };
  const Case cases[] = {
      {VisualizerBase::kLeftButton, VisualizerBase::kInButton, 1000.0, 5000.0, kFullScaleSineDb},
      {VisualizerBase::kRightButton, VisualizerBase::kInButton, 5000.0, 1000.0, kFullScaleSineDb},
      {VisualizerBase::kRightButton, VisualizerBase::kOutButton, 5000.0, 1000.0,
       kFullScaleSineDb - 24.0},
      {VisualizerBase::kLeftButton, VisualizerBase::kOutButton, 1000.0, 5000.0,
       kFullScaleSineDb - 24.0},
      // Both channels are averaged: each sine at half its amplitude.
      {VisualizerBase::kBothButton, VisualizerBase::kInButton, 1000.0, 0.0,
       kFullScaleSineDb - 6.0206},
      {VisualizerBase::kBothButton, VisualizerBase::kInButton, 5000.0, 0.0,
       kFullScaleSineDb - 6.0206},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(::testing::Message()
                 << c.channelButton << "/" << c.sourceButton << " " << c.loudHz);
    const int y = static_cast<int>(view->StripCentreY());
    for (int button : {c.channelButton, c.sourceButton})
    {
      graphics->OnMouseDown(static_cast<int>(view->RingCentreX(button)), y, IMouseMod(true));
      graphics->OnMouseUp(static_cast<int>(view->RingCentreX(button)), y, IMouseMod(true));
    }
    // Three frames replace everything the last choice left in the averaged powers.
    PlaySines(1000.0, 5000.0, 1.0, 3 * 1024, 512);
    EXPECT_NEAR(PeakBinDb(c.loudHz), c.levelDb, 0.05);
    if (c.quietHz > 0.0)
    {
      EXPECT_LT(PeakBinDb(c.quietHz), c.levelDb - 60.0);
    }
  }
}

}  // namespace
