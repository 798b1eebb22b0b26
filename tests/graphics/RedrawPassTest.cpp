#include <algorithm>

#include <gtest/gtest.h>

#include "TestControls.h"
#include "TestDelegate.h"

namespace
{

// Asks for a redraw at every tick, like the meter and some views.
class AlwaysDirty : public RecordingControl
{
public:
  using RecordingControl::RecordingControl;
  bool NeedsRedraw() override { return true; }
};

// Animates one part of itself; its paint may be declared opaque.
class PartlyAnimated : public RecordingControl
{
public:
  using RecordingControl::RecordingControl;
  bool NeedsRedraw() override { return animating || RecordingControl::NeedsRedraw(); }
  IRECT AnimatedArea() override { return moved; }
  IRECT OpaqueArea() const override { return opaque; }
  bool animating = false;
  IRECT opaque;
  IRECT moved;
};

uint32_t Opaque(int r, int g, int b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }

class RedrawPass : public ::testing::Test
{
protected:
  void SetUp() override
  {
    g.PrepareDrawing();
    a = Add(IRECT(0, 0, 40, 40), "A");
    b = Add(IRECT(30, 10, 70, 50), "B");
    c = Add(IRECT(80, 0, 100, 20), "C");
    hidden = Add(IRECT(20, 20, 35, 35), "H");
    hidden->SetHidden(true);
    ASSERT_TRUE(g.Tick(nullptr));  // the first pass draws everything
    journal.clear();
  }

  RecordingControl* Add(const IRECT& r, const char* name)
  {
    auto* control = new RecordingControl(&plug, r, name, &journal);
    g.AddControl(control);
    return control;
  }

  TestDelegate plug;
  IGraphics g{&plug, 100, 60, 0};
  std::vector<std::string> journal;
  RecordingControl *a = nullptr, *b = nullptr, *c = nullptr, *hidden = nullptr;
};

}  // namespace

TEST_F(RedrawPass, IdleTickDrawsNothingAndReportsNothing)
{
  IRECT redrawn(1, 2, 3, 4);
  EXPECT_FALSE(g.Tick(&redrawn));
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(redrawn, IRECT(1, 2, 3, 4));
}

// The per-tick slot: once per pass for each visible control, however many areas the pass
// draws; a hidden control does not tick until it is shown again. A request made there is
// served in the same pass.
TEST_F(RedrawPass, EachVisibleControlTicksOncePerPass)
{
  class Ticking : public RecordingControl
  {
  public:
    using RecordingControl::RecordingControl;
    void IdleTick() override
    {
      ++ticks;
      if (requestAtTick)
        SetDirty();
    }
    int ticks = 0;
    bool requestAtTick = false;
  };
  auto* shown = new Ticking(&plug, IRECT(0, 40, 10, 50), "T", &journal);
  auto* hiddenTicker = new Ticking(&plug, IRECT(10, 40, 20, 50), "U", &journal);
  g.AddControl(shown);
  g.AddControl(hiddenTicker);
  hiddenTicker->SetHidden(true);
  a->SetDirty();
  c->SetDirty();  // two areas drawn in this pass
  g.Tick(nullptr);
  g.Tick(nullptr);
  EXPECT_EQ(shown->ticks, 2);
  EXPECT_EQ(hiddenTicker->ticks, 0);

  hiddenTicker->SetHidden(false);
  shown->requestAtTick = true;
  journal.clear();
  g.Tick(nullptr);
  EXPECT_EQ(hiddenTicker->ticks, 1);
  EXPECT_NE(std::find(journal.begin(), journal.end(), "T draw"), journal.end());
}

TEST_F(RedrawPass, RedrawsOnlyOverlappingVisibleControlsInListOrder)
{
  struct Case
  {
    std::vector<RecordingControl*> dirty;
    std::vector<std::string> drawn;
    IRECT area;
  };
  const Case cases[] = {
      {{c}, {"C draw"}, IRECT(80, 0, 100, 20)},
      // A overlaps B and the hidden H: B is drawn after A, H not at all.
      {{a}, {"A draw", "B draw"}, IRECT(0, 0, 40, 40)},
      {{b, c}, {"A draw", "B draw", "C draw"}, IRECT(30, 0, 100, 50)},
  };
  for (const Case& k : cases)
  {
    journal.clear();
    for (RecordingControl* d : k.dirty)
      d->CommitValue(true);
    IRECT redrawn;
    ASSERT_TRUE(g.Tick(&redrawn));
    EXPECT_EQ(journal, k.drawn);
    EXPECT_EQ(redrawn, k.area);
    // Marked clean: the next tick is idle.
    journal.clear();
    EXPECT_FALSE(g.Tick(nullptr));
  }
}

