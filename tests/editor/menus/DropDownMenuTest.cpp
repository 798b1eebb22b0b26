// The two drop-down menus: geometry and hit bands, the animation by the editor's frames, what
// each state passes on, and the view menus switching the panels' views.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "plugin/editor/meter/PeakMeterControl.h"
#include "plugin/editor/views/knee/KneeControl.h"
#include "plugin/editor/views/loudness/LoudnessOverTimeControl.h"
#include "plugin/editor/views/scope/StereoControl.h"
#include "plugin/editor/views/spectrum/SpectrumControl.h"
#include "plugin/editor/views/waveform/WaveformControl.h"
#include "tests/editor/menus/MenuFixture.h"

namespace
{
using menu_test::MenuFixture;
using menu_test::RecordingControl;
using State = AnimatedMenu::State;

TEST_F(MenuFixture, ControlListIsTheDrawingOrder)
{
  ASSERT_EQ(graphics->NControls(), 34);
  VorsintEditor& e = editor();
  const IControl* expected[34 - 19] = {e.Knee(0),     e.Spectrum(0),  e.Scope(0),    e.Loudness(0),
                                       e.Waveform(0), e.ViewMenu(0),  e.Knee(1),     e.Spectrum(1),
                                       e.Scope(1),    e.Loudness(1),  e.Waveform(1), e.ViewMenu(1),
                                       e.Meter(),     e.ClickLayer(), e.PresetMenu()};
  for (int i = 19; i < 34; ++i)
  {
    ASSERT_NE(expected[i - 19], nullptr) << i;
    EXPECT_EQ(graphics->GetControl(i), expected[i - 19]) << "control " << i + 1;
  }
  EXPECT_EQ(e.ViewMenu(0)->GetRECT(), IRECT(210, 32, 310, 150));
  EXPECT_EQ(e.ViewMenu(1)->GetRECT(), IRECT(580, 32, 680, 150));
  EXPECT_EQ(e.ClickLayer()->GetRECT(), IRECT(10, 33, 115, 280));
  EXPECT_EQ(e.PresetMenu()->GetRECT(), IRECT(10, 33, 115, 280));
}

TEST_F(MenuFixture, FreshEditorShowsKneeLeftAndLoudnessRight)
{
  const char* labels[] = {"Knee", "Loudness", "Spectrum", "Scope", "Waveform"};
  for (int panel = 0; panel < 2; ++panel)
  {
    SCOPED_TRACE(panel);
    DropDownMenu& menu = ViewMenu(panel);
    EXPECT_EQ(menu.MenuState(), State::Closed);
    EXPECT_EQ(menu.CurrentIndex(), panel);
    const auto views = editor().PanelViews(panel);
    ASSERT_EQ(menu.ItemCount(), 5);
    for (int i = 0; i < 5; ++i)
    {
      EXPECT_EQ(menu.Item(i).label, labels[i]);
      EXPECT_EQ(menu.Item(i).view, views[static_cast<size_t>(i)]);
      EXPECT_EQ(views[static_cast<size_t>(i)]->IsHidden(), i != panel) << labels[i];
    }
  }
  DDPresetMenu& presets = PresetMenu();
  EXPECT_EQ(presets.MenuState(), State::Closed);
  EXPECT_EQ(presets.CurrentIndex(), 0);
  ASSERT_EQ(presets.ItemCount(), 12);
  EXPECT_EQ(presets.Item(0).name, "Default");
  EXPECT_EQ(presets.Item(11).name, "Master Smooth");
  EXPECT_EQ(presets.ClickLayer(), editor().ClickLayer());
  const DDPresetMenu::SettingLinks links{editor().Link(kThreshold), editor().Link(kRatio),
                                         editor().Link(kAttack), editor().Link(kRelease)};
  EXPECT_EQ(presets.Links(), links);
}

// The view menu at (210, 32, 310, 150) with five items, and the preset menu at (10, 33, 115,
// 280) with twelve: the header band includes its top, a row band its bottom.
TEST_F(MenuFixture, HitBandsOfHeaderAndRows)
{
  const DropDownMenu& view = ViewMenu(0);
  EXPECT_DOUBLE_EQ(view.Top(), 35.0);
  EXPECT_DOUBLE_EQ(view.RowHeight(), 115.0 / 6.0);
  const DDPresetMenu& preset = PresetMenu();
  EXPECT_DOUBLE_EQ(preset.Top(), 36.0);
  EXPECT_DOUBLE_EQ(preset.RowHeight(), 244.0 / 13.0);
  // Closed, the rows wait stacked above the header, the last one in its place.
  EXPECT_DOUBLE_EQ(view.RowY(4), 35.0);
  EXPECT_DOUBLE_EQ(view.RowY(0), 35.0 - 4 * 115.0 / 6.0);

  const double h = 115.0 / 6.0;
  const struct
  {
    const AnimatedMenu* menu;
    double y;
    bool header;
    int row;
  } cases[] = {
      {&view, 34.9, false, -1},
      {&view, 35.0, true, -1},
      {&view, 54.16, true, -1},
      {&view, 35.0 + h, false, -1},  // the edge belongs to neither
      {&view, 54.2, false, 0},
      {&view, 35.0 + 2 * h, false, 0},
      {&view, 35.0 + 2 * h + 0.01, false, 1},
      {&view, 130.9, false, 4},
      {&view, 150.0, false, 4},
      {&view, 150.1, false, -1},
      {&preset, 36.0, true, -1},
      {&preset, 36.0 + 244.0 / 13.0, false, -1},
      {&preset, 83.0, false, 1},
      {&preset, 280.0, false, 11},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.y);
    EXPECT_EQ(c.menu->InHeader(c.y), c.header);
    EXPECT_EQ(c.menu->RowAt(c.y), c.row);
  }
}

