// The editor window under a private Xvfb, driven the way a host drives it: a top-level window
// as the parent, IGraphics::AttachEditorView / EditorIdle / DetachEditorView, and real input
// through XTest.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics/IControl.h"
#include "platform/graphics/IGraphics.h"
#include "platform/x11/RedrawClock.h"
#include "tests/x11/ServerWatch.h"
#include "tests/x11/XvfbTest.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace
{
constexpr int kWidth = 200;
constexpr int kHeight = 120;
const IRECT kTarget(20, 20, 120, 80);

struct Event
{
  std::string what;
  int x, y, dx, dy;
  IMouseMod mod;
  int delta;
};

class NullDelegate : public IEditorDelegate
{
public:
  void SetParameterFromGUI(int, double) override {}
  void BeginParamEdit(int) override {}
  void EndParamEdit(int) override {}
};

// Fills its rectangle with one colour (or, when animated, a new shade at every drawing) and
// writes down every mouse call it gets.
class RecordingControl : public IControl
{
public:
  RecordingControl(IEditorDelegate* plug, IGraphics* graphics, const IRECT& r, uint32_t rgb)
      : IControl(plug, r), mGraphics(graphics), mRgb(rgb)
  {}

  std::vector<Event> log;
  bool animated = false;
  bool opensTextField = false;
  int draws = 0;
  int frames = 0;  // frames of the redraw rate the drawings stood for
  std::string entered;
  int enteredCount = 0;

  uint32_t Shade() const
  {
    return animated ? (0x000040u + static_cast<uint32_t>(draws % 180)) : mRgb;
  }

  void HandleMouseDown(int x, int y, const IMouseMod& mod) override
  {
    log.push_back({"down", x, y, 0, 0, mod, 0});
    if (opensTextField)
    {
      IText style;
      mGraphics->CreateTextEntry(this, &style, &rect, "", nullptr);
    }
  }
  void HandleMouseUp(int x, int y, const IMouseMod& mod) override
  {
    log.push_back({"up", x, y, 0, 0, mod, 0});
  }
  void HandleMouseDrag(int x, int y, int dx, int dy, const IMouseMod& mod) override
  {
    log.push_back({"drag", x, y, dx, dy, mod, 0});
  }
  void HandleMouseDoubleClick(int x, int y, const IMouseMod& mod) override
  {
    log.push_back({"dbl", x, y, 0, 0, mod, 0});
  }
  void HandleMouseWheel(int x, int y, const IMouseMod& mod, int delta) override
  {
    log.push_back({"wheel", x, y, 0, 0, mod, delta});
  }
  void TakeEnteredText(const char* utf8) override
  {
    entered = utf8 ? utf8 : "(null)";
    ++enteredCount;
  }
  bool NeedsRedraw() override { return animated || IControl::NeedsRedraw(); }
  bool Draw(IGraphics* graphics) override
  {
    ++draws;
    frames += graphics->FramesThisTick();
    const uint32_t c = Shade();
    cairo_t* cr = graphics->PassCairo();
    cairo_set_source_rgb(cr, ((c >> 16) & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0,
                         (c & 0xff) / 255.0);
    cairo_rectangle(cr, rect.L, rect.T, rect.W(), rect.H());
    cairo_fill(cr);
    return true;
  }

  std::vector<std::string> Kinds() const
  {
    std::vector<std::string> kinds;
    for (const Event& e : log)
      kinds.push_back(e.what);
    return kinds;
  }

private:
  IGraphics* mGraphics;
  uint32_t mRgb;
};

// One editor: graphics with a grey backdrop and a red target control.
struct Editor
{
  NullDelegate delegate;
  std::unique_ptr<IGraphics> graphics;
  RecordingControl* backdrop = nullptr;
  RecordingControl* target = nullptr;

  Editor()
  {
    graphics = std::make_unique<IGraphics>(&delegate, kWidth, kHeight, 120);
    graphics->PrepareDrawing();
    backdrop = new RecordingControl(&delegate, graphics.get(), IRECT(0, 0, kWidth, kHeight),
                                    0x808080);
    target = new RecordingControl(&delegate, graphics.get(), kTarget, 0xff0000);
    graphics->AddControl(backdrop);
    graphics->AddControl(target);
  }
};

class EditorWindowTest : public XvfbTest
{
protected:
  EditorWindowTest() : XvfbTest(kWidth + 40, kHeight + 40) {}

  Window MakeTopLevel(int x, int y, int w, int h, unsigned long background)
  {
    return mDesk->MakeTopLevel(x, y, w, h, background);
  }
  uint32_t ScreenPixel(int x, int y) { return mDesk->ScreenPixel(x, y); }
  std::vector<Window> Children(Window w) { return mDesk->Children(w); }
  void MoveTo(int x, int y) { mDesk->MoveTo(x, y); }
  void Button(unsigned int button, bool press) { mDesk->Button(button, press); }
  void Click(unsigned int button) { mDesk->Click(button); }
  void Key(KeySym keysym, KeySym modifier = 0)
  {
    ASSERT_TRUE(mDesk->Key(keysym, modifier)) << keysym;
  }

  // Idles an editor with an animated control, so every idle draws and presents, then
  // closes it.
  static void DrawForAWhileAndClose(Editor& editor, int idleCalls)
  {
    editor.target->animated = true;
    for (int i = 0; i < idleCalls; ++i)
    {
      editor.graphics->EditorIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    editor.graphics->DetachEditorView();
    editor.target->animated = false;
  }

  // Idles the editor as a host would until `done` holds; false after a few seconds.
  static bool IdleUntil(IGraphics& graphics, const std::function<bool()>& done)
  {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline)
    {
      graphics.EditorIdle();
      if (done())
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
};

TEST_F(EditorWindowTest, ShowsTheBitmapFromOpenOnWithoutAnyIdle)
{
  Editor editor;
  void* view = editor.graphics->AttachEditorView(AsView(mParent));
  ASSERT_NE(view, nullptr);
  const Window child = static_cast<Window>(reinterpret_cast<uintptr_t>(view));
  EXPECT_EQ(Children(mParent), std::vector<Window>{child});

  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(Dpy(), child, &attributes));
  EXPECT_EQ(attributes.x, 0);
  EXPECT_EQ(attributes.y, 0);
  EXPECT_EQ(attributes.width, kWidth);
  EXPECT_EQ(attributes.height, kHeight);
  EXPECT_EQ(attributes.map_state, IsViewable);

  EXPECT_EQ(ScreenPixel(kTarget.L + 5, kTarget.T + 5), 0xff0000u);
  EXPECT_EQ(ScreenPixel(kTarget.R - 1, kTarget.B - 1), 0xff0000u);
  EXPECT_EQ(ScreenPixel(kTarget.R, kTarget.B), 0x808080u);
  EXPECT_EQ(ScreenPixel(kWidth - 1, kHeight - 1), 0x808080u);
  EXPECT_EQ(ScreenPixel(kWidth, 5), 0x0000ffu);  // the parent, just right of the editor

  editor.graphics->DetachEditorView();
  EXPECT_TRUE(Children(mParent).empty());
}

TEST_F(EditorWindowTest, MouseInputArrivesInEditorPixels)
{
  Editor editor;
  ASSERT_NE(editor.graphics->AttachEditorView(AsView(mParent)), nullptr);
  RecordingControl& t = *editor.target;
  IGraphics& g = *editor.graphics;

  // A left drag: press, two moves, release.
  MoveTo(30, 40);
  Button(1, true);
  ASSERT_TRUE(IdleUntil(g, [&] { return t.log.size() == 1; }));
  MoveTo(50, 45);
  ASSERT_TRUE(IdleUntil(g, [&] { return t.log.size() >= 2; }));
  MoveTo(70, 30);
  ASSERT_TRUE(IdleUntil(g, [&] { return !t.log.empty() && t.log.back().x == 70; }));
  Button(1, false);
  ASSERT_TRUE(IdleUntil(g, [&] { return t.log.back().what == "up"; }));

  ASSERT_GE(t.log.size(), 3u);
  EXPECT_EQ(t.log.front().what, "down");
  EXPECT_EQ(t.log.front().x, 30);
  EXPECT_EQ(t.log.front().y, 40);
  EXPECT_TRUE(t.log.front().mod.L);
  EXPECT_FALSE(t.log.front().mod.R);
  int sumX = 0, sumY = 0;
  for (size_t i = 1; i + 1 < t.log.size(); ++i)
  {
    EXPECT_EQ(t.log[i].what, "drag");
    EXPECT_TRUE(t.log[i].mod.L);
    sumX += t.log[i].dx;
    sumY += t.log[i].dy;
  }
  EXPECT_EQ(sumX, 40);
  EXPECT_EQ(sumY, -10);
  EXPECT_EQ(t.log.back().x, 70);
  EXPECT_EQ(t.log.back().y, 30);

  // Right button, then the wheel both ways.
  t.log.clear();
  MoveTo(100, 60);
  Click(3);
  Button(4, true);
  Button(4, false);
  Button(5, true);
  Button(5, false);
  ASSERT_TRUE(IdleUntil(g, [&] { return t.log.size() >= 4; }));
  ASSERT_EQ(t.Kinds(), (std::vector<std::string>{"down", "up", "wheel", "wheel"}));
  EXPECT_TRUE(t.log[0].mod.R);
  EXPECT_FALSE(t.log[0].mod.L);
  EXPECT_EQ(t.log[2].delta, 1);
  EXPECT_EQ(t.log[3].delta, -1);
  EXPECT_EQ(t.log[2].x, 100);
  EXPECT_EQ(t.log[2].y, 60);

  // Two quick presses make a double-click in place of the second press; after the interval
  // a press is a plain one again.
  std::this_thread::sleep_for(std::chrono::milliseconds(450));
  t.log.clear();
  MoveTo(40, 50);
  Click(1);
  Click(1);
  ASSERT_TRUE(IdleUntil(g, [&] { return t.log.size() >= 4; }));
  EXPECT_EQ(t.Kinds(), (std::vector<std::string>{"down", "up", "dbl", "up"}));
  std::this_thread::sleep_for(std::chrono::milliseconds(450));
  t.log.clear();
  Click(1);
  ASSERT_TRUE(IdleUntil(g, [&] { return t.log.size() >= 2; }));
  EXPECT_EQ(t.Kinds(), (std::vector<std::string>{"down", "up"}));
  EXPECT_TRUE(editor.backdrop->log.empty());
}

TEST_F(EditorWindowTest, TextFieldTakesTheKeyboardFocusAndGivesItBack)
{
  Editor editor;
  const Window child = static_cast<Window>(
      reinterpret_cast<uintptr_t>(editor.graphics->AttachEditorView(AsView(mParent))));
  ASSERT_NE(child, 0u);
  IGraphics& g = *editor.graphics;
  RecordingControl& t = *editor.target;
  t.opensTextField = true;
  auto focus = [&] { return mDesk->Focus(); };

  // Keys before any field is open go nowhere.
  XSetInputFocus(Dpy(), child, RevertToParent, CurrentTime);
  Key(XK_5);
  for (int i = 0; i < 5; ++i)
    g.EditorIdle();
  EXPECT_FALSE(g.TextEntryActive());
  XSetInputFocus(Dpy(), mParent, RevertToParent, CurrentTime);
  XSync(Dpy(), False);

  struct Stroke
  {
    KeySym key;
    KeySym modifier;
  };
  struct Case
  {
    const char* name;
    std::vector<Stroke> keys;
    const char* entered;
  };
  const Case cases[] = {
      {"typed, corrected and committed with Return",
       {{XK_minus, 0},
        {XK_1, 0},
        {XK_2, 0},
        {XK_period, 0},
        {XK_5, 0},
        {XK_BackSpace, 0},
        {XK_7, 0},
        {XK_Return, 0}},
       "-12.7"},
      {"Home, Delete and keypad Enter",
       {{XK_3, 0}, {XK_1, 0}, {XK_Home, 0}, {XK_Delete, 0}, {XK_KP_Enter, 0}},
       "1"},
      {"shifted characters; Control and Alt chords type nothing",
       {{XK_5, XK_Shift_L}, {XK_a, XK_Control_L}, {XK_v, XK_Alt_L}, {XK_4, 0}, {XK_Return, 0}},
       "%4"},
      {"Escape gives back nothing", {{XK_9, 0}, {XK_Escape, 0}}, ""},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    std::this_thread::sleep_for(std::chrono::milliseconds(450));  // no double-click
    const int before = t.enteredCount;
    MoveTo(kTarget.L + 10, kTarget.T + 10);
    Click(1);
    ASSERT_TRUE(IdleUntil(g, [&] { return g.TextEntryActive(); }));
    EXPECT_EQ(focus(), child);
    for (const Stroke& k : c.keys)
      Key(k.key, k.modifier);
    ASSERT_TRUE(IdleUntil(g, [&] { return t.enteredCount == before + 1; }));
    EXPECT_EQ(t.entered, c.entered);
    EXPECT_FALSE(g.TextEntryActive());
    EXPECT_EQ(focus(), mParent);
  }

  // Closing the editor while typing hands the focus back too.
  std::this_thread::sleep_for(std::chrono::milliseconds(450));
  Click(1);
  ASSERT_TRUE(IdleUntil(g, [&] { return g.TextEntryActive(); }));
  EXPECT_EQ(focus(), child);
  g.DetachEditorView();
  XSync(Dpy(), False);
  EXPECT_EQ(focus(), mParent);
}

// Hosts idle editors at their own rate, some not at all while nothing happens: an area that
// another window uncovers must come back right without any idle call.
TEST_F(EditorWindowTest, ExposedAreasAreRepaintedWithoutIdle)
{
  Editor editor;
  IGraphics& g = *editor.graphics;
  ASSERT_NE(g.AttachEditorView(AsView(mParent)), nullptr);
  ASSERT_EQ(ScreenPixel(kTarget.L + 5, kTarget.T + 5), 0xff0000u);

  // Cover the editor with another window and take it away again.
  const auto coverAndUncover = [&] {
    const Window cover = MakeTopLevel(0, 0, kWidth, kHeight, 0x00ff00);
    EXPECT_EQ(ScreenPixel(kTarget.L + 5, kTarget.T + 5), 0x00ff00u);
    mDesk->Destroy(cover);
  };
  coverAndUncover();
  EXPECT_EQ(ScreenPixel(kTarget.L + 5, kTarget.T + 5), 0xff0000u);
  EXPECT_EQ(ScreenPixel(kWidth - 2, kHeight - 2), 0x808080u);

  // What an uncovered area shows is the last frame presented, not the one shown at open.
  editor.target->animated = true;
  ASSERT_TRUE(IdleUntil(g, [&] { return editor.target->draws > 3; }));
  const uint32_t shown = editor.target->Shade() & 0xffffff;
  editor.target->animated = false;
  ASSERT_EQ(ScreenPixel(kTarget.L + 5, kTarget.T + 5), shown);
  coverAndUncover();
  EXPECT_EQ(ScreenPixel(kTarget.L + 5, kTarget.T + 5), shown);

  // The idle calls that follow leave it as it is.
  for (int i = 0; i < 3; ++i)
    g.EditorIdle();
  EXPECT_EQ(ScreenPixel(kTarget.L + 5, kTarget.T + 5), shown);
  EXPECT_EQ(ScreenPixel(kWidth - 2, kHeight - 2), 0x808080u);
}

// Holds the windows' clock for a test, at times the test sets, and lets it go at the end.
class HeldClock
{
public:
  HeldClock() { RedrawClock::HoldTime(mOrigin); }
  ~HeldClock() { RedrawClock::ReleaseTime(); }
  HeldClock(const HeldClock&) = delete;
  HeldClock& operator=(const HeldClock&) = delete;

  // The clock at `ns` nanoseconds after the origin.
  void Set(int64_t ns) { RedrawClock::HoldTime(mOrigin + std::chrono::nanoseconds(ns)); }

private:
  const RedrawClock::Clock::time_point mOrigin = RedrawClock::Clock::now();
};

// The toolkit's 120 frames a second hold at any idle rate: at 15 Hz each idle draws once and
// advances the 8 frames that fell due, at 120 Hz one, and a host idling every 2 ms gets no
// more frames or drawings than 120 a second either. The test moves the windows' clock by one
// idle period before each idle, so every count is exact.
TEST_F(EditorWindowTest, IdleRunsTheTicksThatFellDue)
{
  HeldClock clock;
  Editor editor;
  editor.target->animated = true;
  IGraphics& g = *editor.graphics;
  ASSERT_NE(g.AttachEditorView(AsView(mParent)), nullptr);  // the schedule starts at 0

  int64_t now = 0;  // ns; each case ends on a tick, so the next starts on one
  for (const int hz : {15, 120, 500})
  {
    SCOPED_TRACE(std::to_string(hz) + " Hz");
    g.EditorIdle();  // nothing fell due since the last idle
    const int drawsBefore = editor.target->draws;
    const int framesBefore = editor.target->frames;
    const int calls = hz / 2;  // about half a second
    const int64_t start = now;
    for (int i = 1; i <= calls; ++i)
    {
      // Rounded up: an idle on a tick's time runs that tick.
      now = start + (i * 1000000000LL + hz - 1) / hz;
      clock.Set(now);
      g.EditorIdle();
    }
    const int due = calls * 120 / hz;  // whole for these rates
    EXPECT_EQ(editor.target->frames - framesBefore, due);
    // One drawing per idle that had a tick due, however many fell due.
    EXPECT_EQ(editor.target->draws - drawsBefore, std::min(calls, due));
    // What is on screen is the last frame drawn.
    const uint32_t expected = editor.target->Shade() & 0xffffff;
    EXPECT_EQ(ScreenPixel(kTarget.L + 5, kTarget.T + 5), expected);
  }
}

TEST_F(EditorWindowTest, ParentDestroyedByTheHostBeforeClose)
{
  Editor editor;
  ASSERT_NE(editor.graphics->AttachEditorView(AsView(mParent)), nullptr);
  editor.graphics->EditorIdle();
  mDesk->Destroy(mParent);
  // Idling and drawing into a window that X already destroyed must neither crash nor end
  // the process through Xlib's default error handler.
  DrawForAWhileAndClose(editor, 20);
  EXPECT_EQ(server_watch::SegmentsMadeHere(), 0);

  // A parent that no longer exists at open time gives no editor, and no crash.
  EXPECT_EQ(editor.graphics->AttachEditorView(AsView(mParent)), nullptr);
  // The same graphics opens fine in a new parent afterwards.
  mParent = MakeTopLevel(0, 0, kWidth + 40, kHeight + 40, 0x0000ff);
  ASSERT_NE(editor.graphics->AttachEditorView(AsView(mParent)), nullptr);
  EXPECT_EQ(ScreenPixel(kTarget.L + 5, kTarget.T + 5), 0xff0000u);
}

// The editor's errors go to its own trap; the host's handlers stay installed, and its
// error handler still gets the errors of the host's own display.
int gHostErrors = 0;
int HostErrorHandler(Display*, XErrorEvent*)
{
  ++gHostErrors;
  return 0;
}
int HostIOErrorHandler(Display*) { std::abort(); }

TEST_F(EditorWindowTest, HostErrorHandlersStayInPlace)
{
  const XErrorHandler before = XSetErrorHandler(&HostErrorHandler);
  const XIOErrorHandler beforeIO = XSetIOErrorHandler(&HostIOErrorHandler);
  gHostErrors = 0;
  {
    Editor editor;
    ASSERT_NE(editor.graphics->AttachEditorView(AsView(mParent)), nullptr);
    editor.graphics->EditorIdle();
    mDesk->Destroy(mParent);  // the editor's next X calls fail
    DrawForAWhileAndClose(editor, 5);
  }
  EXPECT_EQ(gHostErrors, 0);

  XMapWindow(Dpy(), None);  // an error of the host's own display
  XSync(Dpy(), False);
  EXPECT_EQ(gHostErrors, 1);
  EXPECT_EQ(XSetErrorHandler(before), &HostErrorHandler);
  EXPECT_EQ(XSetIOErrorHandler(beforeIO), &HostIOErrorHandler);
}

// The editor's own connection can end while the host's lives on (xkill on the editor, a
// client killed on the server): the editor stops drawing, and the host process carries on.
TEST_F(EditorWindowTest, LostConnectionEndsTheEditorNotTheHost)
{
  // The loss never reaches the host's own handler, which would end the process here.
  const XIOErrorHandler beforeIO = XSetIOErrorHandler(&HostIOErrorHandler);
  Editor editor;
  void* view = editor.graphics->AttachEditorView(AsView(mParent));
  ASSERT_NE(view, nullptr);
  XKillClient(Dpy(), static_cast<XID>(reinterpret_cast<uintptr_t>(view)));
  XSync(Dpy(), False);
  DrawForAWhileAndClose(editor, 10);
  EXPECT_EQ(server_watch::SegmentsMadeHere(), 0);  // released on this side too

  // The graphics opens a new editor on a new connection.
  ASSERT_NE(editor.graphics->AttachEditorView(AsView(mParent)), nullptr);
  EXPECT_EQ(ScreenPixel(kTarget.L + 5, kTarget.T + 5), 0xff0000u);
  XSetIOErrorHandler(beforeIO);
}

TEST_F(EditorWindowTest, OpenCloseOpenAndTwoEditorsAtOnce)
{
  Editor first;
  Editor second;
  const Window otherParent = MakeTopLevel(kWidth + 60, 0, kWidth, kHeight, 0x0000ff);

  for (int round = 0; round < 3; ++round)
  {
    SCOPED_TRACE(round);
    ASSERT_NE(first.graphics->AttachEditorView(AsView(mParent)), nullptr);
    ASSERT_NE(second.graphics->AttachEditorView(AsView(otherParent)), nullptr);
    EXPECT_EQ(Children(mParent).size(), 1u);
    EXPECT_EQ(Children(otherParent).size(), 1u);
    first.graphics->EditorIdle();
    second.graphics->EditorIdle();
    EXPECT_EQ(ScreenPixel(kTarget.L + 5, kTarget.T + 5), 0xff0000u);
    EXPECT_EQ(ScreenPixel(kWidth + 60 + kTarget.L + 5, kTarget.T + 5), 0xff0000u);

    // Input reaches the editor under the pointer only.
    std::this_thread::sleep_for(std::chrono::milliseconds(450));
    first.target->log.clear();
    second.target->log.clear();
    MoveTo(kWidth + 60 + 50, 50);
    Click(1);
    ASSERT_TRUE(IdleUntil(*second.graphics, [&] { return second.target->log.size() >= 2; }));
    first.graphics->EditorIdle();
    EXPECT_TRUE(first.target->log.empty());

    first.graphics->DetachEditorView();
    EXPECT_TRUE(Children(mParent).empty());
    second.graphics->EditorIdle();  // the other one carries on
    second.graphics->DetachEditorView();
    EXPECT_TRUE(Children(otherParent).empty());
  }
}

TEST_F(EditorWindowTest, GraphicsDestroyedWithTheEditorOpenRemovesTheWindow)
{
  {
    Editor editor;
    ASSERT_NE(editor.graphics->AttachEditorView(AsView(mParent)), nullptr);
    editor.graphics->EditorIdle();
    ASSERT_EQ(Children(mParent).size(), 1u);
  }
  EXPECT_TRUE(Children(mParent).empty());
}

TEST(EditorWindowWithoutDisplay, AttachAnswersNullWhenNoDisplayOpens)
{
  const char* old = std::getenv("DISPLAY");
  const std::string saved = old ? old : "";
  setenv("DISPLAY", ":65011", 1);  // nothing listens there
  Editor editor;
  EXPECT_EQ(editor.graphics->AttachEditorView(reinterpret_cast<void*>(uintptr_t{0x200001})),
            nullptr);
  editor.graphics->EditorIdle();  // harmless without a window
  editor.graphics->DetachEditorView();
  if (old)
    setenv("DISPLAY", saved.c_str(), 1);
  else
    unsetenv("DISPLAY");
}
}  // namespace
