// The built Vorsint.so loaded as a Linux host loads it, its editor in a window on a private
// Xvfb, the right panel on its Loudness view: a threshold drag with real X input reaches the
// host and the Threshold knob and value box; drums show the same bursts whatever blocks the
// host splits them into; and after a few seconds of plughost's audio the screenshot shows the
// history, the threshold line and the navigator.

#include <gtest/gtest.h>

#include <cairo.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics/IRECT.h"
#include "tests/editor/EditPattern.h"
#include "tests/support/RunCommand.h"
#include "tests/x11/OpenEditorTest.h"
#include "tests/x11/XvfbServer.h"

namespace
{

constexpr int kW = 950;
constexpr int kH = 400;
constexpr int kThreshold = 1;
// The right panel's plot (583, 35) to (905, 340); its navigator (583, 343) to (905, 367).
const IRECT kPlot{583, 35, 905, 340};
const IRECT kNavigator{583, 343, 905, 367};
const IRECT kThresholdKnob{0, 70, 50, 120};
const IRECT kThresholdBox{5, 135, 65, 150};

int Red(uint32_t rgb) { return static_cast<int>(rgb >> 16 & 0xff); }
int Green(uint32_t rgb) { return static_cast<int>(rgb >> 8 & 0xff); }
int Blue(uint32_t rgb) { return static_cast<int>(rgb & 0xff); }
bool IsFill(uint32_t rgb) { return Blue(rgb) > 120 && Blue(rgb) > Red(rgb) + 40; }
// Any colour of the fill's gradient (blue, green, orange), against the greys around it.
bool IsColoured(uint32_t rgb)
{
  const int hi = std::max({Red(rgb), Green(rgb), Blue(rgb)}),
            lo = std::min({Red(rgb), Green(rgb), Blue(rgb)});
  return hi - lo > 40;
}
// The threshold line (0.8 grey), also where its anti-aliased edge lies over the fill.
bool IsLightGrey(uint32_t rgb)
{
  return Green(rgb) > 170 && std::abs(Red(rgb) - Green(rgb)) <= 24 &&
         std::abs(Blue(rgb) - Green(rgb)) <= 24;
}

// A screenshot plughost wrote; empty unless it is the editor's size.
ScreenImage ReadPng(const std::string& path)
{
  ScreenImage image;
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
      cairo_image_surface_get_width(surface) == kW && cairo_image_surface_get_height(surface) == kH)
  {
    image.width = kW;
    image.height = kH;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        image.pixels.push_back(reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xffffffu);
  }
  cairo_surface_destroy(surface);
  return image;
}

// Columns of the plot row y in which the threshold line shows.
int LineColumns(const ScreenImage& image, int y)
{
  int light = 0;
  for (int x = kPlot.L + 5; x < kPlot.R - 5; ++x)
    light += IsLightGrey(image.At(x, y)) ? 1 : 0;
  return light;
}

// The plot y of a Threshold parameter value (normalised) with the default dB window.
double ThresholdY(double norm) { return kPlot.T + ((2.0 + 36.0) - 36.0 * norm) / 26.0 * 305.0; }

class LoudnessWindowTest : public OpenEditorTest
{
protected:
  LoudnessWindowTest() : OpenEditorTest(VORSINT_PLUGIN_PATH, kW, kH) {}

  // Announces blocks of up to `largest` frames, as a host does between suspend and resume.
  void AnnounceBlocks(int32_t largest)
  {
    mPlugin.Suspend();
    mPlugin.SetBlockSize(largest);
    mPlugin.Resume();
  }

  // Plays `seconds` of drums (a decaying noise burst every 250 ms) through the float process
  // callback in blocks cycling through `sizes`, as fast as it goes, then idles the editor.
  void PlayDrums(double seconds, const std::vector<int32_t>& sizes)
  {
    const size_t frames = static_cast<size_t>(kSampleRate * seconds);
    const size_t period = static_cast<size_t>(kSampleRate / 4);
    std::vector<float> left(frames), right(frames), outLeft(4096), outRight(4096);
    uint32_t s = 7;
    for (size_t i = 0; i < frames; ++i)
    {
      s = s * 1664525u + 1013904223u;
      const double noise = (s >> 8) * (2.0 / 16777216.0) - 1.0;
      left[i] = right[i] = static_cast<float>(
          0.8 * noise * std::exp(-static_cast<double>(i % period) / (0.03 * kSampleRate)));
    }
    AEffect* effect = mPlugin.Effect();
    size_t at = 0;
    for (size_t k = 0; at < frames; ++k)
    {
      const int32_t n = static_cast<int32_t>(
          std::min<size_t>(static_cast<size_t>(sizes[k % sizes.size()]), frames - at));
      float* ins[] = {left.data() + at, right.data() + at};
      float* outs[] = {outLeft.data(), outRight.data()};
      effect->processReplacing(effect, ins, outs, n);
      at += static_cast<size_t>(n);
    }
    IdleFor(5);
  }