TEST_F(RedrawPass, APassTouchesNoPixelOutsideTheControlsArea)
{
  b->red = 0.0;  // B changes colour but only A asks for a redraw
  a->CommitValue(true);
  ASSERT_TRUE(g.Tick(nullptr));
  EXPECT_EQ(g.PixelAt(35, 20), Opaque(0, 255, 255));    // B inside A's area: new colour
  EXPECT_EQ(g.PixelAt(50, 20), Opaque(255, 255, 255));  // B outside it: as it was
}

TEST_F(RedrawPass, AnAnimationRepaintsItsOwnPartAndARequestTheWholeControl)
{
  auto* view = new PartlyAnimated(&plug, IRECT(50, 30, 100, 60), "V", &journal);
  g.AddControl(view);
  ASSERT_TRUE(g.Tick(nullptr));
  view->animating = true;
  view->moved = IRECT(60, 40, 70, 45);
  view->red = 0.0;
  IRECT redrawn;
  ASSERT_TRUE(g.Tick(&redrawn));
  EXPECT_EQ(redrawn, IRECT(60, 40, 70, 45));
  EXPECT_EQ(g.DrawnAreas(), std::vector<IRECT>{IRECT(60, 40, 70, 45)});
  EXPECT_EQ(g.PixelAt(65, 42), Opaque(0, 255, 255));
  EXPECT_EQ(g.PixelAt(55, 42), Opaque(255, 255, 255));  // not part of the animation

  // A part reaching outside the control is cut to it; a toolkit request repaints it whole.
  view->moved = IRECT(90, 50, 200, 200);
  ASSERT_TRUE(g.Tick(&redrawn));
  EXPECT_EQ(redrawn, IRECT(90, 50, 100, 60));
  view->CommitValue(true);
  ASSERT_TRUE(g.Tick(&redrawn));
  EXPECT_EQ(redrawn, IRECT(50, 30, 100, 60));
  EXPECT_EQ(g.PixelAt(55, 42), Opaque(0, 255, 255));
}

TEST_F(RedrawPass, OverlappingAreasMergeSoEachControlIsDrawnOncePerArea)
{
  // A and C are apart; B's request bridges A's, and D's area joins nothing.
  auto* d = Add(IRECT(0, 50, 10, 60), "D");
  ASSERT_TRUE(g.Tick(nullptr));
  journal.clear();
  for (RecordingControl* k : {a, c, b, d})
    k->CommitValue(true);
  ASSERT_TRUE(g.Tick(nullptr));
  std::vector<IRECT> areas = g.DrawnAreas();
  ASSERT_EQ(areas.size(), 3u);
  for (size_t i = 0; i < areas.size(); ++i)
    for (size_t j = i + 1; j < areas.size(); ++j)
      EXPECT_FALSE(areas[i].Intersects(areas[j]));
  EXPECT_EQ(std::count(areas.begin(), areas.end(), IRECT(0, 0, 70, 50)), 1);
  EXPECT_EQ(std::count(areas.begin(), areas.end(), IRECT(80, 0, 100, 20)), 1);
  EXPECT_EQ(std::count(areas.begin(), areas.end(), IRECT(0, 50, 10, 60)), 1);
  for (const char* drawn : {"A draw", "B draw", "C draw", "D draw"})
    EXPECT_EQ(std::count(journal.begin(), journal.end(), drawn), 1) << drawn;
  EXPECT_FALSE(g.Tick(nullptr));
  EXPECT_TRUE(g.DrawnAreas().empty());
}

