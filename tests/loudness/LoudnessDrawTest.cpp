// What the Loudness view draws on the left panel: the history's shape in the plot under the
// threshold line, the whole history in the navigator with the time window's brackets, the
// scale bar and the "Hold" button. Pictures are saved next to the test program.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "tests/loudness/LoudnessFixture.h"

namespace
{
using loudness_test::LoudnessFixture;
using LOTC = LoudnessOverTimeControl;

constexpr uint32_t kPlotGrey = 0x2e2e2e;   // 0.18

int Red(uint32_t rgb) { return static_cast<int>(rgb >> 16 & 0xff); }
int Green(uint32_t rgb) { return static_cast<int>(rgb >> 8 & 0xff); }
int Blue(uint32_t rgb) { return static_cast<int>(rgb & 0xff); }
// The level fill below the threshold: level blue (28, 117, 186), never grey.
bool IsFill(uint32_t rgb) { return Blue(rgb) > 150 && Red(rgb) < 80; }

class LoudnessDraw : public LoudnessFixture
{
protected:
  // At 44.1 kHz / 1024 (430 points): the newest 215 blocks at -8 dB (value 0.75), the 215
  // before at -18 dB (value 0.5).
  void FeedSteps()
  {
    for (int i = 0; i < 215; ++i)
      ProcessValue(0.5);
    for (int i = 0; i < 215; ++i)
      ProcessValue(0.75);
    Tick();
  }

  // The plot y of a level in dB with the default dB window (-24 to +2 over 305 pixels).
  static double PlotY(double dB) { return 340.0 - (dB + 24.0) / 26.0 * 305.0; }
  // The navigator y, with the same window over its 24 pixels.
  static double NavigatorY(double dB) { return 367.0 - (dB + 24.0) / 26.0 * 24.0; }
  // The plot x of visible entry i of 258, and the navigator x of entry i of 430.
  static int PlotX(int i) { return static_cast<int>(std::lround(535.0 - i / 257.0 * 322.0)); }
  static int NavigatorX(int i) { return static_cast<int>(std::lround(535.0 - i / 429.0 * 322.0)); }
};

TEST_F(LoudnessDraw, HistoryThresholdAndNavigator)
{
  FeedSteps();
  SavePng("loudness_steps.png");

  // The plot: entries 0 to 214 at -8 dB, 215 to 257 at -18 dB; filled below, grey above.
  const struct
  {
    int entry;
    double dB;
  } columns[] = {{20, -8.0}, {100, -8.0}, {200, -8.0}, {230, -18.0}, {250, -18.0}};
  for (const auto& c : columns)
  {
    const int x = PlotX(c.entry);
    const int y = static_cast<int>(PlotY(c.dB));
    EXPECT_TRUE(IsFill(Rgb(x, y + 4))) << "below entry " << c.entry << ": " << std::hex << Rgb(x, y + 4);
    EXPECT_TRUE(IsFill(Rgb(x, 335))) << "bottom of entry " << c.entry;
    EXPECT_EQ(Rgb(x, y - 4), kPlotGrey) << "above entry " << c.entry;
  }

  // The threshold line at -6 dB (y 128.8, 1.5 pixels wide), light grey across the plot,
  // over the fill's empty part.
  for (int x : {220, 380, 530})
  {
    const uint32_t line = Rgb(x, 128);
    EXPECT_GT(Green(line), 170) << x;
    EXPECT_EQ(Red(line), Blue(line)) << x;
    EXPECT_EQ(Rgb(x, 124), kPlotGrey) << x;
  }

  // The navigator: all 430 entries, entry 0 at its right edge.
  for (int entry : {30, 150, 300, 400})
  {
    const double dB = entry < 215 ? -8.0 : -18.0;
    const int x = NavigatorX(entry);
    EXPECT_TRUE(IsFill(Rgb(x, static_cast<int>(NavigatorY(dB)) + 2))) << "navigator entry " << entry;
    EXPECT_EQ(Rgb(x, static_cast<int>(NavigatorY(dB)) - 2), kPlotGrey) << "navigator entry " << entry;
  }
  // Its brackets: from 341.8 (0.6 of the history) to 535, along its top and bottom edges.
  for (int y : {344, 366})
  {
    EXPECT_EQ(Rgb(440, y), 0xa6a6a6u) << y;
    EXPECT_NE(Rgb(300, y), 0xa6a6a6u) << y;
  }
  // The bracket ends reach down a quarter of the navigator's height.
  EXPECT_EQ(Rgb(341, 348), 0xa6a6a6u);
  EXPECT_NE(Rgb(341, 355), 0xa6a6a6u);
}

TEST_F(LoudnessDraw, ScaleBarAndHold)
{
  FeedSteps();
  // Label texts light on plot grey: "-36" centred 2/40 of the bar's height above its bottom
  // (y 324.75), "0" at 38/40 (y 50.25); nothing light half-way between two labels.
  const auto lightPixels = [this](int top, int bottom) {
    int light = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 541; x < 560; ++x)
        light += Green(Rgb(x, y)) > 110 ? 1 : 0;
    return light;
  };
  EXPECT_GT(lightPixels(320, 330), 5);
  EXPECT_GT(lightPixels(46, 55), 5);
  EXPECT_EQ(lightPixels(290, 296), 0);
  // The dB window's brackets: top at +2 dB (y 35), bottom at -24 dB (y 233.25).
  EXPECT_EQ(Rgb(540, 233), 0xa6a6a6u);
  EXPECT_EQ(Rgb(560, 233), 0xa6a6a6u);
  EXPECT_EQ(Rgb(539, 150), 0xa6a6a6u);

