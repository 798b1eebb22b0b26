// The level history counted in time: the same audio gives the same points whatever blocks it
// comes in, and whether the history reads the samples or takes the peaks the process call's
// statistics pass measured between its point ends; ten seconds are ten seconds at every rate,
// a single sample's peak stays in its point, a held stream takes nothing, and a reader that
// fell behind finds ten seconds and is told what it missed (also as the view's drawn history
// fills it in).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "plugin/analysis/LevelHistory.h"
#include "plugin/dynamics/BlockStatistics.h"
#include "plugin/editor/views/loudness/LoudnessHistory.h"
#include "plugin/editor/views/loudness/LoudnessLevel.h"

namespace
{

using Peaks = LevelHistory::Peaks;
constexpr int32_t kPoints = LevelHistory::kPoints;

// Drum-like stereo audio: a decaying noise burst every 250 ms, the right channel quieter and
// a little later, and one lone sample far above the rest in every burst.
struct Drums
{
  explicit Drums(double rate, double seconds)
      : left(static_cast<size_t>(rate * seconds)), right(left.size())
  {
    const size_t period = static_cast<size_t>(rate / 4);
    uint32_t s = 1;
    for (size_t i = 0; i < left.size(); ++i)
    {
      s = s * 1664525u + 1013904223u;
      const double noise = (s >> 8) * (1.0 / 16777216.0) - 0.5;
      const double t = static_cast<double>(i % period) / rate;
      left[i] = noise * std::exp(-t / 0.03);
      right[i] = 0.5 * noise * std::exp(-std::fabs(t - 0.01) / 0.02);
      if (i % period == period / 3)
        left[i] = 0.9;
    }
  }
  std::vector<double> left, right;
};

// A recording and everything drained from its first stream, oldest first.
struct Recording
{
  explicit Recording(int streams = 1) : history(streams) {}
  void SetSampleRate(double rate) { history.SetSampleRate(rate); }
  double SampleRate() const { return history.SampleRate(); }
  void Record(const double* left, const double* right, int32_t frames)
  {
    history.Record(left, right, frames);
  }
  // As the process call records: the peaks between the point ends within the block measured
  // by the statistics pass, then handed over with it.
  void RecordMeasured(const double* left, const double* right, int32_t frames)
  {
    const dynamics::BlockCuts cuts = history.PointCuts(frames);
    std::vector<double> leftPeaks(static_cast<size_t>(cuts.count) + 1);
    std::vector<double> rightPeaks(leftPeaks.size());
    dynamics::MeasureBlock(left, frames, cuts, leftPeaks.data());
    dynamics::MeasureBlock(right, frames, cuts, rightPeaks.data());
    history.Record(left, right, frames, {cuts, leftPeaks.data(), rightPeaks.data()});
  }
  // The points received so far.
  uint64_t Count()
  {
    Drain();
    return received.size();
  }
  void Drain()
  {
    const SpscRing<Peaks>::Reading reading = history.StreamAt(0).Read();
    EXPECT_EQ(reading.Lost(), 0u);
    for (size_t i = 0; i < reading.Size(); ++i)
      received.push_back(reading[i]);
  }

  LevelHistory history;
  std::vector<Peaks> received;
};

enum class Way
{
  kReadingSamples,
  kFromMeasuredPeaks
};

void RecordBlock(Recording& history, Way way, const double* left, const double* right,
                 int32_t frames)
{
  if (way == Way::kFromMeasuredPeaks)
    history.RecordMeasured(left, right, frames);
  else
    history.Record(left, right, frames);
}

// Records the audio in blocks cycling through `sizes`.
void RecordInBlocks(Recording& history, const std::vector<double>& left,
                    const std::vector<double>& right, const std::vector<int32_t>& sizes,
                    Way way = Way::kReadingSamples)
{
  size_t at = 0, k = 0;
  while (at < left.size())
  {
    const int32_t n = static_cast<int32_t>(
        std::min<size_t>(static_cast<size_t>(sizes[k++ % sizes.size()]), left.size() - at));
    RecordBlock(history, way, left.data() + at, right.data() + at, n);
    at += static_cast<size_t>(n);
  }
}

// The newest `count` points received (all of them by default), newest first.
std::vector<Peaks> Newest(Recording& history, int32_t count = -1)
{
  history.Drain();
  const std::vector<Peaks>& r = history.received;
  const size_t n = count < 0 ? r.size() : static_cast<size_t>(count);
  EXPECT_GE(r.size(), n);
  return std::vector<Peaks>(r.rbegin(), r.rbegin() + static_cast<ptrdiff_t>(std::min(n, r.size())));
}

bool Same(const std::vector<Peaks>& a, const std::vector<Peaks>& b, std::string* where)
{
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].left != b[i].left || a[i].right != b[i].right)
    {
      *where = "point " + std::to_string(i);
      return false;
    }
  return a.size() == b.size();
}

