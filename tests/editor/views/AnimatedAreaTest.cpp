// The animated views repaint only their plot while audio plays, and nothing once their picture
// stands still: silence after the Spectrum's peaks have fallen, the Waveform held, the Scope's
// cloud settled at the centre. Asking them whether and where they changed moves nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "plugin/editor/EditorLayout.h"
#include "plugin/editor/views/waveform/WaveformControl.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/RedrawTwins.h"

namespace editor_test
{
namespace
{

struct AnimatedView
{
  const char* name;
  View view;
};
void PrintTo(const AnimatedView& v, std::ostream* os) { *os << v.name; }

class AnimatedArea : public EditorFixture, public ::testing::WithParamInterface<AnimatedView>
{
protected:
  void SetUp() override
  {
    EditorFixture::SetUp();
    OpenAsHostWould(*plug, 44100.0f, 512);
    ShowView(0, GetParam().view);
    Tick();  // the first drawing: everything
  }

  // A block of a 220 Hz sine of the given amplitude, then a tick of four frames.
  void PlayAndTick(double amplitude)
  {
    std::vector<double> block(512);
    for (size_t i = 0; i < block.size(); ++i, ++position)
      block[i] = amplitude * std::sin(2.0 * M_PI * 220.0 * position / 44100.0);
    Process(block, block);
    Tick(4);
  }

  // The parts of the panel the last tick drew.
  std::vector<IRECT> DrawnInPanel() const
  {
    std::vector<IRECT> inside;
    for (const IRECT& area : graphics->DrawnAreas())
      if (area.Intersects(layout::PanelRect(0)))
        inside.push_back(area.Intersection(layout::PanelRect(0)));
    return inside;
  }

  long position = 0;
};

TEST_P(AnimatedArea, PlayingRepaintsThePlotOnly)
{
  const VisualizerBase* view = editor().PanelViews(0)[GetParam().view];
  const ViewRect& plot = view->PlotArea();
  const IRECT plotPixels(
      static_cast<int>(std::floor(plot.left)), static_cast<int>(std::floor(plot.top)),
      static_cast<int>(std::ceil(plot.right)), static_cast<int>(std::ceil(plot.bottom)));
  // The Spectrum's first frame takes two blocks; the Waveform's first block draws all of it.
  PlayAndTick(0.5);
  PlayAndTick(0.5);
  int drawing = 0;
  for (int tick = 0; tick < 20; ++tick)
  {
    PlayAndTick(0.52 + 0.02 * tick);  // louder each block: every frame moves
    const std::vector<IRECT> drawn = DrawnInPanel();
    drawing += !drawn.empty();
    for (const IRECT& area : drawn)
      EXPECT_EQ(area.Union(plotPixels), plotPixels) << "tick " << tick << ": " << area.L << ", "
                                                    << area.T << ", " << area.R << ", " << area.B;
  }
  EXPECT_EQ(drawing, 20);
}

TEST_P(AnimatedArea, SilenceOnceSettledDrawsNothing)
{
  for (int tick = 0; tick < 10; ++tick)
    PlayAndTick(0.7);
  // The Spectrum's peaks fall through the whole range in a second: 30 ticks of four frames.
  for (int tick = 0; tick < 40; ++tick)
    PlayAndTick(0.0);
  for (int tick = 0; tick < 5; ++tick)
  {
    PlayAndTick(0.0);
    EXPECT_TRUE(DrawnInPanel().empty()) << "tick " << tick;
  }
  // Sound again: the view moves again.
  PlayAndTick(0.7);
  EXPECT_FALSE(DrawnInPanel().empty());
}

// Asking whether a view changed, and where, moves nothing: a twin whose view is asked again
// and again between the audio and each tick draws, tick by tick, what the view draws unasked,
// through sound, silence and sound again.
TEST_P(AnimatedArea, AskingMovesNothing)
{
  std::unique_ptr<Vorsint> asked = MakeOpenInstance();
  const auto views = asked->Editor().PanelViews(0);
  for (size_t i = 0; i < views.size(); ++i)
    views[i]->SetHidden(static_cast<int>(i) != GetParam().view);
  VisualizerBase* view = views[static_cast<size_t>(GetParam().view)];
  IRECT area;
  asked->GetGUI()->Tick(&area);
  for (int tick = 0; tick < 60; ++tick)
  {
    const double amplitude = tick < 20 || tick >= 50 ? 0.3 + 0.02 * (tick % 10) : 0.0;
    std::vector<double> block(512), out(512);
    for (size_t i = 0; i < block.size(); ++i)
      block[i] = amplitude * std::sin(2.0 * M_PI * 220.0 * (position + i) / 44100.0);
    double* ins[2] = {block.data(), block.data()};
    double* outs[2] = {out.data(), out.data()};
    asked->ProcessBlock(ins, outs, static_cast<int32_t>(block.size()));
    for (int question = 0; question < 3; ++question)
    {
      view->NeedsRedraw();
      view->AnimatedArea();
    }
    PlayAndTick(amplitude);
    asked->GetGUI()->Tick(&area, 4);
    const PictureDifference d = ComparePictures(*graphics, *asked->GetGUI());
    ASSERT_EQ(d.count, 0) << "tick " << tick << ", first at (" << d.x << ", " << d.y << ")";
  }
}

const AnimatedView kViews[] = {{"Spectrum", kSpectrum}, {"Waveform", kWaveform}, {"Scope", kScope}};
INSTANTIATE_TEST_SUITE_P(Views, AnimatedArea, ::testing::ValuesIn(kViews),
                         [](const ::testing::TestParamInfo<AnimatedView>& info) {
                           return std::string(info.param.name);
                         });

// "Hold" freezes the curve: once the press is drawn, blocks draw nothing until it is released.
class HeldWaveform : public AnimatedArea
{};

TEST_P(HeldWaveform, DrawsNothingWhileHeld)
{
  PlayAndTick(0.5);
  WaveformControl* waveform = editor().Waveform(0);
  const IRECT& r = waveform->GetRECT();
  graphics->OnMouseDown(r.R - 15, r.B - 30, IMouseMod());  // on "Hold"
  PlayAndTick(0.6);
  EXPECT_FALSE(DrawnInPanel().empty());  // the button turns yellow
  for (int tick = 0; tick < 5; ++tick)
  {
    PlayAndTick(0.7 + 0.02 * tick);
    EXPECT_TRUE(DrawnInPanel().empty()) << "tick " << tick;
  }
  graphics->OnMouseDown(r.R - 15, r.B - 30, IMouseMod());
  PlayAndTick(0.6);
  PlayAndTick(0.8);
  EXPECT_FALSE(DrawnInPanel().empty());
}

INSTANTIATE_TEST_SUITE_P(Waveform, HeldWaveform,
                         ::testing::Values(AnimatedView{"Waveform", kWaveform}),
                         [](const ::testing::TestParamInfo<AnimatedView>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace editor_test
