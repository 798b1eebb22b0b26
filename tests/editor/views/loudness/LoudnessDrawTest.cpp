// What the Loudness view draws on the left panel: the history's shape in the plot under the
// threshold line, the whole history in the navigator with the time window's brackets, the
// scale bar and the "Hold" button; a level step without overshoot; and the same picture of
// the same audio at any rate and block length. Pictures are saved next to the test program.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/cairo/vcairo_context.h"
#include "platform/cairo/vcairo_font.h"
#include "platform/cairo/vcairo_text_painter.h"
#include "tests/editor/views/loudness/LoudnessFixture.h"

namespace
{
using loudness_test::LoudnessFixture;
using loudness_test::PeakForValue;
using LOTC = LoudnessOverTimeControl;

constexpr uint32_t kPlotGrey = 0x2e2e2e;  // 0.18
constexpr uint32_t kBracketGrey = 0xa6a6a6;

int Red(uint32_t rgb) { return static_cast<int>(rgb >> 16 & 0xff); }
int Green(uint32_t rgb) { return static_cast<int>(rgb >> 8 & 0xff); }
int Blue(uint32_t rgb) { return static_cast<int>(rgb & 0xff); }
// The level fill below the threshold: level blue (28, 117, 186), never grey.
bool IsFill(uint32_t rgb) { return Blue(rgb) > 150 && Red(rgb) < 80; }
// Any colour of the fill's gradient (blue, green, orange), against the greys around it.
bool IsColoured(uint32_t rgb)
{
  const int hi = std::max({Red(rgb), Green(rgb), Blue(rgb)}),
            lo = std::min({Red(rgb), Green(rgb), Blue(rgb)});
  return hi - lo > 40;
}

// The left panel's plot and navigator, and the places of times and levels in them with the
// default windows (6 of the 10 seconds; -24 to +2 dB).
constexpr int kPlotLeft = 213, kPlotRight = 535, kPlotTop = 35, kPlotBottom = 340;
double PlotY(double dB) { return 340.0 - (dB + 24.0) / 26.0 * 305.0; }
double NavigatorY(double dB) { return 367.0 - (dB + 24.0) / 26.0 * 24.0; }
int PlotX(double secondsAgo)
{
  return static_cast<int>(std::lround(535.0 - secondsAgo / 6.0 * 322.0));
}
int NavigatorX(double secondsAgo)
{
  return static_cast<int>(std::lround(535.0 - secondsAgo / 10.0 * 322.0));
}

class LoudnessDraw : public LoudnessFixture
{
protected:
  // At 44.1 kHz in blocks of 441: five seconds at -18 dB (value 0.5), then five at -8 dB
  // (value 0.75).
  void FeedSteps()
  {
    for (int i = 0; i < 500; ++i)
      ProcessValue(0.5, 441);
    for (int i = 0; i < 500; ++i)
      ProcessValue(0.75, 441);
    Tick();
  }

  // The process call as a host makes it, with buffers made once.
  void ProcessBlocks(const std::vector<double>& left, int32_t block)
  {
    std::vector<double> inL(static_cast<size_t>(block)), outL(inL.size()), outR(inL.size());
    double* ins[2] = {inL.data(), inL.data()};
    double* outs[2] = {outL.data(), outR.data()};
    for (size_t at = 0; at < left.size(); at += static_cast<size_t>(block))
    {
      std::copy(left.begin() + static_cast<std::ptrdiff_t>(at),
                left.begin() + static_cast<std::ptrdiff_t>(at + static_cast<size_t>(block)),
                inL.begin());
      plug->ProcessBlock(ins, outs, block);
    }
  }

  void SetRate(float rate)
  {
    AEffect* effect = plug->GetEffect();
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, rate);
  }

  // Columns of the plot in which the fill reaches above the row y (counting anti-aliased
  // edges).
  int ColumnsAbove(int y)
  {
    int columns = 0;
    for (int x = kPlotLeft + 1; x < kPlotRight; ++x)
      for (int row = kPlotTop + 1; row < y; ++row)
        if (IsColoured(Rgb(x, row)))
        {
          ++columns;
          break;
        }
    return columns;
  }
};