// Block sizes as hosts send them around automation points and loop ends, empty ones included,
// against one fixed size: the same points, bit for bit, at every rate, read from the samples
// or taken from the peaks measured between point ends (blocks of 32768 samples hold more
// point ends than the pass measures between at most rates: the rest is read).
TEST(LevelHistory, AnySplitIntoBlocksGivesTheSameHistory)
{
  const std::vector<std::vector<int32_t>> patterns = {
      {4096},
      {1},
      {1024, 64, 512, 128, 1024, 256},
      {0, 1, 2, 3, 0, 7, 511, 4096, 13, 0, 333},
      {32768, 5},
  };
  for (double rate : {22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0})
  {
    const Drums drums(rate, 2.5);
    Recording reference;
    reference.SetSampleRate(rate);
    RecordInBlocks(reference, drums.left, drums.right, {512});
    ASSERT_EQ(reference.Count(), 500u) << rate;
    const std::vector<Peaks> expected = Newest(reference);
    for (const std::vector<int32_t>& pattern : patterns)
      for (Way way : {Way::kReadingSamples, Way::kFromMeasuredPeaks})
      {
        SCOPED_TRACE(testing::Message() << rate << " Hz, pattern from " << pattern[0]
                                        << (way == Way::kReadingSamples ? ", read" : ", measured"));
        Recording history;
        history.SetSampleRate(rate);
        RecordInBlocks(history, drums.left, drums.right, pattern, way);
        std::string where;
        EXPECT_EQ(history.Count(), reference.Count());
        EXPECT_TRUE(Same(Newest(history), expected, &where)) << where;
      }
  }
}

// Exactly ten seconds of audio fill the history: a click on its first sample is the oldest
// point, one on its last sample the newest, and nothing lies between.
TEST(LevelHistory, TenSecondsCoverTenSecondsAtEveryRate)
{
  for (double rate : {22050.0, 44100.0, 96000.0, 192000.0, 384000.0})
  {
    std::vector<double> left(static_cast<size_t>(rate * 10)), right(left.size());
    left.front() = 0.5;
    right.back() = 0.25;
    Recording history;
    history.SetSampleRate(rate);
    RecordInBlocks(history, left, right, {1000, 37, 0, 4096});
    EXPECT_EQ(history.Count(), static_cast<uint64_t>(kPoints)) << rate;
    const std::vector<Peaks> points = Newest(history);
    EXPECT_EQ(points.front().right, 0.25f) << rate;
    EXPECT_EQ(points.back().left, 0.5f) << rate;
    int loud = 0;
    for (const Peaks& p : points)
      loud += (p.left > 0.0f) + (p.right > 0.0f);
    EXPECT_EQ(loud, 2) << rate;
  }
}

// One sample above a quiet block stays in the point its time falls in, however long the
// block: points end at the sample nearest to each 5 ms (220.5 samples at 44.1 kHz).
TEST(LevelHistory, ASingleSampleStaysInItsPoint)
{
  const struct
  {
    double rate;
    size_t sample;
    int point;  // counted from the first
  } cases[] = {
      {48000, 240 * 100 + 17, 100},
      {48000, 239, 0},
      {48000, 240, 1},
      {44100, 220, 0},  // the first point ends at 221
      {44100, 221, 1},
      {44100, 440, 1},
      {44100, 441, 2},
      {384000, 65535, 34},  // 1920 samples a point
  };
  for (const auto& c : cases)
  {
    std::vector<double> left(65536, 0.01), right(65536, 0.0);
    left[c.sample] = 1.0;
    Recording history;
    history.SetSampleRate(c.rate);
    history.Record(left.data(), right.data(), 65536);
    const int complete = static_cast<int>(history.Count());
    const std::vector<Peaks> points = Newest(history, complete);
    for (int k = 0; k < complete; ++k)
      ASSERT_EQ(points[static_cast<size_t>(complete - 1 - k)].left, k == c.point ? 1.0f : 0.01f)
          << c.rate << " Hz, sample " << c.sample << ", point " << k;
    if (c.point >= complete)  // still the point in progress: it arrives with the next block
    {
      std::vector<double> more(static_cast<size_t>(c.rate / 100), 0.0);
      history.Record(more.data(), more.data(), static_cast<int32_t>(more.size()));
      EXPECT_EQ(Newest(history)[static_cast<size_t>(history.Count() - 1 - c.point)].left, 1.0f)
          << c.rate << " Hz, sample " << c.sample;
    }
  }
}

