// The built Vorsint.so in a host window on a private Xvfb, with audio played through its
// process callback: the meter follows the level, a drag on the Knee view sets the threshold
// as the host sees it, a click on a strip button moves its dot, and each panel shows each of
// its five views.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tests/support/EditorPlaces.h"
#include "tests/x11/OpenEditorTest.h"

namespace
{

constexpr int kW = 950;
constexpr int kH = 400;
constexpr int kThreshold = 1;
// The meter's level column and the centres of the left Knee view's "L" and "L + R" buttons.
const IRECT kLevelColumn{134, 57, 161, 362};
constexpr int kStripY = 377;
constexpr int kLeftButtonX = 234, kBothButtonX = 376;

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

TEST_F(AnalysisWindowTest, ADragOnTheKneeViewSetsTheThreshold)
{
  const float before = mPlugin.GetParameter(kThreshold);
  mPlugin.Host().ClearRecord();
  Drag(400, 200, 30, 0, 6);
  // 30 pixels of the 300 that span the threshold's range.
  EXPECT_NEAR(mPlugin.GetParameter(kThreshold), before + 0.1f, 1e-4f);
  const std::vector<VstHost::Call> calls = EditCalls(mPlugin.Host());
  ASSERT_FALSE(calls.empty());
  for (const VstHost::Call& call : calls)
  {
    EXPECT_EQ(call.opcode, audioMasterAutomate);
    EXPECT_EQ(call.index, kThreshold);
  }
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
  const char* names[] = {"knee", "loudness", "spectrum", "scope", "waveform"};   // menu order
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
      Play(0.5f, 40);   // the menu closes, the view fills with the audio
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