  // The bursts across the right panel's plot: runs of fill in the row of -12 dB.
  int Bursts()
  {
    const ScreenImage image = Screen();
    const int y = static_cast<int>(kPlot.T + (2.0 + 12.0) / 26.0 * 305.0);
    int runs = 0;
    bool inside = false;
    for (int x = kPlot.L + 1; x < kPlot.R - 1; ++x)
    {
      const bool fill = IsFill(image.At(x, y));
      runs += fill && !inside ? 1 : 0;
      inside = fill;
    }
    return runs;
  }
};

// Six seconds in the plot, a burst every 250 ms: 24 of them, whether the host sends blocks
// of one size or of changing sizes, empty ones included.
TEST_F(LoudnessWindowTest, DrumsShowTheSameBurstsInAnyBlocks)
{
  AnnounceBlocks(4096);
  PlayDrums(7.0, {4096});
  const int fixed = Bursts();
  Screen().WritePng(VORSINT_TEST_OUTPUT_DIR "/loudness_drums_fixed.png");
  PlayDrums(7.0, {1024, 64, 512, 128, 1024, 256, 0, 1, 3, 4096});
  const int cycling = Bursts();
  Screen().WritePng(VORSINT_TEST_OUTPUT_DIR "/loudness_drums_cycling.png");
  EXPECT_GE(fixed, 23);
  EXPECT_LE(fixed, 25);
  EXPECT_EQ(cycling, fixed);
}

TEST_F(LoudnessWindowTest, ThresholdDragReachesTheHostKnobAndValueBox)
{
  const ScreenImage before = Screen();
  const float start = mPlugin.GetParameter(kThreshold);
  mPlugin.Host().ClearRecord();

  Drag(700, 200, 0, -20, 10);

  // 20 pixels up over a 26 dB window on 305 pixels.
  const float expected = start + static_cast<float>(20.0 * 26.0 / 305.0 / 36.0);
  EXPECT_NEAR(mPlugin.GetParameter(kThreshold), expected, 1e-5);
  // One edit of the Threshold alone: begin-edit, the automates, end-edit.
  const std::vector<VstHost::Call> calls = EditCalls(mPlugin.Host());
  ASSERT_TRUE(edit_pattern::IsOneEdit(calls, kThreshold));
  EXPECT_EQ(edit_pattern::EditWord(calls, kThreshold).size(), calls.size());
  EXPECT_NEAR(calls[calls.size() - 2].opt, expected, 1e-5);
  EXPECT_EQ(mPlugin.ParamDisplay(kThreshold), "-4.3");

  const ScreenImage after = Screen();
  EXPECT_NE(after.Region(kThresholdKnob), before.Region(kThresholdKnob));
  EXPECT_NE(after.Region(kThresholdBox), before.Region(kThresholdBox));
  // The line moved with the mouse: at the new threshold's height now.
  const int line = static_cast<int>(ThresholdY(expected));
  EXPECT_GT(LineColumns(after, line), (kPlot.W() - 10) * 9 / 10) << "row " << line;
}

