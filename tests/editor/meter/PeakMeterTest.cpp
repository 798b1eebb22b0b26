// The level and gain-reduction meter: the bars on a steady tone at every block size and idle
// rate, their rates on level steps, peaks between two frames, the gain reduction, the hold
// line, the read-outs and their maximum holds, and the threshold marker beside the labels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plugin/editor/meter/PeakMeterControl.h"
#include "tests/support/EditorFixture.h"

namespace
{
using editor_test::EditorFixture;

constexpr double kRate = 44100.0;
constexpr double kFps = 120.0;
const double kMinus6Amplitude = std::pow(10.0, -6.0 / 20.0);
const double kSineRmsBelowPeakDb = 20.0 * std::log10(std::sqrt(0.5));  // -3.0103

class MeterTest : public EditorFixture
{
protected:
  // The panels' views hidden: drawing ticks draw the meter alone.
  void SetUp() override
  {
    EditorFixture::SetUp();
    for (int panel = 0; panel < layout::kPanelCount; ++panel)
      ShowView(panel, static_cast<editor_test::View>(-1));
  }

  PeakMeterControl* meter() { return editor().Meter(); }

  void ClickRow(bool top)
  {
    const IRECT r = meter()->GetRECT();
    const int y = top ? r.T + 5 : r.B - 5;
    graphics->OnMouseDown(r.L + 10, y, IMouseMod(true));
    graphics->OnMouseUp(r.L + 10, y, IMouseMod(true));
  }

  // Audio and drawing as a host interleaves them: redraw ticks at idleHz, each standing for
  // 120 / idleHz frames, and before each tick the blocks of `block` samples that the audio
  // clock has completed by then (every block followed by `emptyBlocks` empty ones). The
  // signal is a function of the sample index, continuing from what was played before;
  // afterTick sees the seconds played so far.
  void Play(const std::function<double(int64_t)>& signal, double seconds, int block, int idleHz,
            const std::function<void(double)>& afterTick = nullptr, int emptyBlocks = 0)
  {
    const int framesPerTick = static_cast<int>(kFps) / idleHz;
    const int64_t end = played + static_cast<int64_t>(seconds * kRate);
    std::vector<double> samples;
    while (played < end)
    {
      const int64_t tickEnd = std::min(end, played + static_cast<int64_t>(kRate / idleHz));
      while (pending + block <= tickEnd)  // whole blocks only: the rest comes with later ticks
      {
        samples.resize(static_cast<size_t>(block));
        for (int i = 0; i < block; ++i)
          samples[static_cast<size_t>(i)] = signal(pending + i);
        Process(samples, samples);
        for (int e = 0; e < emptyBlocks; ++e)
          Process({}, {});
        pending += block;
      }
      played = tickEnd;
      Tick(framesPerTick);
      if (afterTick)
        afterTick(static_cast<double>(played) / kRate);
    }
  }

  static std::function<double(int64_t)> Sine(double hz, double amplitude)
  {
    return [=](int64_t n) {
      return amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(n) / kRate);
    };
  }
  static std::function<double(int64_t)> SineDb(double hz, double dB)
  {
    return Sine(hz, std::pow(10.0, dB / 20.0));
  }

  void Restart()
  {
    TearDown();
    SetUp();
    played = pending = 0;
  }

  int64_t played = 0;   // samples of drawn time
  int64_t pending = 0;  // samples fed
};

TEST(MeterValueText, CutsDecimalsAndDropsTheSignOfZero)
{
  const struct
  {
    double value;
    int decimals;
    const char* text;
  } cases[] = {{0, 2, "0.00"},  {-0.001, 2, "0.00"},     {5.999, 2, "5.99"},
               {100, 0, "100"}, {-12.3456, 2, "-12.34"}, {-0.004, 2, "0.00"}};
  for (const auto& c : cases)
    EXPECT_EQ(PeakMeterControl::ValueText(c.value, c.decimals), c.text) << c.value;
}

