// The audio thread never waits for the editor. The built plug-in is loaded as a host loads it,
// its editor opened in a window of a private Xvfb and driven by real input on a UI thread of
// the test's own. That thread is stopped inside every slow step it takes: each image and
// transform the opening makes (the process's first opening among them), each one the closing
// releases, each begin-edit, automate and end-edit callback a knob drag, a typed value, a
// factory setting, a Knee drag or a Loudness threshold drag makes to the host. While it is
// held there, the test's audio thread runs process calls, and each of them returns. The stops
// are a latch the test opens; no outcome depends on timing.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "plugin/ParamSpec.h"
#include "plugin/editor/EditorLayout.h"
#include "tests/realtime/UiLatch.h"
#include "tests/support/EditorPlaces.h"
#include "tests/x11/HostedEditorTest.h"

namespace
{

// The test's audio thread: runs process calls when asked, at the host's block size.
class AudioThread
{
public:
  AudioThread(AEffect* effect, int32_t frames)
      : effect(effect),
        inL(static_cast<size_t>(frames), 0.25f),
        inR(static_cast<size_t>(frames), -0.125f),
        outL(inL.size()),
        outR(inL.size()),
        thread([this] { Serve(); })
  {}
  ~AudioThread()
  {
    {
      std::lock_guard<std::mutex> lock(mutex);
      quit = true;
    }
    changed.notify_all();
    thread.join();
  }

  // Runs n more process calls; true when all of them returned within a bound no block's work
  // comes near. A call that waits for an instance lock the held UI thread keeps does not
  // return before the UI thread is let go; false at once while an earlier one still waits.
  bool Run(int n)
  {
    std::unique_lock<std::mutex> lock(mutex);
    if (done != requested)
      return false;
    requested += n;
    changed.notify_all();
    return changed.wait_for(lock, std::chrono::seconds(10), [this] { return done == requested; });
  }

private:
  void Serve()
  {
    float* ins[] = {inL.data(), inR.data()};
    float* outs[] = {outL.data(), outR.data()};
    std::unique_lock<std::mutex> lock(mutex);
    for (;;)
    {
      changed.wait(lock, [this] { return quit || done < requested; });
      if (done == requested)
        return;
      lock.unlock();
      effect->processReplacing(effect, ins, outs, static_cast<int32_t>(inL.size()));
      lock.lock();
      ++done;
      changed.notify_all();
    }
  }

  AEffect* effect;
  std::vector<float> inL, inR, outL, outR;
  std::mutex mutex;
  std::condition_variable changed;
  long requested = 0, done = 0;
  bool quit = false;
  std::thread thread;
};

const char* EditCallName(int32_t opcode)
{
  switch (opcode)
  {
  case audioMasterBeginEdit: return "begin-edit";
  case audioMasterAutomate: return "automate";
  case audioMasterEndEdit: return "end-edit";
  default: return nullptr;
  }
}

// One gesture of a user in the editor, with the parameters it edits.
struct Gesture
{
  const char* name;
  std::function<void(class EditorThreads&)> perform;
  std::set<int32_t> params;
};

class EditorThreads : public HostedEditorTest
{
public:
  EditorThreads()
      : HostedEditorTest(VORSINT_PLUGIN_PATH, layout::kEditorWidth, layout::kEditorHeight)
  {}

  using HostedEditorTest::Drag;

  // Idles as a host does until the host has heard the gesture (an end-edit of each of its
  // parameters), then a few times more for what the X server still holds.
  void IdleUntilHeard(const Gesture& g)
  {
    for (int i = 0; i < 600 && !Heard(g); ++i)
      Idle();
    IdleFor(3);
  }
  bool Heard(const Gesture& g)
  {
    std::set<int32_t> ended;
    for (const VstHost::Call& c : EditCalls(mPlugin.Host()))
      if (c.opcode == audioMasterEndEdit)
        ended.insert(c.index);
    return ended == g.params;
  }

  // Clicks at (x, y) and idles long enough for a menu to finish moving.
  void ClickAndSettle(int x, int y)
  {
    mDesk->MoveTo(x, y);
    IdleFor(1);
    mDesk->Click(1);
    IdleFor(25);
  }