// At 120 frames a second the view menu opens in 9 frames and closes in 18; the preset menu,
// slower, in 11 and 21. Only ticks move a menu, and only while it moves does it ask for a
// drawing.
TEST_F(MenuFixture, MenuStatesWithFrameCounts)
{
  const struct
  {
    AnimatedMenu* menu;
    int opening, closing;
  } cases[] = {{&ViewMenu(0), 9, 18}, {&ViewMenu(1), 9, 18}, {&PresetMenu(), 11, 21}};
  for (const auto& c : cases)
  {
    AnimatedMenu& menu = *c.menu;
    SCOPED_TRACE(typeid(menu).name());
    Frames(2);
    EXPECT_FALSE(menu.NeedsRedraw());

    Click(CentreX(menu), HeaderY(menu));
    EXPECT_EQ(menu.MenuState(), State::Opening);
    EXPECT_TRUE(menu.NeedsRedraw());
    Frames(c.opening - 1);
    EXPECT_EQ(menu.MenuState(), State::Opening);
    Frames(1);
    EXPECT_EQ(menu.MenuState(), State::Open);
    EXPECT_EQ(menu.Progress(), 1.0);
    EXPECT_FALSE(menu.NeedsRedraw());
    // Open, the rows lie right below the header.
    EXPECT_DOUBLE_EQ(menu.RowY(0), menu.Top() + menu.RowHeight());

    // The current row: nothing changes but the state.
    const int current = menu.CurrentIndex();
    Click(CentreX(menu), RowY(menu, current));
    EXPECT_EQ(menu.MenuState(), State::Closing);
    Frames(c.closing - 1);
    EXPECT_EQ(menu.MenuState(), State::Closing);
    Frames(1);
    EXPECT_EQ(menu.MenuState(), State::Closed);
    EXPECT_EQ(menu.Progress(), 0.0);
    EXPECT_EQ(menu.CurrentIndex(), current);

    // A header click on an open menu closes it, taking as long.
    Open(menu);
    Click(CentreX(menu), HeaderY(menu));
    EXPECT_EQ(menu.MenuState(), State::Closing);
    Frames(c.closing);
    EXPECT_EQ(menu.MenuState(), State::Closed);
  }
}

