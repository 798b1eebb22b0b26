// The built Vorsint.so in a host window on a private Xvfb, with audio played through its
// process callback: the meter follows the level and stands still on a steady sine, a drag on
// the Knee view sets the threshold as the host sees it, a click on a strip button moves its
// dot, each panel shows each of its five views, and the Spectrum view chosen in silence shows
// no band from its first drawing on.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <X11/X.h>

#include "tests/editor/EditPattern.h"
#include "tests/support/EditorPlaces.h"
#include "tests/x11/OpenEditorTest.h"

namespace
{

constexpr int kW = 950;
constexpr int kH = 400;
constexpr int kThreshold = 1;
// The meter's level column and the centres of the left Knee view's "L" and "L + R" buttons.
const IRECT kLevelColumn{134, 57, 161, 362};
using editor_places::kStripY;
constexpr int kLeftButtonX = editor_places::StripButtonX(0, editor_places::kLeftButton);
constexpr int kBothButtonX = editor_places::StripButtonX(0, editor_places::kBothButton);

class AnalysisWindowTest : public OpenEditorTest
{
protected:
  AnalysisWindowTest() : OpenEditorTest(VORSINT_PLUGIN_PATH, kW, kH) {}

  // Plays a square wave of the given amplitude.
  void Play(float amplitude, int idles)
  {
    OpenEditorTest::Play(idles, [amplitude](float* left, float* right, int32_t n) {
      for (int32_t i = 0; i < n; ++i)
        left[i] = right[i] = (i / 16) % 2 ? amplitude : -amplitude;
    });
  }

  // A sine of the given frequency and amplitude, its phase running on from block to block.
  void PlaySine(double hz, float amplitude, int idles)
  {
    OpenEditorTest::Play(idles, [&](float* left, float* right, int32_t n) {
      for (int32_t i = 0; i < n; ++i, ++position)
        left[i] = right[i] = amplitude *
                             static_cast<float>(std::sin(2.0 * M_PI * hz * position / kSampleRate));
    });
  }

  // Pixels of the level column lit by the green peak bar or the yellow RMS bar.
  int LitLevelPixels()
  {
    int lit = 0;
    for (uint32_t p : Screen().Region(kLevelColumn))
    {
      const int g = (p >> 8) & 0xff, b = p & 0xff;
      if (g > 150 && b < 100)
        ++lit;
    }
    return lit;
  }

  // The topmost row of the level column's left edge (clear of the centred tick labels) lit
  // by the peak bar or its hold line (green), or by the RMS bar (yellow); the column's
  // bottom when none is.
  static int BarTop(const ScreenImage& shot, bool rms)
  {
    const int x = kLevelColumn.L + 1;
    for (int y = kLevelColumn.T; y < kLevelColumn.B; ++y)
    {
      const uint32_t p = shot.At(x, y);
      const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
      if (b < 100 && g > 150 && (rms ? r > 200 : r < 100))
        return y;
    }
    return kLevelColumn.B;
  }

