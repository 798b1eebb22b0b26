// The Knee and Loudness views repaint only what moved: a resting level or a held history asks
// for no frame, a moving level for the columns it crossed, new points for the plot and the
// navigator. Whatever the user or the host changes in between (a parameter, a button, a drag,
// "Hold", a window), the partial frames still show what a full repaint shows.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "plugin/editor/views/knee/KneeControl.h"
#include "plugin/editor/views/loudness/LoudnessOverTimeControl.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/RedrawTwins.h"

namespace editor_test
{
namespace
{

bool Inside(const IRECT& inner, const IRECT& outer) { return inner.Union(outer) == outer; }

// The drawn areas of the last tick within one rectangle.
std::vector<IRECT> AreasWithin(const IGraphics& graphics, const IRECT& rect)
{
  std::vector<IRECT> within;
  for (const IRECT& area : graphics.DrawnAreas())
    if (area.Intersects(rect))
      within.push_back(area.Intersection(rect));
  return within;
}

class DefaultViewsRedraw : public EditorFixture
{
protected:
  void SetUp() override
  {
    EditorFixture::SetUp();
    OpenAsHostWould(*plug, 44100.0f, 512);
    editor().SetOpen(true);
    Tick();  // the first frame draws everything
  }
  KneeControl& Knee() { return *editor().Knee(0); }
  LoudnessOverTimeControl& Loudness() { return *editor().Loudness(1); }
};

// The level rises to a steady input and rests there: from then on the Knee asks for nothing
// and no pixel of its panel is drawn, though audio keeps coming (the Loudness panel moves).
TEST_F(DefaultViewsRedraw, ARestingLevelDrawsNothingOfTheKnee)
{
  const IRECT knee = Knee().GetDrawRECT();
  for (int i = 0; i < 40; ++i)
  {
    ProcessConstant(0.5, 0.5, 512);
    Tick();
  }
  ProcessConstant(0.5, 0.5, 512);
  EXPECT_FALSE(Knee().NeedsRedraw());
  Tick();
  EXPECT_TRUE(AreasWithin(*graphics, knee).empty());
  EXPECT_FALSE(AreasWithin(*graphics, Loudness().GetDrawRECT()).empty());
}

// Falling at 40 dB a second, a frame of 120 moves the level by a third of a dB, under three
// pixels: the frame repaints a few columns of the plot, not the panel.
TEST_F(DefaultViewsRedraw, AMovingLevelRepaintsTheColumnsItCrossed)
{
  for (int i = 0; i < 40; ++i)
  {
    ProcessConstant(0.5, 0.5, 512);
    Tick();
  }
  ProcessConstant(0.0, 0.0, 512);
  const double before = Knee().ShownLevelDb();
  Tick();
  ASSERT_LT(Knee().ShownLevelDb(), before);
  const std::vector<IRECT> areas = AreasWithin(*graphics, Knee().GetDrawRECT());
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_TRUE(Inside(areas[0], OuterPixels(Knee().PlotArea())));
  EXPECT_LE(areas[0].W(), 6);
}

// New points repaint the plot and the navigator from the highest level down (-20 dB stands
// low in the plot), not the scale bar or the strip; held, the history stands and its panel
// draws nothing while audio comes in.
TEST_F(DefaultViewsRedraw, LoudnessRepaintsItsStripsAndNothingWhileHeld)
{
  LoudnessOverTimeControl& view = Loudness();
  for (int i = 0; i < 3; ++i)
  {
    ProcessConstant(0.1, 0.1, 512);
    Tick();
  }
  const std::vector<IRECT> areas = AreasWithin(*graphics, view.GetDrawRECT());
  ASSERT_EQ(areas.size(), 1u);
  const ViewRect& nav = view.Navigator();
  const IRECT strips = OuterPixels(view.PlotArea()).Union(OuterPixels(nav));
  EXPECT_TRUE(Inside(areas[0], strips));
  EXPECT_GT(areas[0].T, view.PlotArea().top + view.PlotArea().Height() / 2);
  EXPECT_LT(areas[0].R, static_cast<int>(view.ScaleBar().left));
  EXPECT_LE(areas[0].B, static_cast<int>(view.Strip().Area().top));

  const ViewRect& hold = view.HoldButton();
  const int x = static_cast<int>(hold.left + hold.Width() / 2);
  const int y = static_cast<int>(hold.top + hold.Height() / 2);
  graphics->OnMouseDown(x, y, IMouseMod(true));
  graphics->OnMouseUp(x, y, IMouseMod(true));
  ASSERT_TRUE(view.IsHeld());
  Tick();  // "Hold" lights up
  for (int i = 0; i < 5; ++i)
  {
    ProcessConstant(0.25, 0.25, 512);
    EXPECT_FALSE(view.NeedsRedraw());
    Tick();
    EXPECT_TRUE(AreasWithin(*graphics, view.GetDrawRECT()).empty()) << i;
  }
}

// A host that goes on processing silence while its transport stands: once the burst has left
// the ten seconds of history, the points of silence moving on change nothing shown.
TEST_F(DefaultViewsRedraw, SilenceMovingOnUnderASilentHistoryDrawsNothing)
{
  LoudnessOverTimeControl& view = Loudness();
  ProcessConstant(0.5, 0.5, 512);
  Tick();
  for (int block = 0; block < 44100 * 10 / 512 + 2; ++block)
  {
    ProcessConstant(0.0, 0.0, 512);
    Tick();
  }
  ProcessConstant(0.0, 0.0, 512);
  Tick();
  EXPECT_TRUE(AreasWithin(*graphics, view.GetDrawRECT()).empty());

  // The first sound draws again.
  ProcessConstant(0.5, 0.5, 512);
  Tick();
  EXPECT_FALSE(AreasWithin(*graphics, view.GetDrawRECT()).empty());
}

// Two instances, the same audio, ticks and edits; one draws as the editor does, the other
// repaints everything before each tick. Each case makes its edit in the middle of the run,
// while the level and the history move.
struct Edit
{
  const char* name;
  void (*apply)(Vorsint& plug);
};
void PrintTo(const Edit& edit, std::ostream* os) { *os << edit.name; }

void Click(IGraphics& graphics, int x, int y)
{
  graphics.OnMouseDown(x, y, IMouseMod(true));
  graphics.OnMouseUp(x, y, IMouseMod(true));
}

void Automate(Vorsint& plug, ParamIndex index, float value)
{
  AEffect* effect = plug.GetEffect();
  effect->setParameter(effect, index, value);
}

const Edit kEdits[] = {
    {"ThresholdAutomated", [](Vorsint& p) { Automate(p, kThreshold, 0.4f); }},
    {"RatioAutomated", [](Vorsint& p) { Automate(p, kRatio, 0.9f); }},
    {"MixAutomated", [](Vorsint& p) { Automate(p, kDryWet, 0.3f); }},
    {"KneeDragged",
     [](Vorsint& p) {
       IGraphics& g = *p.GetGUI();
       g.OnMouseDown(400, 200, IMouseMod(true));
       g.OnMouseDrag(380, 200, -20, 0, IMouseMod(true));
       g.OnMouseDrag(380, 230, 0, 30, IMouseMod(true));
       g.OnMouseUp(380, 230, IMouseMod(true));
     }},
    {"KneeStripOnRight",
     [](Vorsint& p) {
       const KneeControl& k = *p.Editor().Knee(0);
       Click(*p.GetGUI(), static_cast<int>(k.RingCentreX(VisualizerBase::kRightButton)),
             static_cast<int>(k.StripCentreY()));
     }},
    {"LoudnessHeld",
     [](Vorsint& p) {
       const ViewRect& b = p.Editor().Loudness(1)->HoldButton();
       Click(*p.GetGUI(), static_cast<int>(b.left + b.Width() / 2),
             static_cast<int>(b.top + b.Height() / 2));
     }},
    {"LoudnessDbWindowWheeled",
     [](Vorsint& p) {
       const ViewRect& s = p.Editor().Loudness(1)->ScaleBar();
       p.GetGUI()->OnMouseWheel(static_cast<int>(s.left + s.Width() / 2),
                                static_cast<int>(s.top + s.Height() / 2), IMouseMod(), 2);
     }},
    {"LoudnessThresholdDragged",
     [](Vorsint& p) {
       IGraphics& g = *p.GetGUI();
       const LoudnessOverTimeControl& v = *p.Editor().Loudness(1);
       const int x = static_cast<int>(v.PlotArea().left + 100);
       g.OnMouseDblClick(x, 150, IMouseMod(true));
       g.OnMouseDrag(x, 170, 0, 20, IMouseMod(true));
       g.OnMouseUp(x, 170, IMouseMod(true));
     }},
    {"LoudnessTimeWindowZoomed",  // a curve through the points rather than columns
     [](Vorsint& p) {
       p.Editor().Loudness(1)->SetTimeWindow({0.0, 0.04});
     }},
    {"KneeHiddenAndShownAgain",
     [](Vorsint& p) {
       p.Editor().Knee(0)->SetHidden(true);
       p.Editor().PanelViews(0)[editor_places::kSpectrum]->SetHidden(false);
       p.GetGUI()->Tick(nullptr);
       p.Editor().PanelViews(0)[editor_places::kSpectrum]->SetHidden(true);
       p.Editor().Knee(0)->SetHidden(false);
     }},
};

class EditsBetweenFrames : public ::testing::TestWithParam<Edit>
{
protected:
  // Bursts that decay, between stretches of a steady level: the Knee's level rises, falls and
  // rests.
  static void Feed(Vorsint& plug, int frame)
  {
    std::vector<double> left(512), right(512), outL(512), outR(512);
    for (size_t i = 0; i < left.size(); ++i)
    {
      const double t = (frame % 16) * 512.0 + static_cast<double>(i);
      const double level = frame % 16 < 8 ? 0.9 * std::exp(-t / 3000.0) : 0.2;
      left[i] = level * std::sin(0.05 * t);
      right[i] = 0.7 * left[i];
    }
    double* ins[2] = {left.data(), right.data()};
    double* outs[2] = {outL.data(), outR.data()};
    plug.ProcessBlock(ins, outs, 512);
  }
};

TEST_P(EditsBetweenFrames, PartialFramesMatchFullRepaints)
{
  std::unique_ptr<Vorsint> partial = MakeOpenInstance(), full = MakeOpenInstance();
  for (int frame = 0; frame < 40; ++frame)
  {
    if (frame % 5 != 4)  // now and then a frame without audio
    {
      Feed(*partial, frame);
      Feed(*full, frame);
    }
    if (frame == 20)
    {
      GetParam().apply(*partial);
      GetParam().apply(*full);
    }
    TickTwins(*partial->GetGUI(), *full->GetGUI());
    const PictureDifference d = ComparePictures(*partial->GetGUI(), *full->GetGUI());
    ASSERT_EQ(d.count, 0) << "frame " << frame << ", first at (" << d.x << ", " << d.y << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Edits, EditsBetweenFrames, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<Edit>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace editor_test