// A tick may stand for several frames and may draw a menu more than once: the menu moves by
// the tick's frames, once. A header click in mid-motion turns it back from where it is.
TEST_F(MenuFixture, MotionFollowsTicksAndTurnsBack)
{
  DropDownMenu& menu = ViewMenu(0);
  const double step = DropDownMenu::kSpeed / 120.0;
  Click(CentreX(menu), HeaderY(menu));
  Tick(3);
  EXPECT_NEAR(menu.Progress(), 3 * 2 * step, 1e-12);
  menu.Draw(graphics);  // drawn again in the same tick
  EXPECT_NEAR(menu.Progress(), 3 * 2 * step, 1e-12);

  Click(CentreX(menu), HeaderY(menu));
  EXPECT_EQ(menu.MenuState(), State::Closing);
  EXPECT_NEAR(menu.Progress(), 3 * 2 * step, 1e-12);
  Tick(1);
  EXPECT_NEAR(menu.Progress(), 5 * step, 1e-12);
  Click(CentreX(menu), HeaderY(menu));
  EXPECT_EQ(menu.MenuState(), State::Opening);
  Tick(9);  // one tick for nine frames: fully open, not beyond
  EXPECT_EQ(menu.MenuState(), State::Open);
  EXPECT_EQ(menu.Progress(), 1.0);
}

// What a closed, moving or open menu passes on to its target, for each kind of event. A
// press passes only while the menu is closed; the second click of a double-click also while
// it moves (only an open menu, or a closed one's header, takes it as a press of its own); a
// view menu keeps every wheel turn. A release and the drags go where their press went, and
// only there.
TEST_F(MenuFixture, ForwardingPerState)
{
  struct Setup
  {
    const char* name;
    State state;
  };
  const Setup states[] = {{"closed", State::Closed},
                          {"opening", State::Opening},
                          {"open", State::Open},
                          {"closing", State::Closing}};
  enum Gesture
  {
    kPressDragRelease,
    kDoubleClickRelease,
    kWheel
  };
  const struct
  {
    Gesture gesture;
    std::array<bool, 4> passedOn;  // closed, opening, open, closing
  } gestures[] = {{kPressDragRelease, {true, false, false, false}},
                  {kDoubleClickRelease, {true, false, false, false}},
                  {kWheel, {false, false, false, false}}};

  for (size_t state = 0; state < std::size(states); ++state)
    for (const auto& g : gestures)
    {
      const Setup& s = states[state];
      SCOPED_TRACE(std::string(s.name) + " gesture " + std::to_string(g.gesture));
      auto first = std::make_unique<RecordingControl>();
      auto second = std::make_unique<RecordingControl>();
      DropDownMenu menu(plug.get(), plug->GetDrawingContext(), IRECT(210, 32, 310, 150));
      menu.AppendItem(first.get(), "One");
      menu.AppendItem(second.get(), "Two");
      menu.ArrangeItems();
      const int x = 250, header = HeaderY(menu), below = 140;  // the last row's band
      // The menu is in no graphics: it moves a frame at each of its ticks.
      const auto frame = [&] {
        menu.IdleTick();
        menu.Draw(graphics);
      };
      if (s.state != State::Closed)
      {
        menu.HandleMouseDown(x, header, IMouseMod(true));
        menu.HandleMouseUp(x, header, IMouseMod(true));
        frame();
      }
      if (s.state == State::Open || s.state == State::Closing)
        for (int i = 0; i < 9; ++i)
          frame();
      if (s.state == State::Closing)
      {
        menu.HandleMouseDown(x, header, IMouseMod(true));
        menu.HandleMouseUp(x, header, IMouseMod(true));
      }
      ASSERT_EQ(menu.MenuState(), s.state);

      switch (g.gesture)
      {
      case kPressDragRelease:
        menu.HandleMouseDown(x, below, IMouseMod(true));
        menu.HandleMouseDrag(x + 4, below - 2, 4, -2, IMouseMod(true));
        menu.HandleMouseUp(x + 4, below - 2, IMouseMod(true));
        break;
      case kDoubleClickRelease:
        menu.HandleMouseDoubleClick(x, below, IMouseMod(true));
        menu.HandleMouseDrag(x, below + 1, 0, 1, IMouseMod(true));
        menu.HandleMouseUp(x, below + 1, IMouseMod(true));
        break;
      case kWheel: menu.HandleMouseWheel(x, below, IMouseMod(true), 1); break;
      }
      EXPECT_EQ(second->Events(), 0);
      const bool forwarded = g.passedOn[state];
      if (!forwarded)
      {
        EXPECT_EQ(first->Events(), 0);
        continue;
      }
      EXPECT_EQ(first->downs, g.gesture == kPressDragRelease ? 1 : 0);
      EXPECT_EQ(first->doubles, g.gesture == kDoubleClickRelease ? 1 : 0);
      EXPECT_EQ(first->drags, 1);
      EXPECT_EQ(first->ups, 1);
      EXPECT_EQ(first->wheels, 0);
      // Unchanged arguments.
      EXPECT_EQ(first->lastY, g.gesture == kPressDragRelease ? below - 2 : below + 1);
    }
}