TEST_F(LoudnessDraw, HistoryThresholdAndNavigator)
{
  FeedSteps();
  SavePng("loudness_steps.png");

  // The plot: the newest five seconds at -8 dB, the sixth at -18 dB; filled below, grey above.
  const struct
  {
    double secondsAgo;
    double dB;
  } columns[] = {{0.2, -8.0}, {2.0, -8.0}, {4.8, -8.0}, {5.2, -18.0}, {5.9, -18.0}};
  for (const auto& c : columns)
  {
    const int x = PlotX(c.secondsAgo);
    const int y = static_cast<int>(PlotY(c.dB));
    EXPECT_TRUE(IsFill(Rgb(x, y + 4)))
        << "below, " << c.secondsAgo << " s ago: " << std::hex << Rgb(x, y + 4);
    EXPECT_TRUE(IsFill(Rgb(x, 335))) << "bottom, " << c.secondsAgo << " s ago";
    EXPECT_EQ(Rgb(x, y - 4), kPlotGrey) << "above, " << c.secondsAgo << " s ago";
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

  // The navigator: all ten seconds, the newest at its right edge.
  for (double secondsAgo : {0.5, 3.0, 7.0, 9.0})
  {
    const double dB = secondsAgo < 5.0 ? -8.0 : -18.0;
    const int x = NavigatorX(secondsAgo);
    EXPECT_TRUE(IsFill(Rgb(x, static_cast<int>(NavigatorY(dB)) + 2)))
        << "navigator, " << secondsAgo << " s ago";
    EXPECT_EQ(Rgb(x, static_cast<int>(NavigatorY(dB)) - 2), kPlotGrey)
        << "navigator, " << secondsAgo << " s ago";
  }
  // Its brackets: from 341.8 (0.6 of the history) to 535, along its top and bottom edges.
  for (int y : {344, 366})
  {
    EXPECT_EQ(Rgb(440, y), kBracketGrey) << y;
    EXPECT_NE(Rgb(300, y), kBracketGrey) << y;
  }
  // The bracket ends reach down a quarter of the navigator's height.
  EXPECT_EQ(Rgb(341, 348), kBracketGrey);
  EXPECT_NE(Rgb(341, 355), kBracketGrey);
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
  // The dB window's brackets: top at +2 dB (y 35), bottom at -24 dB (y 233.25), where the
  // "-24" label stands.
  EXPECT_EQ(Rgb(539, 150), kBracketGrey);
  EXPECT_EQ(Rgb(539, 233), kBracketGrey);
  EXPECT_EQ(Rgb(561, 233), kBracketGrey);
  // There the bracket's ends stop short of the label: from each side, the bracket, then two
  // columns of bare bar before the label's ink, in every row the end's line covers.
  for (int y = 232; y <= 234; ++y)
  {
    int x = 539;
    while (Rgb(x, y) != kPlotGrey && x < 550)
      ++x;
    EXPECT_EQ(Rgb(x + 1, y), kPlotGrey) << "left, row " << y;
    x = 561;
    while (Rgb(x, y) != kPlotGrey && x > 550)
      --x;
    EXPECT_EQ(Rgb(x - 1, y), kPlotGrey) << "right, row " << y;
  }
  SavePng("loudness_scale.png");

  // Each label is the text at size 8, as "Hold" beside it: the bar around its ink (its gap
  // included) is the label drawn alone on plot grey, pixel for pixel ("-24" has the bracket's
  // ends beside it).
  vcairo_context context(nullptr);
  context.load_font_file("/Library/Fonts/Futura.ttc");  // the stand-in the editor resolves
  vcairo_text_painter painter(&context);
  for (const char* label : {"-36", "-30", "-18", "-12", "-6", "0"})
  {
    SCOPED_TRACE(label);
    const double dB = std::atof(label);
    const double y = 35.0 + 305.0 - (dB + 38.0) / 40.0 * 305.0;
    const IRECT rect(538, static_cast<int>(y - 20), 562, static_cast<int>(y + 20));
    cairo_surface_t* alone = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 950, 400);
    cairo_t* cr = cairo_create(alone);
    cairo_set_source_rgb(cr, 0.18, 0.18, 0.18);
    cairo_paint(cr);
    cairo_set_source_rgba(cr, 0.8, 0.8, 0.8, 0.8);
    painter.draw_text(cr, label, rect, vcairo_text_painter::kCentre, vcairo_text_painter::kMiddle,
                      8.0);
    cairo_surface_flush(alone);
    const auto* pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(alone));
    const int stride = cairo_image_surface_get_stride(alone) / 4;
    int inked = 0, differ = 0;
    for (int py = rect.T + 8; py < rect.B - 8; ++py)
      for (int px = 541; px < 559; ++px)
      {
        const uint32_t expected = pixels[py * stride + px] & 0xffffffu;
        inked += expected != kPlotGrey;
        differ += Rgb(px, py) != expected;
      }
    EXPECT_GT(inked, 5);
    EXPECT_EQ(differ, 0);
    cairo_destroy(cr);
    cairo_surface_destroy(alone);
  }

  // "Hold": light grey while off, yellow while on.
  EXPECT_EQ(Rgb(540, 345), 0xb3b3b3u);
  graphics->OnMouseDown(550, 355, IMouseMod());
  graphics->OnMouseUp(550, 355, IMouseMod());
  Tick();
  EXPECT_EQ(Rgb(540, 345), 0xffe535u);
  SavePng("loudness_hold.png");
}

