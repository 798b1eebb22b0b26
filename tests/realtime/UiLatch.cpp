/*
 * One latch shared by the process: the armed UI thread blocks in Step until the test, waiting in
 * NextStop, reads the stop and calls Release, and Finish ends NextStop's wait; one mutex and
 * condition variable guard all state.
 */
#include "tests/realtime/UiLatch.h"

UiLatch& UiLatch::Instance()
{
  static UiLatch latch;
  return latch;
}

void UiLatch::Arm(unsigned kinds, const std::string& name)
{
  std::lock_guard<std::mutex> lock(mutex);
  armedThread = std::this_thread::get_id();
  armedKinds = kinds;
  phase = name;
  finished = false;
}

void UiLatch::Disarm()
{
  std::lock_guard<std::mutex> lock(mutex);
  armedKinds = 0;
}

void UiLatch::Finish()
{
  std::lock_guard<std::mutex> lock(mutex);
  armedKinds = 0;
  finished = true;
  changed.notify_all();
}

void UiLatch::Step(Kind kind, const char* step)
{
  std::unique_lock<std::mutex> lock(mutex);
  // Other threads, such as the audio thread allocating, pass straight through.
  if (!(armedKinds & kind) || std::this_thread::get_id() != armedThread)
    return;
  current = Stop{phase, step};
  stopped = true;
  changed.notify_all();
  // Holds the UI thread until Release clears stopped.
  changed.wait(lock, [this] { return !stopped; });
}

bool UiLatch::NextStop(Stop* stop)
{
  std::unique_lock<std::mutex> lock(mutex);
  changed.wait(lock, [this] { return stopped || finished; });
  // A pending stop is still reported after Finish.
  if (!stopped)
    return false;
  *stop = current;
  return true;
}

void UiLatch::Release()
{
  std::lock_guard<std::mutex> lock(mutex);
  stopped = false;
  changed.notify_all();
}
