#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

// Stops a UI thread inside the steps a test names, one step at a time, until the test lets it
// go: the test decides how long the UI thread stays in a slow step, not a clock.
//
// The UI thread calls Step at every such step (the library calls and allocations interposed
// in SlowSteps.cpp, the host's edit callbacks); only while the latch is armed for that kind of
// step, and only on the armed thread, does it stop there. Step allocates nothing large.
class UiLatch
{
public:
  enum Kind : unsigned
  {
    kStorage = 1,   // an image or a transform made or released, or storage allocated
    kHostEdit = 2,  // the host's begin-edit, automate or end-edit callback
  };

  struct Stop
  {
    std::string phase;  // what the UI thread was doing, as it armed the latch
    std::string step;   // where it stopped
  };

  static UiLatch& Instance();

  // UI thread: stop at the given kinds of step from now on, within the named phase.
  void Arm(unsigned kinds, const std::string& phase);
  void Disarm();
  // UI thread: the scenario is over (NextStop answers false from then on).
  void Finish();
  // Any thread: stops here while the latch is armed for kind on this thread, until Release.
  void Step(Kind kind, const char* step);

  // The test: waits for the next stop; false once the UI thread has finished.
  bool NextStop(Stop* stop);
  void Release();

private:
  std::mutex mutex;
  std::condition_variable changed;
  std::thread::id armedThread;
  unsigned armedKinds = 0;
  std::string phase;
  bool stopped = false;
  bool finished = false;
  Stop current;
};