// A press on the header while closed opens the menu and is not passed on; neither are that
// press's drags and release.
TEST_F(MenuFixture, HeaderPressIsTheMenusOwn)
{
  RecordingControl view;
  DropDownMenu menu(plug.get(), plug->GetDrawingContext(), IRECT(210, 32, 310, 150));
  menu.AppendItem(&view, "Only");
  menu.ArrangeItems();
  const int header = HeaderY(menu);
  menu.HandleMouseDown(250, header, IMouseMod(true));
  menu.HandleMouseDrag(250, 120, 0, 80, IMouseMod(true));
  menu.HandleMouseUp(250, 120, IMouseMod(true));
  EXPECT_EQ(menu.MenuState(), State::Opening);
  EXPECT_EQ(view.Events(), 0);
  // A double-click on the closed header acts as a press on it.
  DropDownMenu other(plug.get(), plug->GetDrawingContext(), IRECT(210, 32, 310, 150));
  other.AppendItem(&view, "Only");
  other.ArrangeItems();
  other.HandleMouseDoubleClick(250, header, IMouseMod(true));
  EXPECT_EQ(other.MenuState(), State::Opening);
  EXPECT_EQ(view.Events(), 0);
}

// The preset menu passes every wheel turn on to the click-forwarding layer, whatever its
// state and wherever over it, its header included. Presses below the header pass only while
// it is closed.
TEST_F(MenuFixture, PresetMenuPassesTheWheelOnInEveryState)
{
  RecordingControl knob(IRECT(10, 33, 115, 280));
  ClickthroughLayer layer(plug.get(), plug->GetDrawingContext(), IRECT(10, 33, 115, 280));
  layer.InsertTarget(&knob, IRECT(10, 33, 115, 280));
  const DDPresetMenu::SettingLinks links{editor().Link(kThreshold), editor().Link(kRatio),
                                         editor().Link(kAttack), editor().Link(kRelease)};
  DDPresetMenu menu(plug.get(), plug->GetDrawingContext(), IRECT(10, 33, 115, 280), links, &layer);
  menu.AppendItem({"A", -12, 2, 2, 50});
  menu.ArrangeItems();
  const int header = HeaderY(menu), below = 200;

  int turns = 0;
  const auto turnOverAll = [&](const char* state) {
    for (int y : {header, below})
    {
      SCOPED_TRACE(std::string(state) + " at y " + std::to_string(y));
      menu.HandleMouseWheel(50, y, IMouseMod(), ++turns);
      EXPECT_EQ(knob.wheels, turns);
      EXPECT_EQ(knob.lastY, y);
      EXPECT_EQ(knob.lastDelta, turns);
    }
  };
  const auto pressHeader = [&] {
    menu.HandleMouseDown(50, header, IMouseMod(true));
    menu.HandleMouseUp(50, header, IMouseMod(true));
  };

  turnOverAll("closed");
  pressHeader();
  ASSERT_EQ(menu.MenuState(), State::Opening);
  turnOverAll("opening");
  menu.HandleMouseDown(50, below, IMouseMod(true));
  menu.HandleMouseUp(50, below, IMouseMod(true));
  for (int i = 0; i < 30 && menu.MenuState() != State::Open; ++i)
    menu.IdleTick();
  ASSERT_EQ(menu.MenuState(), State::Open);
  turnOverAll("open");
  pressHeader();
  ASSERT_EQ(menu.MenuState(), State::Closing);
  turnOverAll("closing");
  EXPECT_EQ(knob.downs, 0);
}

