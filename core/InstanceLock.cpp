/*
 * Builds the instance lock's recursive pthread mutex. It asks for priority inheritance first, then
 * falls back to a plain recursive mutex, and finally to the static recursive initializer.
 */
#include "core/InstanceLock.h"

#include <atomic>

#include "core/Trace.h"

namespace
{
bool InitRecursive(pthread_mutex_t* mutex, bool inherit)
{
  pthread_mutexattr_t attr;
  if (pthread_mutexattr_init(&attr) != 0)
    return false;
  bool ok = pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE) == 0;
  if (ok && inherit)
    ok = pthread_mutexattr_setprotocol(&attr, PTHREAD_PRIO_INHERIT) == 0;
  if (ok)
    ok = pthread_mutex_init(mutex, &attr) == 0;
  // The attribute object is destroyed on every path once its init has succeeded.
  pthread_mutexattr_destroy(&attr);
  return ok;
}
}  // namespace

InstanceLock::InstanceLock()
{
  mInherits = InitRecursive(&mMutex, true);
  if (mInherits)
    return;
  // The flag is process-wide, so the fallback is traced once, however many instances fall back.
  static std::atomic<bool> said{false};
  if (!said.exchange(true))
    WriteTrace("InstanceLock", __LINE__, "priority inheritance refused: a plain recursive lock");
  if (!InitRecursive(&mMutex, false))
  {
    // Nothing else to fall back on: a statically initialised recursive mutex cannot fail.
    const pthread_mutex_t recursive = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
    mMutex = recursive;
  }
}

InstanceLock::~InstanceLock() { pthread_mutex_destroy(&mMutex); }