// A steady -6 dBFS sine reads -6 dB on the peak bar and -9.03 dB on the RMS bar at every
// frame once the RMS window has filled, whatever the block size and the host's idle rate,
// also with empty blocks in between. The RMS holds down to 20 Hz, where a frame sees only a
// part of a period (so the peak bar, which shows each frame's own peak, is not asked to).
TEST_F(MeterTest, ASteadyToneReadsSteadilyAtEveryBlockSizeAndIdleRate)
{
  struct Case
  {
    double hz;
    int block, idleHz, emptyBlocks;
    bool peak;
  };
  std::vector<Case> cases;
  for (int block : {1, 16, 64, 512, 4096})
    for (int idleHz : {30, 60, 120})
      cases.push_back({1000.0, block, idleHz, 0, true});
  cases.push_back({1000.0, 64, 60, 1, true});
  for (int block : {64, 4096})
    for (int idleHz : {30, 120})
      cases.push_back({20.0, block, idleHz, 0, false});
  for (const Case& c : cases)
  {
    SCOPED_TRACE(::testing::Message()
                 << c.hz << " Hz in blocks of " << c.block << " (" << c.emptyBlocks
                 << " empty between), idle at " << c.idleHz << " Hz");
    Restart();
    int checked = 0;
    Play(
        Sine(c.hz, kMinus6Amplitude), 1.5, c.block, c.idleHz,
        [&](double t) {
          if (t <= MeterLevels::kRmsWindowSeconds)
            return;
          ++checked;
          if (c.peak)
          {
            ASSERT_NEAR(meter()->State().peakDb, -6.0, 0.2) << t << " s";
          }
          ASSERT_NEAR(meter()->State().rmsDb, -6.0 + kSineRmsBelowPeakDb, 0.2) << t << " s";
        },
        c.emptyBlocks);
    EXPECT_GT(checked, 30);
  }
}

// A step from -40 dB to -6 dB and back, at two idle rates: the peak bar rises at 4400 dB/s
// (one frame here) and falls at 88 dB/s until it meets the RMS bar; the RMS bar rises at
// 220 dB/s while the window's RMS lies above it, never faster, and stands at the tone's RMS
// once the window holds only the tone; on the way down neither bar falls faster than
// 88 dB/s and both reach the floor.
TEST_F(MeterTest, LevelStepsMoveTheBarsAtTheirRates)
{
  for (int idleHz : {120, 30})
  {
    SCOPED_TRACE(::testing::Message() << "idle at " << idleHz << " Hz");
    Restart();
    const double frames = kFps / idleHz;
    Play(SineDb(1000.0, -40.0), 1.0, 64, idleHz);
    ASSERT_DOUBLE_EQ(meter()->State().peakDb, MeterFeed::kFloorDb);
    ASSERT_DOUBLE_EQ(meter()->State().rmsDb, MeterFeed::kFloorDb);

    int tick = 0;
    double lastRms = meter()->State().rmsDb;
    Play(SineDb(1000.0, -6.0), 0.6, 64, idleHz, [&](double) {
      const double rms = meter()->State().rmsDb;
      if (tick++ == 0)
      {
        EXPECT_NEAR(meter()->State().peakDb, -6.0, 0.05);
      }
      if (tick <= 3)
      {
        EXPECT_NEAR(rms - lastRms, frames * 220.0 / kFps, 1e-9) << tick;
      }
      EXPECT_LE(rms - lastRms, frames * 220.0 / kFps + 1e-9) << tick;
      lastRms = rms;
    });
    EXPECT_NEAR(meter()->State().rmsDb, -6.0 + kSineRmsBelowPeakDb, 0.05);

    tick = 0;
    double lastPeak = meter()->State().peakDb;
    Play(SineDb(1000.0, -40.0), 1.0, 64, idleHz, [&](double) {
      const double peak = meter()->State().peakDb, rms = meter()->State().rmsDb;
      if (tick++ == 0)
      {
        EXPECT_NEAR(peak, lastPeak - frames * 88.0 / kFps, 1e-9);
      }
      EXPECT_GE(peak, lastPeak - frames * 88.0 / kFps - 1e-9) << tick;
      EXPECT_GE(rms, lastRms - frames * 88.0 / kFps - 1e-9) << tick;
      EXPECT_GE(peak, rms);
      lastPeak = peak;
      lastRms = rms;
    });
    EXPECT_DOUBLE_EQ(meter()->State().peakDb, MeterFeed::kFloorDb);
    EXPECT_DOUBLE_EQ(meter()->State().rmsDb, MeterFeed::kFloorDb);
  }
}