  void TypeIntoBox(int x, int y, unsigned long digit)
  {
    ClickAndSettle(x, y);
    mDesk->Key(digit);
    IdleFor(1);
    mDesk->Key(XK_Return);
  }
};

// Centres of what the gestures touch, in editor pixels.
constexpr int kGainKnobX = 25, kGainKnobY = 325;
constexpr int kGainBoxX = 35, kGainBoxY = 372;

std::vector<Gesture> Gestures()
{
  using namespace editor_places;
  return {
      {"a knob drag", [](EditorThreads& t) { t.Drag(kGainKnobX, kGainKnobY, 0, -30, 6); }, {kGain}},
      {"a typed value",
       [](EditorThreads& t) { t.TypeIntoBox(kGainBoxX, kGainBoxY, XK_6); },
       {kGain}},
      {"a factory setting",
       [](EditorThreads& t) {
         t.ClickAndSettle(kPresetMenuX, kPresetMenuHeaderY);
         t.ClickAndSettle(kPresetMenuX, PresetRowY(1));
       },
       {kThreshold, kRatio, kAttack, kRelease}},
      {"a Knee drag", [](EditorThreads& t) { t.Drag(380, 250, 40, 0, 8); }, {kThreshold}},
      {"a Loudness threshold drag",
       [](EditorThreads& t) { t.Drag(700, 200, 0, -40, 8); },
       {kThreshold}},
  };
}

// The edit calls the host heard, as the gesture's pattern for each of its parameters, and
// for no other: begin-edit, automates, end-edit.
void ExpectEditPattern(const Gesture& g, const std::vector<VstHost::Call>& calls)
{
  SCOPED_TRACE(g.name);
  for (const VstHost::Call& c : calls)
    EXPECT_TRUE(g.params.count(c.index)) << c.index;
  for (int32_t param : g.params)
  {
    std::vector<int32_t> opcodes;
    for (const VstHost::Call& c : calls)
      if (c.index == param)
        opcodes.push_back(c.opcode);
    ASSERT_GE(opcodes.size(), 3u) << param;
    EXPECT_EQ(opcodes.front(), audioMasterBeginEdit) << param;
    EXPECT_EQ(opcodes.back(), audioMasterEndEdit) << param;
    for (size_t i = 1; i + 1 < opcodes.size(); ++i)
      EXPECT_EQ(opcodes[i], audioMasterAutomate) << param << " " << i;
  }
}

TEST_F(EditorThreads, EveryProcessCallReturnsWhileTheUiThreadIsHeldInASlowStep)
{
  // Every edit callback the UI thread makes waits at the latch while armed for edits.
  mPlugin.Host().intercept = [](const VstHost::Call& call, void*, intptr_t*) {
    if (const char* name = EditCallName(call.opcode))
      UiLatch::Instance().Step(UiLatch::kHostEdit, name);
    return false;
  };
  AudioThread audio(mPlugin.Effect(), kBlockSize);
  const std::vector<Gesture> gestures = Gestures();
  std::vector<std::vector<VstHost::Call>> heard(gestures.size());

  std::thread ui([&] {
    UiLatch& latch = UiLatch::Instance();
    latch.Arm(UiLatch::kStorage, "open");
    EXPECT_EQ(mPlugin.Dispatch(effEditOpen, 0, 0, AsView(mParent)), 1);
    latch.Disarm();
    IdleFor(5);
    for (size_t i = 0; i < gestures.size(); ++i)
    {
      mPlugin.Host().ClearRecord();
      latch.Arm(UiLatch::kHostEdit, gestures[i].name);
      gestures[i].perform(*this);
      IdleUntilHeard(gestures[i]);
      latch.Disarm();
      heard[i] = EditCalls(mPlugin.Host());
    }
    latch.Arm(UiLatch::kStorage, "close");
    EXPECT_EQ(mPlugin.Dispatch(effEditClose), 1);
    latch.Finish();
  });

  std::vector<UiLatch::Stop> stops;
  UiLatch::Stop stop;
  int waits = 0;  // a few are enough to tell; then the UI thread goes on unheld
  while (UiLatch::Instance().NextStop(&stop))
  {
    if (waits < 3 && !audio.Run(3))
    {
      ++waits;
      ADD_FAILURE() << "a process call waited while the UI thread was in " << stop.step << " ("
                    << stop.phase << ")";
    }
    stops.push_back(stop);
    UiLatch::Instance().Release();
  }
  ui.join();

  // The latch saw the steps it stands for: otherwise the test would prove nothing.
  const auto stoppedAt = [&stops](const std::string& phase, const std::string& step) {
    return std::any_of(stops.begin(), stops.end(),
                       [&](const UiLatch::Stop& s) { return s.phase == phase && s.step == step; });
  };
  EXPECT_TRUE(stoppedAt("open", "cairo_image_surface_create"));
  EXPECT_TRUE(stoppedAt("open", "fftwf_plan_dft_r2c_1d"));
  EXPECT_TRUE(stoppedAt("close", "cairo_surface_destroy"));
  EXPECT_TRUE(stoppedAt("close", "fftwf_destroy_plan"));
  for (size_t i = 0; i < gestures.size(); ++i)
  {
    EXPECT_TRUE(stoppedAt(gestures[i].name, "automate")) << gestures[i].name;
    ExpectEditPattern(gestures[i], heard[i]);
  }
}

// A host that answers an automate by setting the parameter itself, on the thread that called
// (as hosts that write automation back do) or on a thread of its own that it waits for: no
// deadlock, and the host's value is the one the parameter keeps.
TEST_F(EditorThreads, AHostSettingTheParameterInsideItsAutomateCallbackIsHeard)
{
  const float kHostValue = 0.25f;
  const struct
  {
    const char* name;
    bool ownThread;
  } hosts[] = {{"on the calling thread", false}, {"on its own thread, waited for", true}};
  // A setter on the host's own thread; kept until the gesture is over, so that one still
  // waiting for the instance lock can finish once the plug-in lets it go.
  struct Setter
  {
    std::mutex mutex;
    std::condition_variable done;
    bool set = false;
    std::thread thread;
  };
  ASSERT_EQ(mPlugin.Dispatch(effEditOpen, 0, 0, AsView(mParent)), 1);
  IdleFor(5);
  for (const auto& host : hosts)
  {
    SCOPED_TRACE(host.name);
    mPlugin.SetParameter(kGain, 0.5f);
    bool waitedTooLong = false;
    std::vector<std::unique_ptr<Setter>> setters;
    mPlugin.Host().intercept = [&](const VstHost::Call& call, void*, intptr_t*) {
      if (call.opcode != audioMasterAutomate || call.index != kGain)
        return false;
      if (!host.ownThread)
      {
        mPlugin.SetParameter(kGain, kHostValue);
        return false;
      }
      setters.push_back(std::make_unique<Setter>());
      Setter& setter = *setters.back();
      setter.thread = std::thread([&setter, this, kHostValue] {
        mPlugin.SetParameter(kGain, kHostValue);
        std::lock_guard<std::mutex> lock(setter.mutex);
        setter.set = true;
        setter.done.notify_all();
      });
      std::unique_lock<std::mutex> lock(setter.mutex);
      if (!setter.done.wait_for(lock, std::chrono::seconds(10), [&setter] { return setter.set; }))
        waitedTooLong = true;
      return false;
    };
    mPlugin.Host().ClearRecord();
    Drag(kGainKnobX, kGainKnobY, 0, -30, 6);
    for (int i = 0; i < 600 && mPlugin.Host().CallsOf(audioMasterEndEdit).empty(); ++i)
      Idle();
    mPlugin.Host().intercept = nullptr;
    for (const std::unique_ptr<Setter>& setter : setters)
      setter->thread.join();
    EXPECT_FALSE(waitedTooLong) << "the host's thread waited for the instance lock";
    EXPECT_FALSE(mPlugin.Host().CallsOf(audioMasterAutomate).empty());
    EXPECT_FLOAT_EQ(mPlugin.GetParameter(kGain), kHostValue);
  }
  mPlugin.Dispatch(effEditClose);
}

}  // namespace