// What one call gives: NaN samples are passed over, a missing channel reads as silence, an
// empty block changes nothing.
TEST(LevelHistory, OddInput)
{
  Recording history;
  history.SetSampleRate(48000);
  std::vector<double> left(240, 0.25), right(240, std::numeric_limits<double>::quiet_NaN());
  right[10] = -0.5;
  history.Record(left.data(), right.data(), 240);
  history.Record(nullptr, left.data(), 240);
  history.Record(left.data(), right.data(), 0);
  history.Record(left.data(), right.data(), -5);
  const std::vector<Peaks> points = Newest(history, 2);
  EXPECT_EQ(history.Count(), 2u);
  EXPECT_EQ(points[1].left, 0.25f);
  EXPECT_EQ(points[1].right, 0.5f);
  EXPECT_EQ(points[0].left, 0.0f);
  EXPECT_EQ(points[0].right, 0.25f);
}

// A new rate keeps what was recorded and counts the next points at the new rate from the next
// sample on.
TEST(LevelHistory, RateChanges)
{
  Recording history;
  history.SetSampleRate(44100);
  std::vector<double> loud(44100, 0.5), quiet(96000, 0.125);
  history.Record(loud.data(), loud.data(), 44100);  // 200 points
  history.Record(loud.data(), loud.data(), 100);    // part of one
  history.SetSampleRate(96000);
  history.Record(quiet.data(), quiet.data(), 48000);  // half a second: 100 points
  EXPECT_EQ(history.Count(), 300u);
  std::vector<Peaks> points = Newest(history, 300);
  EXPECT_EQ(points[0].left, 0.125f);
  EXPECT_EQ(points[99].left, 0.125f);  // the partial loud point was dropped with the rate
  EXPECT_EQ(points[100].left, 0.5f);
  EXPECT_EQ(points[299].left, 0.5f);

  // Rates outside 1 Hz to 10 MHz are refused, and the recording goes on at the last good one.
  for (double rate : {0.0, -48000.0, 1e-300, 0.999, 1.0000001e7, 1e12, 1.9e21, 3e38,
                      std::numeric_limits<double>::quiet_NaN(),
                      std::numeric_limits<double>::infinity()})
  {
    history.SetSampleRate(rate);
    EXPECT_EQ(history.SampleRate(), 96000.0) << rate;
  }
  history.Record(quiet.data(), quiet.data(), 96000);
  EXPECT_EQ(history.Count(), 500u);
}

// At the ends of the usable range every block advances the recording by its time: a second
// is kPointsPerSecond points at 10 MHz, and at rates where a sample outlasts a point each point
// holds the level of the sample sounding then, so that a steady level reads steadily; the
// same whether the samples are read or the measured peaks taken.
TEST(LevelHistory, TheEndsOfTheRateRangeCountTime)
{
  for (double rate : {1.0, 7.0, 100.0, 199.0, 1e7})
  {
    const double seconds = rate > 1e6 ? 0.5 : 10.0;
    const size_t frames = static_cast<size_t>(rate * seconds);
    std::vector<double> left(frames, 0.5), right(frames, -0.25);
    Recording history, measured;
    for (Recording* h : {&history, &measured})
    {
      h->SetSampleRate(rate);
      ASSERT_EQ(h->SampleRate(), rate);
    }
    for (size_t at = 0, k = 0; at < frames; ++k)
    {
      const size_t n = std::min<size_t>(std::vector<size_t>{0, 1, 3, 9000}[k % 4], frames - at);
      history.Record(left.data() + at, right.data() + at, static_cast<int32_t>(n));
      history.Drain();
      measured.RecordMeasured(left.data() + at, right.data() + at, static_cast<int32_t>(n));
      measured.Drain();
      at += n;
    }
    std::string where;
    EXPECT_TRUE(Same(measured.received, history.received, &where)) << rate << ": " << where;
    // A point ends at the sample nearest to its end: half a sample either way.
    const double halfSample = std::ceil(0.5 * LevelHistory::kPointsPerSecond / rate);
    EXPECT_NEAR(static_cast<double>(history.Count()), seconds * LevelHistory::kPointsPerSecond,
                halfSample)
        << rate;
    int off = 0;
    for (const Peaks& p : history.received)
      off += p.left != 0.5f || p.right != 0.25f;
    // Only the points before the first sample's time are silent.
    EXPECT_LE(off, halfSample) << rate;
  }
}

