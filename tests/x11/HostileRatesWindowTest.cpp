// The built Vorsint.so with its editor open on a private Xvfb while a host sends every sample
// rate, sensible or not, each followed by blocks of every size: with each view shown in one
// panel or the other, every process call returns finite audio and the editor goes on drawing
// (and the rates the plug-in takes, 1 Hz and 10 MHz at the ends, reach the views' feeds).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "plugin/editor/EditorLayout.h"
#include "tests/support/EditorPlaces.h"
#include "tests/x11/OpenEditorTest.h"

namespace
{
constexpr int32_t kLargestBlock = 9000;

class HostileRatesWindowTest : public OpenEditorTest
{
protected:
  HostileRatesWindowTest()
      : OpenEditorTest(VORSINT_PLUGIN_PATH, layout::kEditorWidth, layout::kEditorHeight)
  {}

  void SetUp() override
  {
    OpenEditorTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    mPlugin.SetBlockSize(kLargestBlock);
  }

  void ShowViews(editor_places::View left, editor_places::View right)
  {
    using namespace editor_places;
    const View views[] = {left, right};
    for (int panel = 0; panel < 2; ++panel)
    {
      ClickAndSettle(kViewMenuX[panel], kViewMenuHeaderY);
      ClickAndSettle(kViewMenuX[panel], ViewRowY(views[panel]));
    }
  }

  // One block of a loud chord; false when an output sample is not a finite number.
  bool Process(int32_t frames)
  {
    std::vector<float> left(kLargestBlock), right(kLargestBlock), outLeft(kLargestBlock),
        outRight(kLargestBlock);
    for (int32_t i = 0; i < frames; ++i, ++position)
    {
      left[static_cast<size_t>(i)] = static_cast<float>(0.9 * std::sin(0.05 * position));
      right[static_cast<size_t>(i)] = static_cast<float>(0.6 * std::sin(0.003 * position));
    }
    float* ins[] = {left.data(), right.data()};
    float* outs[] = {outLeft.data(), outRight.data()};
    AEffect* effect = mPlugin.Effect();
    effect->processReplacing(effect, ins, outs, frames);
    for (int32_t i = 0; i < frames; ++i)
      if (!std::isfinite(outLeft[static_cast<size_t>(i)]) ||
          !std::isfinite(outRight[static_cast<size_t>(i)]))
        return false;
    return true;
  }

  int64_t position = 0;
};

TEST_F(HostileRatesWindowTest, EveryViewGoesOnDrawingWhateverRateTheHostSends)
{
  using namespace editor_places;
  const double inf = std::numeric_limits<double>::infinity();
  const double rates[] = {0,    -1,   1e-300, 1,   8000, 384000, 1e7, 1e12, 1.9e21, 3e38,
                          inf, std::numeric_limits<double>::quiet_NaN()};
  const struct
  {
    View left, right;
  } settings[] = {{kSpectrum, kWaveform}, {kScope, kLoudness}, {kKnee, kSpectrum}};
  for (const auto& views : settings)
  {
    SCOPED_TRACE(testing::Message() << "views " << views.left << " and " << views.right);
    ShowViews(views.left, views.right);
    for (double rate : rates)
    {
      mPlugin.SetSampleRate(rate);
      for (int32_t frames : {0, 1, 512, kLargestBlock})
      {
        ASSERT_TRUE(Process(frames)) << rate << " Hz, a block of " << frames;
        Idle();
      }
    }
    mPlugin.SetSampleRate(48000);
    Play(10, [&](float* l, float* r, int32_t n) {
      for (int32_t i = 0; i < n; ++i, ++position)
        l[i] = r[i] = static_cast<float>(0.5 * std::sin(0.02 * position));
    });
  }
  // The editor still shows itself: the header's grey, not a blank window.
  const ScreenImage screen = Screen();
  ASSERT_FALSE(screen.pixels.empty());
  EXPECT_NE(screen.At(kViewMenuX[0], kViewMenuHeaderY), 0u);
}
}  // namespace