TEST_F(RedrawPass, NothingUnderAnOpaqueControlIsDrawn)
{
  auto* cover = new PartlyAnimated(&plug, IRECT(0, 0, 50, 45), "O", &journal);
  cover->opaque = IRECT(0, 0, 50, 40);
  cover->moved = IRECT(10, 10, 20, 20);
  g.AddControl(cover);
  auto* top = Add(IRECT(15, 15, 25, 25), "T");
  ASSERT_TRUE(g.Tick(nullptr));

  // Inside the cover: neither A nor B is drawn under it, what lies over it is.
  journal.clear();
  cover->animating = true;
  ASSERT_TRUE(g.Tick(nullptr));
  EXPECT_EQ(journal, (std::vector<std::string>{"O draw", "T draw"}));
  // Reaching outside its opaque part: everything from the bottom.
  journal.clear();
  cover->moved = IRECT(40, 35, 50, 45);
  ASSERT_TRUE(g.Tick(nullptr));
  EXPECT_EQ(journal, (std::vector<std::string>{"B draw", "O draw"}));
  // A hidden cover hides nothing.
  cover->animating = false;
  cover->SetHidden(true);
  ASSERT_TRUE(g.Tick(nullptr));
  journal.clear();
  top->CommitValue(true);
  ASSERT_TRUE(g.Tick(nullptr));
  EXPECT_EQ(journal, (std::vector<std::string>{"A draw", "T draw"}));
}

TEST_F(RedrawPass, HidingRepaintsTheAreaOnceAndAHiddenControlAsksNoMore)
{
  auto* meter = new AlwaysDirty(&plug, IRECT(0, 45, 20, 60), "M", &journal);
  g.AddControl(meter);
  journal.clear();
  EXPECT_TRUE(g.Tick(nullptr));
  EXPECT_EQ(journal, std::vector<std::string>{"M draw"});

  b->SetHidden(true);
  meter->SetHidden(true);
  journal.clear();
  ASSERT_TRUE(g.Tick(nullptr));
  // B's area: A overlaps it and is redrawn; B is gone, its own pixels are background.
  EXPECT_EQ(journal, std::vector<std::string>{"A draw"});
  EXPECT_EQ(g.PixelAt(50, 20), Opaque(0, 0, 0));
  EXPECT_EQ(g.PixelAt(5, 50), Opaque(0, 0, 0));

  journal.clear();
  EXPECT_FALSE(g.Tick(nullptr));

  meter->SetHidden(false);
  EXPECT_TRUE(g.Tick(nullptr));
  EXPECT_EQ(journal, std::vector<std::string>{"M draw"});
}

// New data may arrive from the audio thread while a view draws the old: the redraw that
// data asks for must survive the pass that was already drawing.
TEST_F(RedrawPass, ARequestMadeWhileTheControlDrawsIsKeptForTheNextPass)
{
  class CommitsWhileDrawing : public RecordingControl
  {
  public:
    using RecordingControl::RecordingControl;
    bool Draw(IGraphics* graphics) override
    {
      if (commits > 0)
      {
        --commits;
        CommitValue(true);
      }
      return RecordingControl::Draw(graphics);
    }
    int commits = 0;
  };
  auto* view = new CommitsWhileDrawing(&plug, IRECT(80, 40, 100, 60), "V", &journal);
  g.AddControl(view);
  ASSERT_TRUE(g.Tick(nullptr));
  journal.clear();

  view->commits = 1;
  view->CommitValue(true);
  ASSERT_TRUE(g.Tick(nullptr));
  EXPECT_TRUE(view->IsDirty());
  ASSERT_TRUE(g.Tick(nullptr));
  EXPECT_EQ(journal, (std::vector<std::string>{"V draw", "V draw"}));
  EXPECT_FALSE(view->IsDirty());
  EXPECT_FALSE(g.Tick(nullptr));

  // Outside a pass, ConsumeDirty clears every request.
  view->CommitValue(true);
  view->ConsumeDirty();
  EXPECT_FALSE(view->IsDirty());
}