  int64_t position = 0;
};

TEST_F(AnalysisWindowTest, TheMeterRisesWithAFullScaleInput)
{
  Play(0.0f, 30);
  const int quiet = LitLevelPixels();
  Play(1.0f, 30);
  const int loud = LitLevelPixels();
  Screen().WritePng(VORSINT_TEST_OUTPUT_DIR "/analysis_window_loud.png");
  EXPECT_LT(quiet, 200);
  // Full scale fills the column up to 0 dB: 40 of its 44 dB.
  EXPECT_GT(loud, kLevelColumn.W() * kLevelColumn.H() * 3 / 4);
}

// A steady sine, -10 dBFS at 1 kHz: twelve screenshots 20 ms apart show the tops of the peak
// bar and of the RMS bar where they were, give or take a pixel.
TEST_F(AnalysisWindowTest, TheMeterStandsStillOnASteadySine)
{
  PlaySine(1000.0, std::pow(10.0f, -10.0f / 20.0f), 60);
  std::vector<int> peakTops, rmsTops;
  auto next = std::chrono::steady_clock::now();
  for (int shot = 0; shot < 12; ++shot)
  {
    next += std::chrono::milliseconds(20);
    PlaySine(1000.0, std::pow(10.0f, -10.0f / 20.0f), 1);
    std::this_thread::sleep_until(next);
    const ScreenImage image = Screen();
    ASSERT_FALSE(image.pixels.empty());
    if (shot == 0)
      image.WritePng(VORSINT_TEST_OUTPUT_DIR "/analysis_window_steady_sine.png");
    peakTops.push_back(BarTop(image, false));
    rmsTops.push_back(BarTop(image, true));
  }
  const auto spread = [](const std::vector<int>& tops) {
    return *std::max_element(tops.begin(), tops.end()) -
           *std::min_element(tops.begin(), tops.end());
  };
  EXPECT_LE(spread(peakTops), 1) << ::testing::PrintToString(peakTops);
  EXPECT_LE(spread(rmsTops), 1) << ::testing::PrintToString(rmsTops);
  // Both bars stand in the column, the RMS bar 3 dB (about 21 pixels) below the peak.
  EXPECT_LT(peakTops[0], kLevelColumn.B - 100);
  EXPECT_NEAR(rmsTops[0] - peakTops[0], 21, 4);
}

TEST_F(AnalysisWindowTest, ADragOnTheKneeViewSetsTheThreshold)
{
  const float before = mPlugin.GetParameter(kThreshold);
  mPlugin.Host().ClearRecord();
  Drag(400, 200, 30, 0, 6);
  // 30 pixels of the 300 that span the threshold's range.
  EXPECT_NEAR(mPlugin.GetParameter(kThreshold), before + 0.1f, 1e-4f);
  // One edit of the Threshold alone: begin-edit, the automates, end-edit.
  const std::vector<VstHost::Call> calls = EditCalls(mPlugin.Host());
  EXPECT_TRUE(edit_pattern::IsOneEdit(calls, kThreshold));
  EXPECT_EQ(edit_pattern::EditWord(calls, kThreshold).size(), calls.size());
}

// A wheel notch up over the Knee view lowers the ratio by 0.002 of its range, as one edit.
TEST_F(AnalysisWindowTest, AWheelTurnOnTheKneeViewIsOneEditOfTheRatio)
{
  const int kRatio = 2;
  const float before = mPlugin.GetParameter(kRatio);
  mPlugin.Host().ClearRecord();
  mDesk->MoveTo(400, 200);
  IdleFor(1);
  mDesk->Click(Button4);
  ASSERT_TRUE(IdleUntil([&] { return EditCalls(mPlugin.Host()).size() >= 3; }));
  EXPECT_NEAR(mPlugin.GetParameter(kRatio), before - 0.002f, 1e-6f);
  const std::vector<VstHost::Call> calls = EditCalls(mPlugin.Host());
  EXPECT_TRUE(edit_pattern::IsOneEdit(calls, kRatio, 1));
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(AnalysisWindowTest, AClickOnAStripButtonMovesItsDot)
{
  const auto dark = [](uint32_t p) { return ((p >> 8) & 0xff) < 0x60; };
  ScreenImage before = Screen();
  ASSERT_FALSE(dark(before.At(kLeftButtonX, kStripY)));
  ASSERT_TRUE(dark(before.At(kBothButtonX, kStripY)));
  mDesk->MoveTo(kLeftButtonX, kStripY);
  IdleFor(1);
  mDesk->Click(1);
  IdleFor(4);
  ScreenImage after = Screen();
  EXPECT_TRUE(dark(after.At(kLeftButtonX, kStripY)));
  EXPECT_FALSE(dark(after.At(kBothButtonX, kStripY)));
}

}  // namespace

namespace
{

// Both panels through their five views with music-like audio playing: every view draws
// something of its own, and a panel's choice leaves the other panel alone.
TEST_F(AnalysisWindowTest, EachPanelShowsEachOfItsViews)
{
  using namespace editor_places;
  const char* names[] = {"knee", "loudness", "spectrum", "scope", "waveform"};  // menu order
  const IRECT panels[] = {{210, 32, 565, 385}, {580, 32, 935, 385}};
  for (int panel = 0; panel < 2; ++panel)
  {
    std::vector<std::vector<uint32_t>> shots;
    // The other panel's view menu header names its view.
    const IRECT otherHeader(panels[1 - panel].L + 3, 35, panels[1 - panel].L + 100, 53);
    const std::vector<uint32_t> otherBefore = Screen().Region(otherHeader);
    for (int view = 0; view < 5; ++view)
    {
      SCOPED_TRACE(std::string(panel ? "right " : "left ") + names[view]);
      mDesk->MoveTo(kViewMenuX[panel], kViewMenuHeaderY);
      Play(0.5f, 1);
      mDesk->Click(1);
      Play(0.5f, 12);
      mDesk->MoveTo(kViewMenuX[panel], ViewRowY(static_cast<View>(view)));
      Play(0.5f, 1);
      mDesk->Click(1);
      Play(0.5f, 40);  // the menu closes, the view fills with the audio
      const ScreenImage shot = Screen();
      shot.WritePng(std::string(VORSINT_TEST_OUTPUT_DIR) + "/view_" + (panel ? "right_" : "left_") +
                    names[view] + ".png");
      // Below the menu's header: the view's own picture.
      const IRECT below(panels[panel].L + 3, 60, panels[panel].R - 3, 365);
      const std::vector<uint32_t> pixels = shot.Region(below);
      const std::set<uint32_t> colours(pixels.begin(), pixels.end());
      EXPECT_GT(colours.size(), 8u) << "not blank";
      for (const std::vector<uint32_t>& earlier : shots)
        EXPECT_TRUE(pixels != earlier) << "distinct from the views before";
      shots.push_back(pixels);
    }
    // The other panel kept its view.
    EXPECT_TRUE(Screen().Region(otherHeader) == otherBefore);
  }
}

}  // namespace

namespace
{

// The left panel's Spectrum view chosen from its menu while silence plays: no drawing from the
// choice on shows a band above the floor (no curve green in the plot), where the curve used
// to start as a wall along the top and fall for a second.
TEST_F(AnalysisWindowTest, TheSpectrumChosenInSilenceShowsNoBand)
{
  using namespace editor_places;
  // The plot right of the closing menu, whose chosen row is green too.
  const IRECT plot{320, 35, 562, 352};
  const auto curvePixels = [&](const ScreenImage& image) {
    int green = 0;
    for (uint32_t p : image.Region(plot))
      green += (((p >> 8) & 0xff) > 150 && ((p >> 16) & 0xff) < 100) ? 1 : 0;
    return green;
  };
  mDesk->MoveTo(kViewMenuX[0], kViewMenuHeaderY);
  Play(0.0f, 1);
  mDesk->Click(1);
  Play(0.0f, 25);
  mDesk->MoveTo(kViewMenuX[0], ViewRowY(kSpectrum));
  Play(0.0f, 1);
  mDesk->Click(1);
  for (int idle = 0; idle < 40; ++idle)
  {
    Play(0.0f, 1);
    const ScreenImage shot = Screen();
    ASSERT_FALSE(shot.pixels.empty());
    if (idle == 0)
      shot.WritePng(VORSINT_TEST_OUTPUT_DIR "/analysis_window_spectrum_chosen.png");
    ASSERT_EQ(curvePixels(shot), 0) << "idle " << idle;
  }
}

}  // namespace