// One sample at full scale amid silence, in a block that is neither the first nor the last
// between two frames: the next frame's peak is 0 dB, so the bar rises and the read-out shows
// it, as does the held maximum; the gain-reduction bar moves towards the curve's reduction.
TEST_F(MeterTest, ASpikeBetweenTwoFramesRaisesThePeakBarAndTheReadOut)
{
  plug->Feeds().Curve().SetThreshold(-30.0);
  plug->Feeds().Curve().SetRatio(2.0);
  Play(Sine(1000.0, 0.0), 0.5, 64, 120);
  ClickRow(false);
  ASSERT_TRUE(meter()->Feed().Holding(MeterFeed::kPeakReadout));
  std::vector<double> spike(64, 0.0);
  spike[17] = 1.0;
  ProcessConstant(0.0, 0.0, 64);
  Process(spike, spike);
  ProcessConstant(0.0, 0.0, 64);
  Tick();
  EXPECT_DOUBLE_EQ(meter()->State().peakLevelDb, 0.0);
  EXPECT_NEAR(meter()->State().peakDb, -40.0 + 4400.0 / kFps, 1e-9);
  EXPECT_DOUBLE_EQ(meter()->Feed().MaximumDb(MeterFeed::kPeakReadout), 0.0);
  EXPECT_DOUBLE_EQ(meter()->State().gainReductionDb, 15.0);
  EXPECT_NEAR(meter()->State().gainReductionBarDb, 700.0 / kFps, 1e-9);
  Tick(12);
  EXPECT_STREQ(meter()->State().peakText, "0.00 dB");
  // The frames after it hold no audio: the spike's level stays the bar's target.
  EXPECT_DOUBLE_EQ(meter()->State().peakDb, 0.0);
}

// An empty block is no audio: between two frames it changes neither the levels nor the held
// maximum, and with nothing else it does not count as sound.
TEST_F(MeterTest, AnEmptyBlockChangesNothing)
{
  ClickRow(false);
  ProcessConstant(0.5, 0.5, 256);
  Tick();
  const double peak = meter()->State().peakLevelDb, rms = meter()->State().rmsLevelDb;
  const double shownPeak = meter()->State().peakDb, shownRms = meter()->State().rmsDb;
  ProcessConstant(0.5, 0.5, 0);
  EXPECT_DOUBLE_EQ(meter()->Feed().MaximumDb(MeterFeed::kPeakReadout), peak);
  Tick();
  EXPECT_DOUBLE_EQ(meter()->State().peakLevelDb, peak);
  EXPECT_DOUBLE_EQ(meter()->State().rmsLevelDb, rms);
  EXPECT_DOUBLE_EQ(meter()->State().peakDb, shownPeak);
  EXPECT_NEAR(meter()->State().rmsDb, shownRms + 220.0 / kFps, 1e-9);  // rising to the same level
}

// Threshold -6 dB, ratio 2, both peaks at full scale: 3 dB of reduction; at mix 0.5 what is
// left after the dry signal is mixed back in.
TEST_F(MeterTest, GainReductionOfTheStaticCurveAfterTheMix)
{
  const struct
  {
    double peakLeft, peakRight, threshold, ratio, mix;
    double peakDb, reduction;
  } cases[] = {
      {1.0, 1.0, -6, 2, 1.0, 0.0, 3.0},
      {1.0, 1.0, -6, 2, 0.5, 0.0, -20 * std::log10(0.5 * std::pow(10.0, -3.0 / 20) + 0.5)},
      {1.0, 1.0, -6, 2, 0.0, 0.0, 0.0},
      {1.0, 0.0, -6, 2, 1.0, 20 * std::log10(0.5), 0.0},  // the mean of the peaks, below
      {0.0, 0.0, -6, 2, 1.0, -40.0, 0.0},                 // silence: the floor
      {0.5, 0.5, 20 * std::log10(0.5), 4, 1.0, 20 * std::log10(0.5), 0.0},  // at the threshold
  };
  for (const auto& c : cases)
  {
    plug->Feeds().Curve().SetThreshold(c.threshold);
    plug->Feeds().Curve().SetRatio(c.ratio);
    plug->Feeds().Curve().SetMix(c.mix);
    ProcessConstant(c.peakLeft, c.peakRight, 64);
    Tick();
    EXPECT_NEAR(meter()->State().peakLevelDb, c.peakDb, 1e-9);
    EXPECT_NEAR(meter()->State().gainReductionDb, c.reduction, 1e-9);
  }
  EXPECT_NEAR(-20 * std::log10(0.5 * std::pow(10.0, -3.0 / 20) + 0.5), 1.37, 0.005);
}