  // "Hold": light grey while off, yellow while on.
  EXPECT_EQ(Rgb(540, 345), 0xb3b3b3u);
  graphics->OnMouseDown(550, 355, IMouseMod());
  graphics->OnMouseUp(550, 355, IMouseMod());
  Tick();
  EXPECT_EQ(Rgb(540, 345), 0xffe535u);
  SavePng("loudness_hold.png");
}

// A narrow window over a short history (blocks of 8192: 53 points) still shows three points
// across the whole plot; the navigator's brackets close in on the window.
TEST_F(LoudnessDraw, ANarrowWindowOverAShortHistory)
{
  for (int i = 0; i < 60; ++i)
    ProcessValue(0.75, 8192);
  View().SetTimeWindow({0.5, 0.51});
  Tick();
  EXPECT_EQ(View().HistoryLength(), 53);
  const LOTC::VisibleSlice slice = View().Visible();
  EXPECT_EQ(slice.count, LOTC::kMinPoints);
  EXPECT_EQ(slice.first, 26);
  for (int x : {215, 374, 533})
    EXPECT_TRUE(IsFill(Rgb(x, static_cast<int>(PlotY(-8.0)) + 4))) << x;
  SavePng("loudness_narrow.png");
}

// Dense histories are drawn too: 7,500 points at 96 kHz / 128 fill the same shape.
TEST_F(LoudnessDraw, ADenseHistory)
{
  AEffect* effect = plug->GetEffect();
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 96000.0f);
  for (int i = 0; i < 7500; ++i)
    ProcessValue(i < 3750 ? 0.5 : 0.75, 128);
  Tick();
  EXPECT_EQ(View().HistoryLength(), 7500);
  for (int entry : {200, 3000})
  {
    const int x = static_cast<int>(std::lround(535.0 - entry / 4499.0 * 322.0));
    EXPECT_TRUE(IsFill(Rgb(x, static_cast<int>(PlotY(-8.0)) + 4))) << entry;
    EXPECT_EQ(Rgb(x, static_cast<int>(PlotY(-8.0)) - 4), kPlotGrey) << entry;
  }
  const int older = static_cast<int>(std::lround(535.0 - 4200 / 4499.0 * 322.0));
  EXPECT_EQ(Rgb(older, static_cast<int>(PlotY(-18.0)) - 4), kPlotGrey);
  EXPECT_TRUE(IsFill(Rgb(older, static_cast<int>(PlotY(-18.0)) + 4)));
  SavePng("loudness_dense.png");
}

}  // namespace