// plughost plays its swelling tone (96 kHz, in blocks of changing lengths, empty ones
// included) for a few seconds while the threshold is dragged up in the right plot, then takes
// the screenshot and reports how often it could idle the editor.
TEST(PlughostLoudness, TheScreenshotShowsTheHistoryTheThresholdAndTheNavigator)
{
  XvfbServer server;
  if (!server.Running())
    GTEST_SKIP() << "Xvfb could not be started: " << server.Failure();
  const std::string shot = VORSINT_TEST_OUTPUT_DIR "/loudness_window.png";
  std::remove(shot.c_str());
  const CommandResult run = RunCommand(
      std::string(PLUGHOST_PATH) + " editor " + VORSINT_PLUGIN_PATH +
      " --seconds 4 --rate 96000 --blocks 64,0,7,512,loop --shot " + shot +
      " --drag 700,200,0,-30 --edits");
  const std::string& output = run.output;
  ASSERT_EQ(run.status, 0) << output;

  EXPECT_NE(output.find("idle calls "), std::string::npos) << output;
  // One edit of the Threshold; the last automate is where the line stands.
  const size_t begun = output.find("begin edit 1\n"), ended = output.rfind("end edit 1\n");
  EXPECT_NE(begun, std::string::npos) << output;
  EXPECT_EQ(output.rfind("begin edit"), begun) << output;
  EXPECT_EQ(output.find("end edit"), ended) << output;
  const size_t last = output.rfind("automate 1 ");
  ASSERT_NE(last, std::string::npos) << output;
  EXPECT_LT(begun, last) << output;
  EXPECT_LT(last, ended) << output;
  const double norm = std::stod(output.substr(last + 11));
  EXPECT_NEAR(norm, 30.0 / 36.0 + 30.0 * 26.0 / 305.0 / 36.0, 1e-5) << output;

  const ScreenImage image = ReadPng(shot);
  ASSERT_EQ(image.pixels.size(), static_cast<size_t>(kW) * kH) << shot;

  // The history: a filled area whose top follows the tone's swell (about 4 of the plot's
  // 5.6 seconds are recorded, the newest at the right edge).
  std::vector<int> tops;
  for (int x = kPlot.L + 2; x < kPlot.R - 2; ++x)
  {
    int top = -1;
    for (int y = kPlot.T; y < kPlot.B && top < 0; ++y)
      if (IsFill(image.At(x, y)))
        top = y;
    if (top >= 0)
      tops.push_back(top);
  }
  EXPECT_GT(tops.size(), static_cast<size_t>(kPlot.W()) / 2);
  ASSERT_FALSE(tops.empty());
  const auto [lowest, highest] = std::minmax_element(tops.begin(), tops.end());
  EXPECT_GT(*highest - *lowest, 80) << "the swell's shape";

  // The threshold line across the plot at the dragged threshold.
  const int line = static_cast<int>(ThresholdY(norm));
  EXPECT_GT(LineColumns(image, line), (kPlot.W() - 10) * 9 / 10) << "row " << line;

  // The navigator: the recorded part filled, and the time window's brackets along its top.
  int navigatorFill = 0;
  for (int x = kNavigator.L; x < kNavigator.R; ++x)
    for (int y = kNavigator.T; y < kNavigator.B; ++y)
      navigatorFill += IsFill(image.At(x, y)) ? 1 : 0;
  EXPECT_GT(navigatorFill, 200);
  int bracket = 0;
  for (int x = kNavigator.L; x < kNavigator.R; ++x)
    bracket += image.At(x, kNavigator.T + 1) == 0xa6a6a6u ? 1 : 0;
  EXPECT_GT(bracket, kNavigator.W() / 2);
}