// Silence, then a tone peaking at -6 dBFS: the filled area rises to -6 dB and nowhere above
// it, in the narrowest window (a curve through 5 ms points eight pixels apart), in the
// default window and in the navigator.
TEST_F(LoudnessDraw, AStepNeverShowsMoreThanTheSignalHad)
{
  SetRate(48000.0f);
  std::vector<double> audio(48000 * 3, 0.0);
  for (size_t i = 48000 * 2; i < audio.size(); ++i)
    audio[i] = 0.5 * std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(i) / 48000.0);
  // The threshold under the dB window, so that only the fill is drawn near the tone's level.
  plug->Feeds().Curve().SetThreshold(-30.0);
  ProcessBlocks(audio, 480);
  const double peakDb = 20.0 * std::log10(0.5);  // -6.02 dB
  const int top = static_cast<int>(std::floor(PlotY(peakDb)));

  const struct
  {
    const char* name;
    FractionWindow window;
  } windows[] = {{"narrowest", {0.095, 0.115}}, {"default", {0.0, 0.6}}};
  for (const auto& w : windows)
  {
    View().SetTimeWindow(w.window);
    Tick();
    SavePng(std::string("loudness_step_") + w.name + ".png");
    EXPECT_EQ(ColumnsAbove(top), 0) << w.name;
    EXPECT_GT(ColumnsAbove(top + 2), 20) << w.name << ": the tone reaches -6 dB";
  }
  EXPECT_FALSE(View().PlotOutline().Smooth());
  View().SetTimeWindow({0.095, 0.115});
  Tick();
  EXPECT_TRUE(View().PlotOutline().Smooth());

  // The navigator: not above the tone's row either.
  const int navTop = static_cast<int>(std::floor(NavigatorY(peakDb)));
  for (int x = 214; x < 535; ++x)
    for (int y = 344; y < navTop; ++y)
      ASSERT_FALSE(IsColoured(Rgb(x, y))) << x << ", " << y;
}

// The same audio (a level stepping every 250 ms) at 44.1 kHz in blocks of 512 and at 192 kHz
// in blocks of 16: the same history, the same outlines (at most two vertices per pixel
// column) and the same picture, pixel for pixel. 10.24 seconds are whole blocks and whole
// points at both.
TEST_F(LoudnessDraw, TheSamePictureAtAnyRateAndBlockLength)
{
  const auto steps = [](double rate) {
    std::vector<double> audio(static_cast<size_t>(rate * 10.24));
    for (size_t i = 0; i < audio.size(); ++i)
      audio[i] = PeakForValue(0.3 +
                              0.1 * static_cast<double>((i * 4 / static_cast<size_t>(rate)) % 6));
    return audio;
  };
  std::vector<uint32_t> pictures[2];
  std::vector<double> histories[2];
  const struct
  {
    float rate;
    int32_t block;
  } settings[] = {{44100.0f, 512}, {192000.0f, 16}};
  for (int s = 0; s < 2; ++s)
  {
    SetUp();  // a fresh instance
    SetRate(settings[s].rate);
    ProcessBlocks(steps(settings[s].rate), settings[s].block);
    Tick();
    SavePng("loudness_rate_" + std::to_string(static_cast<int>(settings[s].rate)) + ".png");
    histories[s] = View().History();
    for (const HistoryOutline* outline : {&View().PlotOutline(), &View().NavigatorOutline()})
      EXPECT_LE(outline->VertexCount(), 2 * (322 + 2))
          << settings[s].rate;  // and a column beyond each end
    for (int y = 32; y < 385; ++y)
      for (int x = 210; x < 565; ++x)
        pictures[s].push_back(Rgb(x, y));
  }
  EXPECT_EQ(histories[0], histories[1]);
  EXPECT_TRUE(pictures[0] == pictures[1]);
}

// The editor closed for longer than the history (its drawing storage released meanwhile),
// then opened again: the view draws what a view drawn all along draws, pixel for pixel, since
// its stream kept the newest ten seconds while nothing drained it.
TEST_F(LoudnessDraw, AReopenedEditorDrawsWhatAnOpenOneDraws)
{
  std::vector<double> audio(44100 * 14);
  for (size_t i = 0; i < audio.size(); ++i)
    audio[i] = PeakForValue(0.3 + 0.1 * static_cast<double>((i * 3 / 44100) % 5));
  const auto second = [&audio](int s) {
    return std::vector<double>(audio.begin() + 44100 * s, audio.begin() + 44100 * (s + 1));
  };
  std::vector<uint32_t> pictures[2];
  for (int closed = 0; closed < 2; ++closed)
  {
    SetUp();  // a fresh instance
    for (int s = 0; s < 14; ++s)
    {
      if (closed && s == 2)
        editor().SetOpen(false);
      ProcessBlocks(second(s), 441);
      if (!closed || s < 2)
        Tick();
    }
    editor().SetOpen(true);
    Tick();
    for (int y = 32; y < 385; ++y)
      for (int x = 210; x < 565; ++x)
        pictures[closed].push_back(Rgb(x, y));
  }
  EXPECT_TRUE(pictures[0] == pictures[1]);
}

}  // namespace
