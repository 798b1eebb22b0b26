// The instance lock: recursive, exclusive, and a holder of low priority is raised while a
// thread of higher priority waits for it.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <semaphore.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "core/InstanceLock.h"

namespace
{

TEST(InstanceLock, IsRecursiveAndExcludesOtherThreads)
{
  InstanceLock lock;
  auto otherThreadGetsIt = [&] {
    bool got = false;
    std::thread([&] {
      got = lock.try_lock();
      if (got)
        lock.unlock();
    }).join();
    return got;
  };
  {
    std::lock_guard<InstanceLock> outer(lock);
    std::unique_lock<InstanceLock> inner(lock);  // the same thread again: a nested host call
    ASSERT_TRUE(lock.try_lock());
    lock.unlock();
    inner.unlock();
    EXPECT_FALSE(otherThreadGetsIt()) << "released once of twice";
  }
  EXPECT_TRUE(otherThreadGetsIt());
}

// Starts fn on a thread pinned to one processor with a real-time (first in, first out)
// priority. 0 or the error number (EPERM where the system refuses real-time priorities).
int StartFifoThread(pthread_t* thread, int cpu, int priority, std::function<void()>* fn)
{
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  CPU_SET(cpu, &cpus);
  sched_param param{};
  param.sched_priority = priority;
  int error = pthread_attr_setaffinity_np(&attr, sizeof cpus, &cpus);
  if (error == 0)
    error = pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED);
  if (error == 0)
    error = pthread_attr_setschedpolicy(&attr, SCHED_FIFO);
  if (error == 0)
    error = pthread_attr_setschedparam(&attr, &param);
  if (error == 0)
    error = pthread_create(
        thread, &attr,
        [](void* f) -> void* {
          (*static_cast<std::function<void()>*>(f))();
          return nullptr;
        },
        fn);
  pthread_attr_destroy(&attr);
  return error;
}

// The priority inversion a host's thread would cause, played out on one processor, where
// the scheduler always runs the highest-priority thread that is ready:
//   low     (a host thread) takes the lock (twice: it is recursive) and keeps it until high
//           is about to take it;
//   middle  (anything busy) spins until high has had the lock;
//   high    (the audio thread) takes the lock.
// Once high waits, low can run, and release, only if the lock raises it above middle;
// otherwise middle spins for ever and the test never ends (its time limit stops it). A
// coordinator above all three starts them in turn. The verdict is the order of events.
TEST(InstanceLock, RaisesItsHolderAboveABusyThreadWhileTheAudioThreadWaits)
{
  enum Event
  {
    kLowHolds = 1,
    kMiddleSpins,
    kHighWaits,
    kLowReleases,
    kHighHolds,
    kMiddleStops
  };
  enum Priority
  {
    kLow = 10,
    kMiddle = 20,
    kHigh = 30,
    kCoordinator = 40
  };

  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  int cpu = 0;
  while (!CPU_ISSET(cpu, &allowed))
    ++cpu;

  InstanceLock lock;
  ASSERT_TRUE(lock.InheritsPriority()) << "the system refused priority inheritance";

  std::array<int, 8> events{};
  std::atomic<size_t> eventCount{0};
  auto record = [&](Event e) { events[eventCount.fetch_add(1)] = e; };
  sem_t lowHolds, middleSpins, highComing;
  sem_init(&lowHolds, 0, 0);
  sem_init(&middleSpins, 0, 0);
  sem_init(&highComing, 0, 0);
  std::atomic<bool> highHeld{false};

  std::function<void()> low = [&] {
    std::lock_guard<InstanceLock> outer(lock);
    std::lock_guard<InstanceLock> inner(lock);
    record(kLowHolds);
    sem_post(&lowHolds);
    while (sem_wait(&highComing) != 0)
    {}
    record(kLowReleases);
  };
  std::function<void()> middle = [&] {
    record(kMiddleSpins);
    sem_post(&middleSpins);
    while (!highHeld.load(std::memory_order_acquire))
    {}
    record(kMiddleStops);
  };
  std::function<void()> high = [&] {
    record(kHighWaits);
    sem_post(&highComing);
    std::lock_guard<InstanceLock> guard(lock);
    record(kHighHolds);
    highHeld.store(true, std::memory_order_release);
  };

  int error = 0;
  std::function<void()> coordinate = [&] {
    pthread_t threads[3];
    int started = 0;
    std::function<void()>* bodies[] = {&low, &middle, &high};
    const int priorities[] = {kLow, kMiddle, kHigh};
    sem_t* startedSignal[] = {&lowHolds, &middleSpins, nullptr};
    for (; started < 3; ++started)
    {
      error = StartFifoThread(&threads[started], cpu, priorities[started], bodies[started]);
      if (error != 0)
        break;
      if (startedSignal[started])
        while (sem_wait(startedSignal[started]) != 0)
        {}
    }
    if (error != 0)  // let those that run finish
    {
      sem_post(&highComing);
      highHeld.store(true, std::memory_order_release);
    }
    for (int i = 0; i < started; ++i)
      pthread_join(threads[i], nullptr);
  };

  pthread_t coordinator;
  const int coordinatorError = StartFifoThread(&coordinator, cpu, kCoordinator, &coordinate);
  if (coordinatorError == 0)
    pthread_join(coordinator, nullptr);
  else
    error = coordinatorError;
  sem_destroy(&lowHolds);
  sem_destroy(&middleSpins);
  sem_destroy(&highComing);
  if (error == EPERM)
    GTEST_SKIP() << "the system refuses real-time priorities: " << std::strerror(error);
  ASSERT_EQ(error, 0) << std::strerror(error);

  const std::vector<int> order(events.begin(), events.begin() + eventCount.load());
  const std::vector<int> expected = {kLowHolds,    kMiddleSpins, kHighWaits,
                                     kLowReleases, kHighHolds,   kMiddleStops};
  EXPECT_EQ(order, expected);
}

}  // namespace