// Over an opening, open or closing menu, presses and their drags are the menu's: the knobs
// and views its rows hide do not move, and the host hears of no edit but a chosen factory
// setting. Wheel turns go on from the factory-setting menu in every state, so a knob under it
// turns (one edit per turn), and stop at a view menu.
TEST_F(MenuFixture, PressesNeverReachWhatAMovingOrOpenMenuHides)
{
  enum class Which
  {
    kPreset,
    kLeftView,
    kRightView
  };
  const struct
  {
    const char* name;
    Which which;
    int x, y;        // over a row, above a knob or a view's plot
    int wheelParam;  // the knob the wheel turns there, -1 for none
  } places[] = {
      {"preset over Threshold knob", Which::kPreset, 35, 95, kThreshold},
      {"preset over Ratio box", Which::kPreset, 95, 142, -1},
      {"preset over Attack knob", Which::kPreset, 35, 210, kAttack},
      {"left view menu over Knee", Which::kLeftView, 260, 100, -1},
      {"right view menu over Loudness", Which::kRightView, 630, 120, -1},
  };
  const State states[] = {State::Opening, State::Open, State::Closing};
  const auto params = [this] {
    std::array<double, kParamCount> values{};
    for (int i = 0; i < kParamCount; ++i)
      values[static_cast<size_t>(i)] = Param(static_cast<ParamIndex>(i));
    return values;
  };
  for (const auto& place : places)
    for (State state : states)
    {
      SCOPED_TRACE(std::string(place.name) + " state " + std::to_string(static_cast<int>(state)));
      AnimatedMenu& menu = place.which == Which::kPreset
                               ? static_cast<AnimatedMenu&>(PresetMenu())
                               : ViewMenu(place.which == Which::kLeftView ? 0 : 1);
      Click(CentreX(menu), HeaderY(menu));
      if (state != State::Opening)
        Frames(30);
      if (state == State::Closing)
        Click(CentreX(menu), HeaderY(menu));
      ASSERT_EQ(menu.MenuState(), state);

      std::array<double, kParamCount> before = params();
      editor_test::RecordedCalls().clear();
      graphics->OnMouseWheel(place.x, place.y, IMouseMod(), 2.0);
      if (place.wheelParam >= 0)
      {
        const std::vector<editor_test::HostCall>& calls = editor_test::RecordedCalls();
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[0].opcode, audioMasterBeginEdit);
        EXPECT_EQ(calls[1].opcode, audioMasterAutomate);
        EXPECT_EQ(calls[2].opcode, audioMasterEndEdit);
        for (const editor_test::HostCall& call : calls)
          EXPECT_EQ(call.index, place.wheelParam);
        EXPECT_NE(Param(static_cast<ParamIndex>(place.wheelParam)),
                  before[static_cast<size_t>(place.wheelParam)]);
        before = params();
      }
      EXPECT_EQ(params(), before);

      editor_test::RecordedCalls().clear();
      if (state != State::Open)  // on an open menu a press chooses the row under it
      {
        Click(place.x, place.y);
        Drag(place.x, place.y, 0, 6, 4);
        EXPECT_TRUE(editor_test::RecordedCalls().empty());
        EXPECT_FALSE(graphics->TextEntryActive());
      }
      EXPECT_EQ(params(), before);
      Frames(30);  // leave it closed (or as a chosen row left it) for the next case
      if (menu.MenuState() == State::Open)
      {
        Click(CentreX(menu), HeaderY(menu));
        Frames(30);
      }
      ASSERT_EQ(menu.MenuState(), State::Closed);
    }
}

