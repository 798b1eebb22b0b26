// The feeds' owner without an editor: which feeds a processed block reaches (open or closed,
// shown or hidden), the storage rule as the editor opens and closes, and a held Waveform
// block kept over a closing.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plugin/analysis/AnalysisFeeds.h"
#include "tests/plugin/AllocationCounter.h"

namespace
{

constexpr double kRate = 44100.0;

// A block of n frames at constant levels, input and output apart, with its statistics.
struct Block
{
  Block(int n, double in, double out)
      : inL(static_cast<size_t>(n), in),
        inR(static_cast<size_t>(n), in),
        outL(static_cast<size_t>(n), out),
        outR(static_cast<size_t>(n), out)
  {
    const dynamics::BlockStatistics stats{std::fabs(in), in * in * n};
    block = {{inL.data(), inR.data()}, {outL.data(), outR.data()}, n, stats, stats};
  }
  std::vector<double> inL, inR, outL, outR;
  ProcessedBlock block;
};

class AnalysisFeedsTest : public ::testing::Test
{
protected:
  void SetUp() override { feeds.PrepareForAudio(kRate, 8192); }
  void Open()
  {
    feeds.PrepareStorage();
    feeds.StartFeeding();
  }
  void Close()
  {
    feeds.StopFeeding();
    feeds.ReleaseStorage();
  }
  void Analyse(int n, double in, double out = 0.0)
  {
    const Block b(n, in, out);
    feeds.AnalyseBlock(b.block, kRate);
  }
  // Whether each kind of feed took the last block: what the editor's side finds.
  struct Reached
  {
    bool knee, spectrum, scope, waveform;
  };
  Reached Take(int panel)
  {
    int frames = 0;
    feeds.Spectrum(panel).Read([&frames](const SpectrumFeed::Frame&) { ++frames; });
    return {feeds.Knee(panel).Take() != nullptr, frames > 0,
            feeds.Scope(panel).Take() != nullptr, feeds.Waveform(panel).Take() != nullptr};
  }
  int HistoryPoints(int panel)
  {
    return static_cast<int>(feeds.Levels().StreamAt(panel).Read().Size());
  }

  AnalysisFeeds feeds;
};

// Closed, only the history and the meter's held maxima follow the audio, and the feeds that
// write into storage have none; open, each shown view's feed takes the block, a hidden one's
// does not.
TEST_F(AnalysisFeedsTest, ABlockReachesTheFeedsOfShownViewsWhileOpen)
{
  feeds.Meter().SwitchHold(MeterFeed::kPeakReadout);
  Analyse(2048, 0.5);
  for (int panel = 0; panel < AnalysisFeeds::kPanels; ++panel)
  {
    const Reached r = Take(panel);
    EXPECT_FALSE(r.knee || r.spectrum || r.scope || r.waveform) << panel;
    EXPECT_EQ(HistoryPoints(panel), 9) << panel;  // whole 5 ms points in 2048 samples at 44.1 kHz
  }
  EXPECT_NEAR(feeds.Meter().MaximumDb(MeterFeed::kPeakReadout), 20 * std::log10(0.5), 1e-9);
  EXPECT_EQ(feeds.Meter().Take(), nullptr);

  Open();
  EXPECT_TRUE(feeds.IsDrawn());
  for (FeedSettings* hidden : {&feeds.Knee(1).Settings(), &feeds.Spectrum(1).Settings(),
                               &feeds.Scope(1).Settings(), &feeds.Waveform(1).Settings()})
    hidden->Show(false);
  Analyse(2048, 0.5);
  const Reached left = Take(0), right = Take(1);
  EXPECT_TRUE(left.knee && left.spectrum && left.scope && left.waveform);
  EXPECT_FALSE(right.knee || right.spectrum || right.scope || right.waveform);
  EXPECT_NE(feeds.Meter().Take(), nullptr);

  Close();
  EXPECT_FALSE(feeds.IsDrawn());
  Analyse(2048, 0.5);
  const Reached closed = Take(0);
  EXPECT_FALSE(closed.knee || closed.spectrum || closed.scope || closed.waveform);
  EXPECT_EQ(feeds.Spectrum(0).FrameRoom(), 0);
  EXPECT_FALSE(feeds.Scope(0).IsOpen());
  EXPECT_FALSE(feeds.Waveform(0).IsOpen());
}

// A held Waveform block stays live over a closing (and its storage with it) and is what the
// feed gives after the next opening; without the hold, closing withdraws it.
TEST_F(AnalysisFeedsTest, AHeldWaveformBlockOutlivesAClosing)
{
  Open();
  Analyse(64, 0.25);
  ASSERT_NE(feeds.Waveform(0).Take(), nullptr);
  feeds.Waveform(0).Settings().hold = true;
  Close();
  EXPECT_TRUE(feeds.Waveform(0).IsOpen());
  EXPECT_FALSE(feeds.Waveform(1).IsOpen());
  Analyse(64, 0.75);  // closed: not fed
  Open();
  Analyse(64, 0.75);  // held: kept
  EXPECT_EQ(feeds.Waveform(0).Take(), nullptr) << "nothing new since the held block";

  feeds.Waveform(0).Settings().hold = false;
  Analyse(64, 0.75);
  const WaveformPoints* points = feeds.Waveform(0).Take();
  ASSERT_NE(points, nullptr);
  Close();
  EXPECT_FALSE(feeds.Waveform(0).IsOpen());
}

// The source and channel come from the view's settings, read once a block: the Knee takes the
// input's peaks of its channel, the Waveform and Scope the copy their source names.
TEST_F(AnalysisFeedsTest, EachFeedTakesWhatItsSettingsChoose)
{
  Open();
  feeds.Knee(0).Settings().channel = kRightChannel;
  feeds.Waveform(0).Settings().source = kOutputSource;
  feeds.Waveform(0).Settings().channel = kLeftChannel;
  std::vector<double> inL(64, 0.5), inR(64, 0.125), outL(64, -1.0), outR(64, 1.0);
  const ProcessedBlock block{{inL.data(), inR.data()},
                             {outL.data(), outR.data()},
                             64,
                             {0.5, 0.0},
                             {0.125, 0.0}};
  feeds.AnalyseBlock(block, kRate);
  const double* knee = feeds.Knee(0).Take();
  ASSERT_NE(knee, nullptr);
  EXPECT_NEAR(*knee, 20 * std::log10(0.125), 1e-9);
  const WaveformPoints* points = feeds.Waveform(0).Take();
  ASSERT_NE(points, nullptr);
  feeds.Waveform(1).Settings().source = kOutputSource;  // both channels: the mean, 0
  feeds.AnalyseBlock(block, kRate);
  const WaveformPoints* mean = feeds.Waveform(1).Take();
  ASSERT_NE(mean, nullptr);
  // The left output, -1; the mean of -1 and 1.
  EXPECT_EQ(points->values[0], -1.0);
  EXPECT_EQ(mean->values[0], 0.0);
}

// Open, with every view shown, the block passes through every feed without allocating.
TEST_F(AnalysisFeedsTest, AnalysingABlockAllocatesNothing)
{
  Open();
  feeds.Meter().SwitchHold(MeterFeed::kReductionReadout);
  const Block loud(4096, 0.9, 0.5), shortBlock(100, 0.1, 0.1);
  Analyse(4096, 0.9);  // first blocks out of the way
  AllocationCounter allocations;
  for (int i = 0; i < 20; ++i)
  {
    feeds.AnalyseBlock(loud.block, kRate);
    feeds.AnalyseBlock(shortBlock.block, kRate);
  }
  EXPECT_EQ(allocations.Count(), 0u);
}

}  // namespace
