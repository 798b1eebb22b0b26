// The built Vorsint.so loaded as a Linux host loads it, its editor in a host window on a
// private Xvfb, the views chosen with the view menus and audio played through the process
// callback: the Scope's cloud of a left-only sine lies on its left diagonal, the Waveform
// shows a curve, and after a click on "Hold" the curve stays while the audio changes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/IRECT.h"
#include "tests/editor/views/scope/CloudShape.h"
#include "tests/support/EditorPlaces.h"
#include "tests/x11/OpenEditorTest.h"

namespace
{

constexpr int kW = 950;
constexpr int kH = 400;
// The view menus' headers and the rows of "Scope" and "Waveform".
using namespace editor_places;
constexpr int kLeftMenuX = kViewMenuX[0], kRightMenuX = kViewMenuX[1], kHeaderY = kViewMenuHeaderY;
constexpr int kScopeRowY = ViewRowY(kScope), kWaveformRowY = ViewRowY(kWaveform);
// The right Waveform's plot below its menu, and its "Hold" button.
const IRECT kWaveformPlot{590, 155, 930, 336};
constexpr int kHoldX = 920, kHoldY = 355;

bool Green(uint32_t p)
{
  const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff;
  return g > r + 40;
}

int GreenPixels(const ScreenImage& image, const IRECT& r)
{
  int n = 0;
  for (uint32_t p : image.Region(r))
    n += Green(p) ? 1 : 0;
  return n;
}

class ScopeWindowTest : public OpenEditorTest
{
protected:
  ScopeWindowTest() : OpenEditorTest(VORSINT_PLUGIN_PATH, kW, kH) {}

  void SetUp() override
  {
    OpenEditorTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    ClickAndSettle(kLeftMenuX, kHeaderY);
    ClickAndSettle(kLeftMenuX, kScopeRowY);
    ClickAndSettle(kRightMenuX, kHeaderY);
    ClickAndSettle(kRightMenuX, kWaveformRowY);
  }

  // Plays a sine on the left channel only.
  void Play(double amplitude, double step, int idles)
  {
    OpenEditorTest::Play(idles, [&](float* left, float* right, int32_t n) {
      for (int32_t i = 0; i < n; ++i)
      {
        left[i] = static_cast<float>(amplitude * std::sin(step * (phase++)));
        right[i] = 0.0f;
      }
    });
  }

  void Save(const ScreenImage& image, const char* name)
  {
    EXPECT_TRUE(image.WritePng(std::string(VORSINT_TEST_OUTPUT_DIR) + "/" + name)) << name;
  }

  long phase = 0;
};

TEST_F(ScopeWindowTest, LeftOnlySineLiesOnTheScopesLeftDiagonal)
{
  Play(0.4, 0.05, 20);
  const ScreenImage screen = Screen();
  Save(screen, "scope_window.png");
  ASSERT_FALSE(screen.pixels.empty());
  // Every green pixel of the scope lies on the left diagonal, on both sides of the centre.
  const scope_test::CloudShape cloud = scope_test::LeftDiagonalCloud(
      [&](int x, int y) { return screen.At(x, y); });
  EXPECT_GT(cloud.onDiagonal, 150);
  EXPECT_EQ(cloud.offDiagonal, 0);
  EXPECT_GT(cloud.upperLeft, 50);
  EXPECT_GT(cloud.lowerRight, 50);
}

TEST_F(ScopeWindowTest, HoldKeepsTheWaveformWhileTheAudioChanges)
{
  Play(0.8, 0.02, 20);
  const ScreenImage playing = Screen();
  Save(playing, "waveform_window.png");
  ASSERT_FALSE(playing.pixels.empty());
  EXPECT_GT(GreenPixels(playing, kWaveformPlot), 400) << "a curve";

  ClickAndSettle(kHoldX, kHoldY);
  const ScreenImage held = Screen();
  Play(0.3, 0.11, 20);  // other audio: the Scope follows it, the Waveform does not
  const ScreenImage later = Screen();
  Save(later, "waveform_window_held.png");
  EXPECT_EQ(later.Region(kWaveformPlot), held.Region(kWaveformPlot));
  EXPECT_NE(later.Region(IRECT(230, 60, 545, 340)), held.Region(IRECT(230, 60, 545, 340)));

  ClickAndSettle(kHoldX, kHoldY);
  Play(0.3, 0.11, 10);
  EXPECT_NE(Screen().Region(kWaveformPlot), held.Region(kWaveformPlot))
      << "released, it follows again";
}

}  // namespace