TEST_F(MenuFixture, ChoosingAViewShowsOnlyItInItsPanel)
{
  Choose(ViewMenu(0), 3);  // "Scope"
  EXPECT_EQ(ViewMenu(0).CurrentIndex(), 3);
  const auto left = editor().PanelViews(0);
  for (size_t i = 0; i < left.size(); ++i)
    EXPECT_EQ(left[i]->IsHidden(), i != 3) << i;
  const auto right = editor().PanelViews(1);
  for (size_t i = 0; i < right.size(); ++i)
    EXPECT_EQ(right[i]->IsHidden(), i != 1) << i;
  EXPECT_EQ(ViewMenu(1).CurrentIndex(), 1);

  // "Knee" on the right: the next presses below its header reach the right Knee view, whose
  // horizontal drag sets the threshold.
  Choose(ViewMenu(1), 0);
  EXPECT_FALSE(editor().Knee(1)->IsHidden());
  EXPECT_TRUE(editor().Loudness(1)->IsHidden());
  EXPECT_FALSE(editor().Scope(0)->IsHidden());
  const double before = Param(kThreshold);
  Drag(640, 120, 5, 0, 10);  // 50 px right: a sixth of the threshold's 36 dB
  EXPECT_NEAR(Param(kThreshold), before + 6.0, 1e-9);
  EXPECT_FALSE(editor().Knee(1)->IsDragging());
}

// A double-click on a row, or two presses before the next frame: the first chooses and the
// menu starts closing; the second reaches nothing below, so the newly shown view is not left
// holding a press whose release it never gets, and keeps following the parameters.
TEST_F(MenuFixture, SecondPressOnAClosingMenuReachesNoView)
{
  const struct
  {
    int panel;
    bool doubleClick;
    float threshold;  // what the host then sets, normalised
    double thresholdDb;
  } cases[] = {{1, true, 0.5f, -18.0}, {1, false, 0.25f, -27.0}, {0, true, 0.75f, -9.0}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.panel) + (c.doubleClick ? " double-click" : " two presses"));
    const double threshold = Param(kThreshold);
    DropDownMenu& menu = ViewMenu(c.panel);
    KneeControl* knee = editor().Knee(c.panel);
    Open(menu);
    const int x = CentreX(menu), y = RowY(menu, 0);  // "Knee"
    if (c.doubleClick)
      DoubleClick(x, y);
    else
    {
      Click(x, y);
      Click(x, y);
    }
    EXPECT_EQ(menu.MenuState(), State::Closing);
    EXPECT_FALSE(knee->IsHidden());
    EXPECT_FALSE(knee->IsDragging());
    EXPECT_EQ(Param(kThreshold), threshold);
    Frames(20);

    HostSets(kThreshold, c.threshold);
    EXPECT_DOUBLE_EQ(knee->ThresholdDb(), c.thresholdDb);
  }
}

// The second click of a double-click that opens a view menu or chooses "Loudness" stays with
// the moving menu: passed on, it would be a double-click in the Loudness plot, which sets the
// threshold to the height of the click.
TEST_F(MenuFixture, ADoubleClickOnAViewMenuSetsNoThreshold)
{
  const double threshold = Param(kThreshold);
  DropDownMenu& left = ViewMenu(0);  // Knee shown
  Open(left);
  DoubleClick(CentreX(left), RowY(left, 1));
  EXPECT_EQ(left.MenuState(), State::Closing);
  EXPECT_FALSE(editor().Loudness(0)->IsHidden());
  EXPECT_EQ(Param(kThreshold), threshold);
  Frames(30);

  DropDownMenu& right = ViewMenu(1);  // Loudness shown, its plot under the header
  DoubleClick(CentreX(right), HeaderY(right));
  EXPECT_EQ(right.MenuState(), State::Opening);
  EXPECT_EQ(Param(kThreshold), threshold);
}

// Wheel turns over a view menu stop there: the Knee view's wheel sets the ratio only outside
// the menu's rectangle.
TEST_F(MenuFixture, WheelStopsAtTheViewMenu)
{
  const double ratio = Param(kRatio);
  graphics->OnMouseWheel(260, 100, IMouseMod(), 5.0);
  EXPECT_EQ(Param(kRatio), ratio);
  graphics->OnMouseWheel(400, 200, IMouseMod(), -5.0);  // five notches down: 0.018 each
  EXPECT_NEAR(Param(kRatio), ratio + 0.09, 1e-9);
}

}  // namespace