// Full scale after silence: the peak bar climbs 4400/120 dB a frame and reaches 0 dB in two
// frames, the RMS bar climbs 220/120 dB a frame, the reduction 700/120 up to its full scale;
// after the audio stops for good, all fall at their rates.
TEST_F(MeterTest, BarsMovePerFrameTowardsTheLevels)
{
  Play(Sine(1000.0, 0.0), 1.0, 512, 120);
  ASSERT_DOUBLE_EQ(meter()->State().peakDb, -40.0);
  plug->Feeds().Curve().SetThreshold(-30.0);  // a reduction the bar needs several frames to reach
  const auto fullScaleSquare = [](int64_t n) { return n % 2 ? 1.0 : -1.0; };
  Play(fullScaleSquare, 1.0 / kFps, 367, 120);
  EXPECT_DOUBLE_EQ(meter()->State().gainReductionDb, 15.0);
  EXPECT_NEAR(meter()->State().rmsDb, -40.0 + 220.0 / kFps, 1e-9);
  EXPECT_NEAR(meter()->State().peakDb, -40.0 + 4400.0 / kFps, 1e-9);
  EXPECT_NEAR(meter()->State().gainReductionBarDb, 700.0 / kFps, 1e-9);
  Play(fullScaleSquare, 1.0 / kFps, 367, 120);
  EXPECT_DOUBLE_EQ(meter()->State().peakDb, 0.0);
  EXPECT_NEAR(meter()->State().gainReductionBarDb, 2 * 700.0 / kFps, 1e-9);
  Play(fullScaleSquare, 0.5, 367, 120);
  EXPECT_DOUBLE_EQ(meter()->State().rmsDb, 0.0);
  EXPECT_DOUBLE_EQ(meter()->State().gainReductionBarDb, 14.0);  // the bar's full scale

  // The host stops calling the process: the levels hold, and a second on they are the
  // floor's.
  Tick(110);
  EXPECT_DOUBLE_EQ(meter()->State().peakDb, 0.0);
  EXPECT_DOUBLE_EQ(meter()->State().rmsDb, 0.0);
  Tick(12);
  EXPECT_NEAR(meter()->State().rmsDb, -12 * 88.0 / kFps, 1e-9);
  EXPECT_NEAR(meter()->State().peakDb, -12 * 88.0 / kFps, 1e-9);
  EXPECT_NEAR(meter()->State().gainReductionBarDb, 14.0 - 12 * 14.0 / kFps, 1e-9);
}

// Loud, then suddenly quiet: the frame's peak drops at once while the RMS over the window
// falls slowly, and the peak bar, falling faster, is held up by the RMS bar.
TEST_F(MeterTest, ThePeakBarNeverLiesBelowTheRmsBar)
{
  Play([](int64_t n) { return n % 2 ? 0.9 : -0.9; }, 1.0, 64, 120);
  bool heldUp = false;
  Play(Sine(1000.0, 0.001), 1.0, 64, 120, [&](double) {
    ASSERT_GE(meter()->State().peakDb, meter()->State().rmsDb);
    heldUp = heldUp || (meter()->State().peakDb == meter()->State().rmsDb &&
                        meter()->State().peakDb > meter()->State().peakLevelDb);
  });
  EXPECT_TRUE(heldUp);
}

// The hold line stays 60 frames after the frame in which the peak last rose, then falls at
// 88 dB/s.
TEST_F(MeterTest, HoldLineStaysThenFalls)
{
  ProcessConstant(1.0, 1.0, 512);
  Tick(1);  // the peak reaches 0 dB in this frame
  ASSERT_DOUBLE_EQ(meter()->State().peakHoldDb, 0.0);
  ProcessConstant(0.0, 0.0, 512);
  Tick(60);
  EXPECT_DOUBLE_EQ(meter()->State().peakHoldDb, 0.0);
  Tick(1);
  EXPECT_NEAR(meter()->State().peakHoldDb, -88.0 / kFps, 1e-9);
  // A long silence: the line comes to rest on the bar at the floor.
  Tick(1000);
  EXPECT_DOUBLE_EQ(meter()->State().peakHoldDb, -40.0);
}

// The read-outs refresh every 12 frames; a click on a row holds its maximum, which follows
// every block's peak, also blocks that no drawing saw.
TEST_F(MeterTest, ReadOutsAndTheirMaximumHolds)
{
  ProcessConstant(0.0, 0.0, 64);
  Tick();
  EXPECT_STREQ(meter()->State().peakText, "-40.00 dB");
  EXPECT_STREQ(meter()->State().gainReductionText, "0.00 dB");

  ClickRow(false);
  ClickRow(true);
  ASSERT_TRUE(meter()->Feed().Holding(MeterFeed::kPeakReadout));
  ASSERT_TRUE(meter()->Feed().Holding(MeterFeed::kReductionReadout));
  plug->Feeds().Curve().SetThreshold(-6.0);
  plug->Feeds().Curve().SetRatio(2.0);
  ProcessConstant(0.9, 0.9, 16);  // many small blocks between two drawings
  ProcessConstant(1.0, 1.0, 16);
  ProcessConstant(0.1, 0.1, 16);
  ProcessConstant(0.0, 0.0, 16);
  Tick(12);
  EXPECT_STREQ(meter()->State().peakText, "0.00 dB");
  EXPECT_STREQ(meter()->State().gainReductionText, "3.00 dB");
  ProcessConstant(0.0, 0.0, 16);
  Tick(11);  // no refresh in between
  EXPECT_STREQ(meter()->State().peakText, "0.00 dB");

  // Off: the current levels again; on once more: the maximum starts from the floor.
  ClickRow(false);
  Tick(12);
  EXPECT_STREQ(meter()->State().peakText, "-40.00 dB");
  ClickRow(false);
  EXPECT_DOUBLE_EQ(meter()->Feed().MaximumDb(MeterFeed::kPeakReadout), -40.0);
}