TEST(RedrawPassSetup, BitmapMadeForDrawingAndReleasedAndFrameRateDefaults)
{
  TestDelegate plug;
  std::vector<std::string> journal;
  IGraphics g(&plug, 50, 50, 0);
  EXPECT_EQ(g.frameRate, 120);
  EXPECT_EQ(IGraphics(&plug, 50, 50, -3).frameRate, 120);
  EXPECT_EQ(IGraphics(&plug, 50, 50, 30).frameRate, 30);
  g.AddControl(new RecordingControl(&plug, IRECT(0, 0, 10, 10), "A", &journal));
  EXPECT_EQ(g.Bits(), nullptr);
  EXPECT_EQ(g.PixelAt(0, 0), 0u);
  EXPECT_FALSE(g.WritePng("/dev/null"));
  // The first tick makes the bitmap it draws on (headless drawing).
  EXPECT_TRUE(g.Tick(nullptr));
  ASSERT_NE(g.Bits(), nullptr);
  EXPECT_GE(g.Stride(), 50 * 4);
  EXPECT_EQ(journal, std::vector<std::string>{"A draw"});
  // Released, and made again by PrepareDrawing: everything is drawn anew on it.
  g.ReleaseDrawing();
  EXPECT_EQ(g.Bits(), nullptr);
  g.PrepareDrawing();
  ASSERT_NE(g.Bits(), nullptr);
  EXPECT_TRUE(g.Tick(nullptr));
  EXPECT_EQ(journal, (std::vector<std::string>{"A draw", "A draw"}));
  g.PrepareDrawing();  // a second call keeps the bitmap and what it shows
  EXPECT_FALSE(g.Tick(nullptr));
}

// NeedsRedraw and AnimatedArea get no graphics: a control reads the tick from the one it
// was added to.
TEST(RedrawPassSetup, AControlKnowsTheGraphicsItWasAddedTo)
{
  TestDelegate plug;
  IGraphics g(&plug, 50, 50, 0);
  auto* control = new RecordingControl(&plug, IRECT(0, 0, 10, 10), "A", nullptr);
  EXPECT_EQ(control->GetGraphics(), nullptr);
  g.AddControl(control);
  EXPECT_EQ(control->GetGraphics(), &g);
  g.SetBackgroundBitmap(0, "missing.png");
  EXPECT_EQ(g.GetControl(0)->GetGraphics(), &g);
}

TEST(RedrawPassSetup, PushParameterReachesOnlyBoundControlsAndNormalises)
{
  TestDelegate plug;
  IGraphics g(&plug, 50, 50, 0);
  auto* bound = new RecordingControl(&plug, IRECT(0, 0, 10, 10), "K", nullptr, 2);
  auto* other = new RecordingControl(&plug, IRECT(0, 0, 10, 10), "O", nullptr, 3);
  g.AddControl(bound);
  g.AddControl(other);
  const struct
  {
    double value;
    bool normalized;
    double shown;
  } cases[] = {
      {0.25, true, 0.25},
      {5.0, false, 0.75},  // the delegate maps -10..10 to 0..1
      {3.0, true, 1.0},    // out of range: clamped
      {__builtin_nan(""), true, 0.0},
  };
  for (const auto& c : cases)
  {
    g.PushParameterToControls(2, c.value, c.normalized);
    g.ShowPushedValues();
    EXPECT_DOUBLE_EQ(bound->Value(), c.shown) << c.value;
  }
  EXPECT_DOUBLE_EQ(other->Value(), 0.0);
  // Parameters no control is bound to are ignored.
  g.PushParameterToControls(-1, 0.5, true);
  g.PushParameterToControls(7, 0.5, true);
  EXPECT_TRUE(plug.log.empty());  // showing a value tells the plug-in nothing
}

// A push only hands the value over, from any thread: the bound control shows the newest one
// at the next redraw pass or mouse event on the editor's thread.
TEST(RedrawPassSetup, PushedValuesAreShownFromTheNextPassOrMouseEvent)
{
  TestDelegate plug;
  IGraphics g(&plug, 50, 50, 0);
  auto* bound = new RecordingControl(&plug, IRECT(0, 0, 10, 10), "K", nullptr, 2);
  g.AddControl(bound);
  g.PushParameterToControls(2, 0.1, true);
  g.PushParameterToControls(2, 0.3, true);
  EXPECT_DOUBLE_EQ(bound->Value(), 0.0);
  g.Tick(nullptr);
  EXPECT_DOUBLE_EQ(bound->Value(), 0.3);

  g.PushParameterToControls(2, 0.6, true);
  g.OnMouseWheel(40, 40, IMouseMod(), 1.0);  // over no control
  EXPECT_DOUBLE_EQ(bound->Value(), 0.6);
}
