#pragma once

#include <pthread.h>

// The instance's recursive lock, which the process call shares with every host thread. It
// inherits priority: a host thread preempted while holding it runs at the priority of the
// audio thread that waits for it, so a host reading a value never holds the audio up for a
// scheduler's time slice. Where the system refuses the protocol it is a plain recursive mutex
// (said once in the trace). A BasicLockable, for std::lock_guard and std::unique_lock.
class InstanceLock
{
public:
  InstanceLock();
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  void lock() { pthread_mutex_lock(&mMutex); }
  bool try_lock() { return pthread_mutex_trylock(&mMutex) == 0; }
  void unlock() { pthread_mutex_unlock(&mMutex); }

  // Whether this lock raises its holder (false only on the fallback).
  bool InheritsPriority() const { return mInherits; }

private:
  pthread_mutex_t mMutex;
  bool mInherits = false;
};