TEST_F(MeterTest, ClicksOutsideTheRowsChangeNothing)
{
  const IRECT r = meter()->GetRECT();
  graphics->OnMouseDown(r.L + 10, (r.T + r.B) / 2, IMouseMod(true));
  graphics->OnMouseUp(r.L + 10, (r.T + r.B) / 2, IMouseMod(true));
  EXPECT_FALSE(meter()->Feed().Holding(MeterFeed::kPeakReadout));
  EXPECT_FALSE(meter()->Feed().Holding(MeterFeed::kReductionReadout));
  graphics->OnMouseDblClick(r.L + 10, r.B - 3, IMouseMod(true));
  EXPECT_TRUE(meter()->Feed().Holding(MeterFeed::kPeakReadout));
}

// ---- the threshold marker and the level labels

class MeterMarkerTest : public MeterTest
{
protected:
  // The level column of the meter, drawn in silence with the threshold at `dB`.
  std::vector<uint32_t> DrawnColumn(double dB)
  {
    plug->Feeds().Curve().SetThreshold(dB);
    graphics->SetAllControlsDirty();
    Tick();
    std::vector<uint32_t> column;
    for (int y = Column().T; y < Column().B; ++y)
      for (int x = Column().L; x < Column().R; ++x)
        column.push_back(Rgb(x, y));
    return column;
  }
  IRECT Column()
  {
    const IRECT r = meter()->GetRECT();
    return IRECT(r.L + 2, r.T + 30, r.L + r.W() / 2 - 1, r.B - 30);
  }
  // The row of the marker's top edge for a threshold, as the meter lays out its scale.
  int MarkerRow(double dB)
  {
    const IRECT r = meter()->GetRECT();
    const double row = r.H() / 15.0;
    const double y = r.B - row + 1.0 - (dB + 40.0) / 44.0 * (r.H() - 2.0 * row - 1.0) - 1.0;
    return static_cast<int>(std::lround(y));
  }
};

// With the threshold on or beside a label ("-6" by default, "-12" for the -12 dB factory
// settings), the label's pixels are those it has with the marker far away: the marker leaves
// a gap behind it, and runs on across the rest of the column.
TEST_F(MeterMarkerTest, TheThresholdMarkerNeverStrikesThroughALabel)
{
  Play(Sine(1000.0, 0.0), 1.0, 64, 120);  // bars and hold line at the floor
  const IRECT column = Column();
  const std::vector<uint32_t> clear = DrawnColumn(-21.0);  // midway between two labels
  SavePng("meter_marker_clear.png");
  for (double dB : {-6.0, -12.0, -5.4, -6.6, -30.0, -36.0, 0.0})
  {
    SCOPED_TRACE(::testing::Message() << "threshold " << dB << " dB");
    const std::vector<uint32_t> marked = DrawnColumn(dB);
    if (dB == -12.0)
      SavePng("meter_marker_minus12.png");
    const int markerRow = MarkerRow(dB) - column.T;
    int markerPixels = 0;
    for (int y = std::max(0, markerRow - 1); y <= markerRow + 2; ++y)
      for (int x = 0; x < column.W(); ++x)
      {
        const size_t i = static_cast<size_t>(y * column.W() + x);
        markerPixels += marked[i] != clear[i] ? 1 : 0;
        // Where the clear picture has label ink (white on the dark panel), nothing changed.
        const bool labelInk = clear[i] != clear[static_cast<size_t>(y * column.W())];
        if (labelInk)
        {
          ASSERT_EQ(marked[i], clear[i]) << "at " << column.L + x << ", " << column.T + y;
        }
      }
    EXPECT_GT(markerPixels, column.W() / 2) << "the marker is drawn";
  }
}

}  // namespace
