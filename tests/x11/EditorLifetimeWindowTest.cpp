// The built Vorsint.so in a host window on a private Xvfb, watched from outside through the X
// server: a frame in which only the meter moves sends nothing else, and an editor opened and
// closed again and again while audio runs leaves no connection, server resource or
// shared-memory segment behind.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "plugin/editor/EditorLayout.h"
#include "tests/support/EditorPlaces.h"
#include "tests/x11/OpenEditorTest.h"
#include "tests/x11/ServerWatch.h"

namespace
{
constexpr int kW = layout::kEditorWidth;
constexpr int kH = layout::kEditorHeight;

bool SharedMemoryExpected() { return std::getenv("VORSINT_NO_XSHM") == nullptr; }

int OpenFiles()
{
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

// A loud square wave, 8 ms on and 8 ms off, so the meter always has somewhere to go.
void FillBurst(float* left, float* right, int32_t frames, int64_t& position)
{
  for (int32_t i = 0; i < frames; ++i, ++position)
  {
    const bool on = (position / 384) % 2 == 0;
    left[i] = right[i] = on ? ((position / 24) % 2 ? 0.9f : -0.9f) : 0.0f;
  }
}

class EditorLifetimeWindowTest : public OpenEditorTest
{
protected:
  EditorLifetimeWindowTest() : OpenEditorTest(VORSINT_PLUGIN_PATH, kW, kH) {}

  Window View() const
  {
    const std::vector<Window> children = mDesk->Children(mParent);
    return children.size() == 1 ? children.front() : 0;
  }

  int64_t position = 0;
};

// With both panels on a view that shows nothing new once the audio stops, the meter falls
// on its own: every frame then sends the meter's pixels and no others.
TEST_F(EditorLifetimeWindowTest, AFrameInWhichOnlyTheMeterMovesSendsOnlyTheMeter)
{
  using namespace editor_places;
  for (int panel = 0; panel < 2; ++panel)
  {
    ClickAndSettle(kViewMenuX[panel], kViewMenuHeaderY);
    ClickAndSettle(kViewMenuX[panel], ViewRowY(kLoudness));
  }
  Play(40, [&](float* l, float* r, int32_t n) { FillBurst(l, r, n, position); });
  IdleFor(3);  // the views take in the last blocks

  // The audio stopped: the Loudness histories stand still, and the meter, which holds its
  // levels for a second after the last block, falls.
  std::vector<IRECT> areas;
  {
    DamageWatch damage(Dpy(), View());
    ASSERT_TRUE(damage.Ok());
    auto collect = [&] {
      for (const IRECT& a : damage.Take())
        areas.push_back(a);
      return !areas.empty();
    };
    ASSERT_TRUE(IdleUntil(collect)) << "the meter did not fall";
    IdleFor(6);
    collect();
  }
  const IRECT meter = layout::MeterRect();
  for (const IRECT& a : areas)
    EXPECT_EQ(meter.Union(a), meter) << testing::PrintToString(a);
}

TEST_F(EditorLifetimeWindowTest, CloseAndReopenAHundredTimesWhileAudioRunsLeavesNothingBehind)
{
  ASSERT_EQ(mPlugin.Dispatch(effEditClose), 1);
  const int clients = server_watch::Clients(Dpy());
  ASSERT_GT(clients, 0) << "no X-Resource extension";
  const int files = OpenFiles();
  ASSERT_EQ(server_watch::SegmentsMadeHere(), 0);

  std::atomic<bool> running{true};
  std::thread audio([&] {
    std::vector<float> left(kBlockSize), right(kBlockSize), outLeft(kBlockSize),
        outRight(kBlockSize);
    float* ins[] = {left.data(), right.data()};
    float* outs[] = {outLeft.data(), outRight.data()};
    int64_t at = 0;
    AEffect* effect = mPlugin.Effect();
    while (running.load())
    {
      FillBurst(left.data(), right.data(), kBlockSize, at);
      effect->processReplacing(effect, ins, outs, kBlockSize);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));  // about real time
    }
  });

  constexpr int kRounds = 100;
  long firstResources = -1;
  for (int round = 0; round < kRounds; ++round)
  {
    SCOPED_TRACE(round);
    ASSERT_EQ(mPlugin.Dispatch(effEditOpen, 0, 0, AsView(mParent)), 1);
    // The last round idles longer: what a frame makes on the server must not pile up.
    IdleFor(round == kRounds - 1 ? 60 : 2);
    EXPECT_EQ(server_watch::SegmentsMadeHere(), SharedMemoryExpected() ? 1 : 0);
    const long resources = server_watch::ResourcesOfClientOwning(Dpy(), View());
    EXPECT_GT(resources, 0);
    if (round == 0)
      firstResources = resources;
    if (round == kRounds - 1)
    {
      EXPECT_EQ(resources, firstResources);
    }
    ASSERT_EQ(mPlugin.Dispatch(effEditClose), 1);
    ASSERT_EQ(server_watch::SegmentsMadeHere(), 0);
  }
  running.store(false);
  audio.join();

  EXPECT_EQ(OpenFiles(), files);
  // The server ends a client's connection after the client has closed it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (server_watch::Clients(Dpy()) != clients && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(server_watch::Clients(Dpy()), clients);
}
}  // namespace
