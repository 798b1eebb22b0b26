/*
 * Drives a loaded plug-in the way a host would during a test. SetUp starts the base fixture, then
 * loads the module and opens it at the fixture's sample rate and block size before resuming it.
 * Idle, IdleFor, Drag and IdleUntil all pace editor work the same way: one effEditIdle dispatch
 * followed by a 16 ms sleep.
 */
#include "tests/x11/HostedEditorTest.h"

#include <chrono>
#include <string>
#include <thread>

void HostedEditorTest::SetUp()
{
  XvfbTest::SetUp();
  // Stops before loading when the base setup skipped the test or failed fatally.
  if (IsSkipped() || HasFatalFailure())
    return;
  std::string error;
  ASSERT_TRUE(mPlugin.Load(mPluginPath, &error)) << error;
  mPlugin.Open(kSampleRate, kBlockSize);
  mPlugin.Resume();
}

void HostedEditorTest::Idle()
{
  mPlugin.Dispatch(effEditIdle);
  std::this_thread::sleep_for(std::chrono::milliseconds(16));
}

void HostedEditorTest::IdleFor(int calls)
{
  for (int i = 0; i < calls; ++i)
    Idle();
}

void HostedEditorTest::Drag(int x, int y, int dx, int dy, int steps)
{
  mDesk->MoveTo(x, y);
  IdleFor(1);
  mDesk->Button(1, true);
  IdleFor(2);
  for (int i = 1; i <= steps; ++i)
  {
    // Integer steps end exactly on the target: x=10, dx=40, steps=10 moves to 14, 18, and so on up
    // to 50. With steps=0 the loop never runs, so the press and release happen at the start.
    mDesk->MoveTo(x + dx * i / steps, y + dy * i / steps);
    IdleFor(1);
  }
  mDesk->Button(1, false);
  IdleFor(3);
}

bool HostedEditorTest::IdleUntil(const std::function<bool()>& done)
{
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline)
  {
    Idle();
    // done is checked only after an idle, so the editor gets at least one idle even when done
    // already holds.
    if (done())
      return true;
  }
  return false;
}

std::vector<VstHost::Call> HostedEditorTest::EditCalls(const VstHost& host)
{
  std::vector<VstHost::Call> calls;
  for (const VstHost::Call& c : host.Calls())
    if (c.opcode == audioMasterAutomate || c.opcode == audioMasterBeginEdit ||
        c.opcode == audioMasterEndEdit)
      calls.push_back(c);
  return calls;
}
