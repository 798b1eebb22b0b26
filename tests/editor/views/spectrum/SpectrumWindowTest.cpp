// The built Vorsint.so in a host window on a private Xvfb, opened at 48 kHz with blocks of
// 256: the left view menu switches to "Spectrum", a 1 kHz sine's curve peaks at the 1 kHz grid
// line, and a click on "OUT" shows the output copy.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/EditorPlaces.h"
#include "tests/x11/OpenEditorTest.h"

namespace
{

constexpr int kW = 950;
constexpr int kH = 400;
constexpr int kGain = 0, kRatio = 2;
// The left panel's view menu (header, then the "Spectrum" row) and its Spectrum view: the
// plot, the 1 kHz grid line (20 Hz to 22050 Hz across the plot, logarithmic) and "OUT".
constexpr int kMenuX = editor_places::kViewMenuX[0], kMenuHeaderY = editor_places::kViewMenuHeaderY;
constexpr int kSpectrumRowY = editor_places::ViewRowY(editor_places::kSpectrum);
const IRECT kPlot{213, 35, 562, 352};
const double kGridX1k = kPlot.L +
                        std::log10(1000.0 / 20.0) / std::log10(22050.0 / 20.0) * kPlot.W();
constexpr int kOutX = 518, kStripY = 377;

bool IsCurveGreen(uint32_t p) { return ((p >> 8) & 0xff) > 150 && ((p >> 16) & 0xff) < 100; }

class SpectrumWindowTest : public OpenEditorTest
{
protected:
  SpectrumWindowTest() : OpenEditorTest(VORSINT_PLUGIN_PATH, kW, kH) {}

  void SetUp() override
  {
    OpenEditorTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    ClickAndSettle(kMenuX, kMenuHeaderY);
    ClickAndSettle(kMenuX, kSpectrumRowY);
  }

  // A full-scale 1 kHz sine in both channels.
  void PlaySine(int idles)
  {
    Play(idles, [&](float* left, float* right, int32_t n) {
      for (int32_t i = 0; i < n; ++i)
        left[i] = right[i] = static_cast<float>(
            std::sin(2.0 * M_PI * 1000.0 * position++ / kSampleRate));
    });
  }

  // The plot's topmost curve pixel in column x (the plot bottom when there is none).
  static int CurveTop(const ScreenImage& image, int x)
  {
    for (int y = kPlot.T; y < kPlot.B; ++y)
      if (IsCurveGreen(image.At(x, y)))
        return y;
    return kPlot.B;
  }

  static int CurvePeakX(const ScreenImage& image)
  {
    int best = kPlot.L + 1;
    for (int x = best; x < kPlot.R - 1; ++x)
      if (CurveTop(image, x) < CurveTop(image, best))
        best = x;
    return best;
  }

  int64_t position = 0;
};

TEST_F(SpectrumWindowTest, ASineCurvePeaksAtItsGridLineAndOutShowsTheOutput)
{
  // No compression, and the output 24 dB below the input.
  mPlugin.SetParameter(kRatio, 0.0f);
  mPlugin.SetParameter(kGain, 0.0f);
  // Long enough for three frames to fill the averages.
  PlaySine(30);
  const ScreenImage in = Screen();
  ASSERT_FALSE(in.pixels.empty());
  EXPECT_TRUE(in.WritePng(std::string(VORSINT_TEST_OUTPUT_DIR) + "/spectrum_window_in.png"));
  const int peakX = CurvePeakX(in);
  EXPECT_NEAR(peakX, kGridX1k, 2.0);
  const int inTop = CurveTop(in, peakX);
  EXPECT_LT(inTop, kPlot.B - kPlot.H() / 2) << "a full-scale sine stands in the upper half";

  ClickAndSettle(kOutX, kStripY);
  PlaySine(100);
  const ScreenImage out = Screen();
  EXPECT_TRUE(out.WritePng(std::string(VORSINT_TEST_OUTPUT_DIR) + "/spectrum_window_out.png"));
  EXPECT_NEAR(CurvePeakX(out), kGridX1k, 2.0);
  // 24 of the plot's 100 dB lower.
  EXPECT_NEAR(CurveTop(out, peakX) - inTop, 0.24 * kPlot.H(), 6.0);
}

}  // namespace