// The cuts the statistics pass measures between lie inside the block, ascending, each once,
// at every rate and block length: below 100 Hz too, where the first point ends where the
// recording starts, before the first block's first sample.
TEST(LevelHistory, PointCutsLieInsideTheBlock)
{
  for (double rate : {1.0, 7.0, 99.0, 100.0, 199.0, 44100.0, 1e7})
  {
    LevelHistory history(1);
    history.SetSampleRate(rate);
    const std::vector<double> block(20000, 0.25);
    for (int32_t frames : {441, 0, 1, 3, 5000, 20000, 2})
    {
      const dynamics::BlockCuts cuts = history.PointCuts(frames);
      for (int32_t k = 0; k < cuts.count; ++k)
      {
        ASSERT_GT(cuts.at[k], k > 0 ? cuts.at[k - 1] : 0) << rate << " Hz, cut " << k;
        ASSERT_LT(cuts.at[k], frames) << rate << " Hz, cut " << k;
      }
      history.Record(block.data(), block.data(), frames);
    }
  }
}

// Two streams of one recording: each point is the same in both, except that a held stream
// receives nothing, and after its release its point in progress holds only what followed.
TEST(LevelHistory, AHoldStopsOneStreamOnly)
{
  Recording history(2);
  LevelHistory::Stream& other = history.history.StreamAt(1);
  history.SetSampleRate(96000);  // 480 samples a point
  std::vector<double> loud(960, 0.5), quiet(480, 0.125);
  history.Record(loud.data(), loud.data(), 480);
  history.Record(loud.data(), loud.data(), 240);  // half a point loud
  history.history.SettingsAt(0).hold = true;
  history.Record(loud.data(), loud.data(), 960);  // held through a whole point
  history.history.SettingsAt(0).hold = false;
  history.Record(quiet.data(), quiet.data(), 240);  // the point's second half quiet
  // Received: the first loud point, then the quiet half of the point after the hold.
  ASSERT_EQ(history.Count(), 2u);
  EXPECT_EQ(history.received[0].left, 0.5f);
  EXPECT_EQ(history.received[1].left, 0.125f);
  const SpscRing<Peaks>::Reading all = other.Read();
  ASSERT_EQ(all.Size(), 4u);
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(all[i].left, 0.5f) << i;
}

// Each point's level tells its number, so what the reader finds tells which points it
// received.
double NumberedPeak(int p) { return 0.02 + p * 1e-4; }
double NumberedValue(int p)
{
  return LoudnessLevel::Value(static_cast<float>(NumberedPeak(p)));
}
void RecordNumberedPoints(LevelHistory& history, int first, int count)
{
  std::vector<double> audio(240);
  for (int p = first; p < first + count; ++p)
  {
    std::fill(audio.begin(), audio.end(), NumberedPeak(p));
    history.Record(audio.data(), audio.data(), 240);
  }
}

// A reader that drains nothing for longer than ten seconds (the editor closed) finds the
// newest ten seconds and is told how many points it missed; the view's drawn history places
// them on the right time, and fills in points given up while a reading was open.
TEST(LevelHistory, AReaderThatFellBehindFindsTenSeconds)
{
  LevelHistory history(1);
  history.SetSampleRate(48000);
  RecordNumberedPoints(history, 1, kPoints + 5);
  LevelHistory::Stream& stream = history.StreamAt(0);
  {
    const SpscRing<Peaks>::Reading reading = stream.Read();
    ASSERT_EQ(reading.Size(), static_cast<size_t>(kPoints));
    EXPECT_EQ(reading.Lost(), 5u);
    EXPECT_EQ(reading[0].left, static_cast<float>(NumberedPeak(6)));
  }

  RecordNumberedPoints(history, 1, kPoints + 5);
  LoudnessHistory drawn;
  drawn.Connect(&stream);
  ASSERT_TRUE(drawn.Update(kLeftChannel));
  EXPECT_EQ(drawn.End(),
            static_cast<uint64_t>(2 * kPoints + 5));  // the silence, then every point since
  EXPECT_EQ(drawn.Values()[0], NumberedValue(kPoints + 5));
  EXPECT_EQ(drawn.Values()[kPoints - 1], NumberedValue(6));
  EXPECT_FALSE(drawn.Update(kLeftChannel));

  // A full ring drops a point published while a reading is open: the reader learns of it
  // with the next point, and the drawn history shows that point in its place too.
  RecordNumberedPoints(history, 1, kPoints);
  {
    const SpscRing<Peaks>::Reading open = stream.Read();
    RecordNumberedPoints(history, 5000, 1);
  }
  RecordNumberedPoints(history, 6000, 1);
  ASSERT_TRUE(drawn.Update(kLeftChannel));
  EXPECT_EQ(drawn.Values()[0], NumberedValue(6000));
  EXPECT_EQ(drawn.Values()[1], NumberedValue(6000));
  EXPECT_EQ(drawn.Values()[2], NumberedValue(kPoints + 5));
}

}  // namespace