// The host's pattern behind the cracks a user saw in the fill: 48 kHz cycles of 1024 samples
// on an audio thread of their own at the pace of real time, each cycle split where the
// Threshold's automation has a point (the parameter set before each part), a slow sine sweep
// that swells, the editor on its default views and idled at about 60 Hz. Every eighth cycle
// from the second second on, the audio waits while a frame is drawn and looked at (so the
// frames looked at follow from the audio driven, not from how fast the idles come), and then
// keeps its pace from where it stopped: each column of the plot's fill reaches
// the highest level of the history over the time the column spans, computed here from the
// audio itself. Below 25 Hz the 5 ms points of a sine miss its crests now and then, and a
// column that took only the points starting in it was notched by 3 to 5 pixels where the
// point running over from its neighbour held the crest.
TEST_F(LoudnessWindowTest, AnAutomatedSweepLeavesNoCrackInTheFill)
{
  constexpr double kRate = 48000.0;
  constexpr int32_t kCycle = 1024;
  constexpr size_t kPointLength = 240;  // 5 ms at this rate
  AnnounceBlocks(kCycle);
  const double seconds = 8.0;
  const size_t frames = static_cast<size_t>(kRate * seconds);
  std::vector<float> audio(frames);
  double phase = 0.0;
  for (size_t i = 0; i < frames; ++i)
  {
    const double t = static_cast<double>(i) / kRate;
    const double hz = 16.0 * std::pow(4.0, t / seconds);  // 16 Hz to 64 Hz
    const double dB = -24.0 + 20.0 * t / seconds;         // swelling from -24 to -4 dB
    audio[i] = static_cast<float>(std::pow(10.0, dB / 20.0) * std::sin(phase));
    phase += 2.0 * M_PI * hz / kRate;
  }
  std::vector<double> points;  // the level of each point: its peak in dB
  for (size_t at = 0; at + kPointLength <= frames; at += kPointLength)
  {
    float peak = 0.0f;
    for (size_t i = at; i < at + kPointLength; ++i)
      peak = std::max(peak, std::fabs(audio[i]));
    points.push_back(20.0 * std::log10(std::max(static_cast<double>(peak), 1e-9)));
  }

  // The cycles at which the audio waits for a look.
  constexpr size_t kLookEvery = 8;
  const size_t firstLook = static_cast<size_t>(kRate * 2) / kCycle + 1;
  const size_t cycles = frames / kCycle;
  const int looks = static_cast<int>((cycles - 1 - firstLook) / kLookEvery + 1);

  std::mutex mutex;
  std::condition_variable changed;
  bool paused = false, finished = false;
  size_t played = 0;  // frames processed, read while the audio is paused
  std::thread host([&] {
    std::vector<float> outLeft(kCycle), outRight(kCycle);
    AEffect* effect = mPlugin.Effect();
    uint32_t random = 11;
    auto start = std::chrono::steady_clock::now();
    for (size_t cycle = 0, at = 0; cycle < cycles; ++cycle, at += kCycle)
    {
      if (cycle >= firstLook && (cycle - firstLook) % kLookEvery == 0)
      {
        const auto waited = std::chrono::steady_clock::now();
        std::unique_lock<std::mutex> lock(mutex);
        played = at;
        paused = true;
        changed.notify_all();
        changed.wait(lock, [&] { return !paused; });
        start += std::chrono::steady_clock::now() - waited;
      }
      int32_t done = 0;
      while (done < kCycle)
      {
        random = random * 1664525u + 1013904223u;
        const int32_t part = std::min<int32_t>(kCycle - done,
                                               1 + static_cast<int32_t>(random >> 23));
        const double t = static_cast<double>(at + static_cast<size_t>(done)) / kRate;
        mPlugin.SetParameter(kThreshold, static_cast<float>(0.55 + 0.3 * std::sin(t * 1.3)));
        float* ins[] = {audio.data() + at + done, audio.data() + at + done};
        float* outs[] = {outLeft.data(), outRight.data()};
        effect->processReplacing(effect, ins, outs, part);
        done += part;
      }
      std::this_thread::sleep_until(
          start + std::chrono::microseconds(static_cast<int64_t>((at + kCycle) * 1e6 / kRate)));
    }
    std::lock_guard<std::mutex> lock(mutex);
    finished = true;
    changed.notify_all();
  });

  // The view counts its points from the ten seconds of silence it starts with. Point n lasts
  // from n to n + 1 in point units and stands at x = anchor + n / perColumn, the newest at the
  // plot's right edge (moved by less than half a pixel so that columns stay whole); the
  // default time window shows 1200 points.
  const double silence = 2000.0;
  const double perColumn = 1200.0 / kPlot.W();
  int cracked = 0, looked = 0;
  for (;;)
  {
    Idle();
    size_t at = 0;
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (finished)
        break;
      if (!paused)
        continue;
      at = played;
    }
    IdleFor(2);  // a frame of every point recorded so far (an idle may come before a tick)
    ++looked;
    const ScreenImage image = Screen();
    if (looked == 20)
      image.WritePng(VORSINT_TEST_OUTPUT_DIR "/loudness_sweep.png");
    const double newest = silence + static_cast<double>(at / kPointLength) - 1.0;
    const double anchor = std::round(kPlot.R - newest / perColumn);
    for (int x = kPlot.L + 3; x < kPlot.R - 3; ++x)
    {
      // The points whose time reaches into the column.
      const double c = x - anchor;
      double dB = -200.0;
      for (double n = std::floor(c * perColumn); n < (c + 1.0) * perColumn; n += 1.0)
        if (n + 1.0 > c * perColumn && n >= silence && n <= newest)
          dB = std::max(dB, points[static_cast<size_t>(n - silence)]);
      const double top = kPlot.T + (2.0 - dB) / 26.0 * 305.0;
      // Below the anti-aliased row of its top, the column is filled down to the plot's
      // bottom (or under the threshold line).
      for (int y = std::max(static_cast<int>(std::ceil(top)) + 1, static_cast<int>(kPlot.T));
           y < kPlot.B - 1; ++y)
        if (!IsColoured(image.At(x, y)) && !IsLightGrey(image.At(x, y)))
        {
          if (cracked++ < 10)
            ADD_FAILURE() << "frame " << looked << ": column " << x << " bare at row " << y
                          << " under its level's row " << top;
          if (cracked == 1)
            image.WritePng(VORSINT_TEST_OUTPUT_DIR "/loudness_crack.png");
          break;
        }
    }
    std::lock_guard<std::mutex> lock(mutex);
    paused = false;
    changed.notify_all();
  }
  host.join();
  EXPECT_EQ(looked, looks);
  EXPECT_EQ(cracked, 0) << "in " << looked << " frames looked at";
}

}  // namespace
