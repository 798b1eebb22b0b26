// The built Vorsint.so loaded as a Linux host loads it, its editor in a window on a private
// Xvfb, the right panel on its Loudness view: a threshold drag with real X input reaches the
// host and the Threshold knob and value box; drums show the same bursts whatever blocks the
// host splits them into; and after a few seconds of plughost's audio the screenshot shows the
// history, the threshold line and the navigator.

#include <gtest/gtest.h>

#include <cairo.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/graphics/IRECT.h"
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
  // Automates of the Threshold only: the view brackets no edit with begin and end.
  const std::vector<VstHost::Call> calls = EditCalls(mPlugin.Host());
  ASSERT_FALSE(calls.empty());
  for (const VstHost::Call& call : calls)
  {
    EXPECT_EQ(call.opcode, audioMasterAutomate);
    EXPECT_EQ(call.index, kThreshold);
  }
  EXPECT_NEAR(calls.back().opt, expected, 1e-5);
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
  // Only automates of the Threshold; the last one is where the line stands.
  EXPECT_EQ(output.find("begin edit"), std::string::npos) << output;
  const size_t last = output.rfind("automate 1 ");
  ASSERT_NE(last, std::string::npos) << output;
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

}  // namespace
